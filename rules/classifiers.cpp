// The unit (ОКЕИ) and country (ОКСМ) classifiers shipped with the program, a line's free-text unit and country mapped to them, and the warning about the lines that do not map.
#include "rules/classifiers.h"

#include <filesystem>

#include "data/table.h"
#include "data/text_format.h"
#include "rules/document_tables.h"

namespace {

std::vector<FieldTexts> recordsOf(const std::string& directory, const char* fileName) {
    if (directory.empty()) return shippedRecords(fileName);
    TTable table("Classifier");
    table.setDatabaseName(directory);
    table.setTableName(fileName);
    if (!table.exists()) return shippedRecords(fileName);
    table.open();
    std::vector<FieldTexts> records;
    for (table.first(); !table.eof(); table.next()) {
        FieldTexts texts;
        for (int i = 0; i < table.fieldCount(); ++i) texts[table.field(i).fieldName()] = table.field(i).asString();
        records.push_back(std::move(texts));
    }
    return records;
}

std::string textOf(const FieldTexts& texts, const char* field) {
    const auto it = texts.find(field);
    return it == texts.end() ? std::string() : std::string(trimBlanks(it->second));
}

// Entries from records: the code, the printed field, and the texts that map (the printed
// one, the name, the synonyms parted by '|').
std::vector<ClassifierEntry> entriesOf(const std::vector<FieldTexts>& records, const char* printedField) {
    std::vector<ClassifierEntry> entries;
    for (const FieldTexts& r : records) {
        ClassifierEntry e;
        e.code = textOf(r, "КОД");
        e.printed = textOf(r, printedField);
        std::vector<std::string> texts = {e.printed, textOf(r, "НАИМЕН")};
        const std::string synonyms = textOf(r, "СИНОНИМЫ");
        std::size_t start = 0;
        while (start <= synonyms.size()) {
            const std::size_t end = synonyms.find('|', start);
            texts.push_back(synonyms.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        for (const std::string& t : texts) {
            std::string f = foldedText(t);
            if (!f.empty()) e.matches.push_back(std::move(f));
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

const ClassifierEntry* find(const std::vector<ClassifierEntry>& entries, std::string_view text) {
    const std::string f = foldedText(text);
    if (f.empty()) return nullptr;
    for (const ClassifierEntry& e : entries)
        for (const std::string& m : e.matches)
            if (m == f) return &e;
    return nullptr;
}

}  // namespace

std::string foldedText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ') continue;
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
            const unsigned char d = static_cast<unsigned char>(text[++i]);
            if (c == 0xD0 && d >= 0x90 && d <= 0x9F) {          // А..П
                out += '\xD0';
                out += static_cast<char>(d + 0x20);
            } else if (c == 0xD0 && d >= 0xA0 && d <= 0xAF) {   // Р..Я
                out += '\xD1';
                out += static_cast<char>(d - 0x20);
            } else if ((c == 0xD0 && d == 0x81) || (c == 0xD1 && d == 0x91)) {   // Ё, ё
                out += "\xD0\xB5";
            } else {
                out += static_cast<char>(c);
                out += static_cast<char>(d);
            }
            continue;
        }
        out += static_cast<char>(c);
    }
    while (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

Classifiers Classifiers::load(const std::string& directory) {
    Classifiers c;
    c.units = entriesOf(recordsOf(directory, kUnitsFile), "ОБОЗНАЧ");
    c.countries = entriesOf(recordsOf(directory, kCountriesFile), "НАИМЕН");
    return c;
}

Classifiers Classifiers::shipped() { return load(std::string()); }

const ClassifierEntry* Classifiers::unit(std::string_view text) const { return find(units, text); }
const ClassifierEntry* Classifiers::country(std::string_view text) const { return find(countries, text); }

ClassifiedText classified(const ClassifierEntry* entry) {
    if (!entry) return {};
    return {entry->code, entry->printed, true};
}

std::string unmappedLinesWarning(TTable& lines, const Classifiers& classifiers) {
    std::string warning;
    int place = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        ++place;
        const std::string unit = lines.fieldByName("ЕД_ИЗМ").asString();
        const std::string country = lines.fieldByName("СТРАНА").asString();
        std::string problems;
        const auto add = [&](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
        if (!classifiers.unit(unit))
            add(trimBlanks(unit).empty() ? std::string("нет единицы измерения")
                                         : "единицы «" + std::string(trimBlanks(unit)) + "» нет в ОКЕИ");
        if (!classifiers.country(country))
            add(trimBlanks(country).empty() ? std::string("нет страны происхождения")
                                            : "страны «" + std::string(trimBlanks(country)) + "» нет в ОКСМ");
        if (problems.empty()) continue;
        warning += "Строка " + std::to_string(place) + " «" +
                   std::string(trimBlanks(lines.fieldByName("ОПИСАНИЕ").asString())) + "»: " + problems + ".\n";
    }
    if (warning.empty()) return warning;
    return "В документе вместо кода будет прочерк:\n" + warning;
}
