// The .DBF header: the fixed part, the field descriptors, and where the records after it end.
#include "data/dbf_header.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "data/errors.h"

namespace {

constexpr int kDescriptorSize = 32;
constexpr unsigned char kHeaderEnd = 0x0D;
constexpr std::size_t kNameBytes = 10;   // an eleventh byte is always NUL

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(char* p, std::uint32_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Today's date in the header's form: year - 1900, month, day.
void putToday(char* p) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    p[0] = static_cast<char>(std::clamp(tm.tm_year, 0, 255));
    p[1] = static_cast<char>(tm.tm_mon + 1);
    p[2] = static_cast<char>(tm.tm_mday);
}

bool supportedType(char type) {
    return type == 'C' || type == 'N' || type == 'F' || type == 'D' || type == 'L';
}

std::string typeText(unsigned char type) {
    if (type > 0x20 && type < 0x7F) return std::string(1, static_cast<char>(type));
    static const char* hex = "0123456789ABCDEF";
    return std::string("0x") + hex[type >> 4] + hex[type & 0xF];
}

}  // namespace

std::string countOf(std::uint64_t n, const char* one, const char* few, const char* many) {
    const std::uint64_t lastTwo = n % 100;
    const std::uint64_t last = n % 10;
    const char* word = many;
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) word = one;
        else if (last >= 2 && last <= 4) word = few;
    }
    return std::to_string(n) + " " + word;
}

void stampDbfHeader(char* header, std::uint32_t count) {
    putToday(header + 1);
    put32(header + 4, count);
    header[28] = 0;   // no production index: the orders are kept in memory
}

DbfHeader readDbfHeader(const char* bytes, std::size_t size, const std::string& fileName) {
    auto damaged = [&](const std::string& what) {
        return DatabaseError("Таблица " + fileName + " повреждена: " + what);
    };
    if (size == 0) throw damaged("файл пуст");
    if (size < static_cast<std::size_t>(kDbfBaseHeaderSize)) throw damaged("заголовок короче 32 байт");
    DbfHeader d;
    const auto* h = reinterpret_cast<const unsigned char*>(bytes);
    d.count = le32(h + 4);
    d.headerLength = le16(h + 8);
    d.recordLength = le16(h + 10);
    d.languageDriver = h[29];
    d.codePage = &CodePage::forLanguageDriver(d.languageDriver);

    if (d.headerLength < kDbfBaseHeaderSize + 1)
        throw damaged("длина заголовка " + std::to_string(d.headerLength) + " байт, меньше 33");
    if (static_cast<std::size_t>(d.headerLength) > size)
        throw damaged("файл (" + std::to_string(size) + " байт) короче своего заголовка (" +
                      std::to_string(d.headerLength) + " байт)");
    if (d.recordLength == 0) throw damaged("длина записи 0");

    // Field descriptors up to the terminator or the end of the header, whichever comes first.
    int recordEnd = 1;   // the deletion mark
    for (int pos = kDbfBaseHeaderSize; pos + kDescriptorSize <= d.headerLength && h[pos] != kHeaderEnd;
         pos += kDescriptorSize) {
        const unsigned char* desc = h + pos;
        std::size_t nameLen = 0;
        while (nameLen < 11 && desc[nameLen] != 0) ++nameLen;
        while (nameLen > 0 && desc[nameLen - 1] == ' ') --nameLen;
        if (nameLen == 0) throw damaged("у поля " + std::to_string(d.fields.size() + 1) + " нет имени");
        FieldDef f;
        f.name = d.codePage->toUtf8({reinterpret_cast<const char*>(desc), nameLen});
        f.type = static_cast<char>(desc[11]);
        if (!supportedType(f.type))
            throw DatabaseError("Таблица " + fileName + ": поле " + f.name + " имеет неподдерживаемый тип " +
                                typeText(desc[11]));
        f.width = desc[16];
        f.decimals = (f.type == 'N' || f.type == 'F') ? desc[17] : 0;
        if (f.width == 0) throw damaged("у поля " + f.name + " нулевая длина");
        if (f.decimals > 0 && f.decimals >= f.width)
            throw damaged("у поля " + f.name + " длиной " + std::to_string(f.width) + " " +
                          std::to_string(f.decimals) + " знаков после запятой");
        if (recordEnd + f.width > d.recordLength)
            throw damaged("поле " + f.name + " выходит за пределы записи длиной " +
                          std::to_string(d.recordLength) + " байт");
        f.offset = recordEnd - 1;
        recordEnd += f.width;
        d.fields.push_back(std::move(f));
    }
    if (d.fields.empty()) throw damaged("в заголовке нет ни одного поля");

    return d;
}

