// A field's stored bytes and its value on a database server (UTF-8 text, a number's digits, yyyy-mm-dd, t or f), both ways, and rows of COPY's text format.
#include "data/server_values.h"

#include <cstring>

#include "data/errors.h"
#include "data/text_format.h"

namespace {

std::string recordName(const std::string& file, std::size_t row, const FieldDef& f) {
    return "Таблица " + file + ", запись " + std::to_string(row + 1) + ", поле " + f.name;
}

bool isNumber(std::string_view s) {
    std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

std::optional<std::string> serverValueOf(std::string_view bytes, const FieldDef& f, const CodePage& cp, const std::string& file,
                                   std::size_t row) {
    switch (f.type) {
    case 'C':
        return cp.toUtf8(trimRightBlanks(bytes));
    case 'D': {
        const std::string_view d = trimBlanks(bytes);
        if (d.empty()) return std::nullopt;
        if (d.size() != 8 || !isNumber(d) || d[0] == '-' || d[0] == '+')
            throw DatabaseError(recordName(file, row, f) + ": дата «" + std::string(d) + "» не читается");
        return std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" + std::string(d.substr(6, 2));
    }
    case 'L': {
        const char c = bytes.empty() ? ' ' : bytes[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return std::string("t");
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return std::string("f");
        return std::nullopt;
    }
    default: {
        const std::string_view n = trimBlanks(bytes);
        if (n.empty()) return std::nullopt;
        if (!isNumber(n))
            throw DatabaseError(recordName(file, row, f) + ": значение «" + cp.toUtf8(n) + "» не число");
        return std::string(n);
    }
    }
}

void storeServerValue(const std::optional<std::string>& value, const FieldDef& f, const CodePage& cp, const std::string& file,
                std::size_t row, char* out) {
    const auto width = static_cast<std::size_t>(f.width);
    std::memset(out, ' ', width);
    if (!value) return;
    std::string bytes;
    switch (f.type) {
    case 'C':
        bytes = cp.fromUtf8(*value);
        if (bytes.size() > width)
            throw DatabaseError(recordName(file, row, f) + ": текст длиннее поля (" + std::to_string(width) + ")");
        std::memcpy(out, bytes.data(), bytes.size());
        return;
    case 'D':
        bytes = value->substr(0, 4) + value->substr(5, 2) + value->substr(8, 2);
        break;
    case 'L':
        bytes = *value == "t" ? "T" : "F";
        break;
    default:
        bytes = *value;
        break;
    }
    if (bytes.size() > width)
        throw DatabaseError(recordName(file, row, f) + ": значение " + bytes + " не помещается в поле (ширина " +
                            std::to_string(width) + ")");
    // Numbers stand right-aligned, as the files keep them; dates and logicals fill their width.
    std::memcpy(out + (width - bytes.size()), bytes.data(), bytes.size());
}

// A value in COPY's text format: backslash, tab, newline and carriage return escaped; \N is NULL.
void appendCopyValue(std::string& out, const std::optional<std::string>& value) {
    if (!value) {
        out += "\\N";
        return;
    }
    for (char c : *value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

// One row of COPY's text format back into values.
ServerRow parseCopyRow(std::string_view line, std::size_t columns) {
    ServerRow row;
    row.reserve(columns);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    std::string value;
    bool null = false;
    auto finish = [&] {
        row.push_back(null ? std::nullopt : std::optional<std::string>(value));
        value.clear();
        null = false;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            finish();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char e = line[++i];
            switch (e) {
            case 'N': null = true; break;
            case 't': value += '\t'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 'b': value += '\b'; break;
            case 'f': value += '\f'; break;
            case 'v': value += '\v'; break;
            default: value += e;
            }
        } else {
            value += c;
        }
    }
    finish();
    return row;
}

