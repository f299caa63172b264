// The unit (ОКЕИ) and country (ОКСМ) classifiers shipped with the program, a line's free-text unit and country mapped to them, and the warning about the lines that do not map.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TTable;

// A text as the classifiers compare it: Latin and Russian letters in lower case, ё as е,
// blanks and a closing point dropped ("Шт." and "шт" are the same).
std::string foldedText(std::string_view text);

// One entry of a classifier: its code and the text printed beside it (the unit's symbol, the
// country's short name), and every text that maps to it.
struct ClassifierEntry {
    std::string code;
    std::string printed;
    std::vector<std::string> matches;   // folded
};

class Classifiers {
public:
    // The tables of the database in `directory` (okei.dbf, oksm.dbf); the shipped ones where
    // the database has none yet.
    static Classifiers load(const std::string& directory);
    static Classifiers shipped();

    // The entry a line's free text maps to; none for a blank text or one no entry knows.
    const ClassifierEntry* unit(std::string_view text) const;
    const ClassifierEntry* country(std::string_view text) const;

    std::vector<ClassifierEntry> units;
    std::vector<ClassifierEntry> countries;
};

// What a form prints for a classified text: the entry's code and printed text, or a dash.
struct ClassifiedText {
    std::string code = "—";
    std::string printed = "—";
    bool mapped = false;
};
ClassifiedText classified(const ClassifierEntry* entry);

// The lines of `lines` (its view, from the first record; the table is left after its last)
// whose ЕД_ИЗМ or СТРАНА does not map: one text naming each by its place from 1 and its
// ОПИСАНИЕ, and what does not map. Empty when every line maps. The new forms show it before
// they print, and print a dash for what does not map.
std::string unmappedLinesWarning(TTable& lines, const Classifiers& classifiers);