std::string newDbfHeader(std::vector<FieldDef>& fields, const CodePage& codePage, const std::string& fileName) {
    auto refuse = [&](const std::string& what) { return DatabaseError("Таблица " + fileName + ": " + what); };
    if (fields.empty()) throw refuse("нет ни одного поля");
    const std::size_t maxFields = (0xFFFF - kDbfBaseHeaderSize - 1) / kDescriptorSize;
    if (fields.size() > maxFields) throw refuse("больше " + std::to_string(maxFields) + " полей");

    std::vector<std::string> storedNames;
    std::vector<std::string> upperNames;
    int offset = 0;
    for (FieldDef& f : fields) {
        if (f.name.empty()) throw refuse("у поля нет имени");
        if (!codePage.canEncode(f.name))
            throw refuse("имя поля " + f.name + " нельзя записать в кодировке " + codePage.name());
        std::string stored = codePage.fromUtf8(f.name);
        if (stored.size() > kNameBytes)
            throw refuse("имя поля " + f.name + " длиннее " + std::to_string(kNameBytes) + " знаков");
        if (stored.find_first_of(std::string_view("\0 ", 2)) != std::string::npos)
            throw refuse("недопустимое имя поля " + f.name);
        const std::string upperName = upperUtf8(f.name);
        if (std::find(upperNames.begin(), upperNames.end(), upperName) != upperNames.end())
            throw refuse("поле " + f.name + " встречается дважды");
        if (!supportedType(f.type))
            throw refuse("поле " + f.name + " имеет неподдерживаемый тип " +
                         typeText(static_cast<unsigned char>(f.type)));
        switch (f.type) {
        case 'D': f.width = 8; f.decimals = 0; break;
        case 'L': f.width = 1; f.decimals = 0; break;
        case 'C':
            if (f.width < 1 || f.width > 254)
                throw refuse("у поля " + f.name + " недопустимая длина " + std::to_string(f.width));
            f.decimals = 0;
            break;
        default:   // N, F
            if (f.width < 1 || f.width > 20)
                throw refuse("у поля " + f.name + " недопустимая длина " + std::to_string(f.width));
            if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals >= f.width))
                throw refuse("у поля " + f.name + " недопустимое число знаков после запятой " +
                             std::to_string(f.decimals));
        }
        f.offset = offset;
        offset += f.width;
        storedNames.push_back(std::move(stored));
        upperNames.push_back(upperName);
    }
    const int recordLength = offset + 1;
    if (recordLength > 0xFFFF) throw refuse("запись длиннее 65535 байт");
    const int headerLength = kDbfBaseHeaderSize + kDescriptorSize * static_cast<int>(fields.size()) + 1;

    std::string bytes(static_cast<std::size_t>(headerLength) + 1, '\0');
    bytes[0] = 0x03;   // dBase III+ table without memo file
    putToday(bytes.data() + 1);
    put32(bytes.data() + 4, 0);
    put16(bytes.data() + 8, static_cast<std::uint32_t>(headerLength));
    put16(bytes.data() + 10, static_cast<std::uint32_t>(recordLength));
    bytes[29] = static_cast<char>(codePage.languageDriver());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* d = bytes.data() + kDbfBaseHeaderSize + kDescriptorSize * i;
        // The name field is 11 bytes of the zero-filled header and a name is at most
        // kNameBytes (10) long: the zeros after it end it.
        // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
        std::memcpy(d, storedNames[i].data(), storedNames[i].size());
        d[11] = fields[i].type;
        put32(d + 12, static_cast<std::uint32_t>(fields[i].offset + 1));   // displacement in the record
        d[16] = static_cast<char>(fields[i].width);
        d[17] = static_cast<char>(fields[i].decimals);
    }
    bytes[headerLength - 1] = static_cast<char>(kHeaderEnd);
    bytes[headerLength] = kDbfEofMark;

    return bytes;
}

RecordSpan findRecords(const char* body, std::size_t bodyBytes, std::size_t recordLength, std::uint32_t headerCount,
                       const std::string& fileName) {
    const std::uint64_t slots = std::min<std::uint64_t>(bodyBytes / recordLength, UINT32_MAX);
    auto startsWith = [&](std::uint64_t slot, char c) { return body[slot * recordLength] == c; };
    std::uint64_t n;
    if (headerCount <= slots) {
        n = headerCount;
        // Whole records after the counted ones without an end mark between them: an append
        // that wrote its record but not the new count. They are real; read them as well, up
        // to the first slot that does not start with a deletion mark.
        if (headerCount < slots && !startsWith(headerCount, kDbfEofMark))
            while (n < slots && (startsWith(n, ' ') || startsWith(n, '*'))) ++n;
    } else {
        // The file ends before the count: keep the whole records, drop a partial one. A slot
        // that starts with the end mark is no record (an end mark with leftovers behind it).
        n = 0;
        while (n < slots && !startsWith(n, kDbfEofMark)) ++n;
    }
    RecordSpan span;
    span.count = static_cast<std::uint32_t>(n);
    const std::size_t end = std::size_t(n) * recordLength;
    span.eofMark = end < bodyBytes && body[end] == kDbfEofMark;
    if (n == headerCount) return span;
    // What the file holds, as a reader would count it: the records before the end mark, and
    // the bytes of a record that the file breaks off (the end mark itself is none of them).
    span.note = "Таблица " + fileName + ": в заголовке " + countOf(headerCount, "запись", "записи", "записей") +
                ", в файле " + countOf(n, "целая запись", "целых записи", "целых записей");
    const std::size_t rest = bodyBytes - end;
    if (n < headerCount && rest > 0 && rest < recordLength && !span.eofMark)
        span.note += " и обрывок записи " + std::to_string(n + 1) + " (" + std::to_string(rest) + " из " +
                     std::to_string(recordLength) + " байт)";
    span.note += "; " + std::string(n % 10 == 1 && n % 100 != 11 ? "прочитана " : "прочитаны ") + std::to_string(n) + ".";
    return span;
}

