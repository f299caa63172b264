// Single-byte Russian code pages of the table files (cp866, cp1251): conversion to UTF-8, case, collation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

enum class CodePageId { Cp866, Cp1251 };

class CodePage {
public:
    // The code page of a table file from its language-driver byte (header offset 29):
    // 0x26, 0x65 and 0x00 (none given) read as cp866, 0xC9 and 0x57 as cp1251; other bytes
    // fall back to cp866.
    static const CodePage& forLanguageDriver(std::uint8_t ldid);
    static const CodePage& get(CodePageId id);

    CodePageId id() const { return id_; }
    // The language-driver byte written into new tables: 0x65 for cp866, 0xC9 for cp1251,
    // which other dBase readers take for these code pages.
    std::uint8_t languageDriver() const;
    const char* name() const;   // "cp866", "cp1251"

    // Bytes of the code page to UTF-8 and back. A character the code page lacks becomes '?'.
    std::string toUtf8(std::string_view bytes) const;
    std::string fromUtf8(std::string_view utf8) const;
    // The same into `out`, which it replaces (a key search reuses one buffer).
    void fromUtf8(std::string_view utf8, std::string& out) const;
    // The same into `out`, which it replaces; a buffer kept by the caller is reused without
    // allocating again (reading every field of a million records).
    void toUtf8(std::string_view bytes, std::string& out) const;
    // The same into memory with room for utf8Room(bytes.size()) bytes; returns the length.
    static constexpr std::size_t utf8Room(std::size_t bytes) { return 3 * bytes + 1; }
    std::size_t toUtf8(std::string_view bytes, char* out) const;
    // True when every character of the UTF-8 text has a byte in this code page.
    bool canEncode(std::string_view utf8) const;

    // Collation weight of a byte: the order in which a Russian reader expects text sorted.
    // Blank first, then other punctuation, digits, Latin letters, Cyrillic letters in the
    // alphabet's order; upper and lower case weigh the same, and ё weighs as е.
    std::uint16_t weight(unsigned char byte) const { return weights_[byte]; }
    // Compares two byte strings by weight; trailing blanks do not count. <0, 0, >0.
    int compare(std::string_view a, std::string_view b) const;

    // Collation keys: the byte strings whose plain byte order (memcmp, the shorter one
    // padded with 0) is the order of compare(). Each byte is replaced by the rank of its
    // weight among the code page's weights, so blank and NUL, which weigh least and alone
    // weigh nothing, become 0. An order builds one key per record once and then compares
    // with memcmp.
    unsigned char rank(unsigned char byte) const { return ranks_[byte]; }
    void collationKey(std::string_view bytes, unsigned char* out) const {
        for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = ranks_[static_cast<unsigned char>(bytes[i])];
    }
    // The collation key of a UTF-8 text, for a store that keeps text as UTF-8 and sorts by a
    // column of bytes (a database server): the text in this code page, each byte replaced by
    // its rank, the trailing zero ranks (blanks) dropped. Plain byte order of two such keys,
    // a key before every longer one it begins, is the order of compare() on the texts.
    std::string sortKey(std::string_view utf8) const;
    // The byte of the upper-case letter (Cyrillic and Latin); other bytes unchanged.
    unsigned char upper(unsigned char byte) const { return upper_[byte]; }

private:
    explicit CodePage(CodePageId id);
    // The byte of a character in this code page, or -1 when it has none.
    int byteOf(char32_t c) const;

    CodePageId id_;
    std::array<char32_t, 256> toUnicode_{};
    std::array<std::uint16_t, 256> weights_{};
    std::array<unsigned char, 256> ranks_{};
    // The UTF-8 form of each byte: up to three bytes in memory order, the length in the top byte.
    std::array<std::uint32_t, 256> utf8_{};
    std::array<unsigned char, 256> upper_{};
    std::array<std::pair<char32_t, unsigned char>, 128> fromUnicodeHigh_{};   // sorted by character
    std::array<unsigned char, 0x60> cyrillic_{};   // the bytes of U+0400..U+045F; 0: none
};

// Upper-cases Cyrillic and Latin letters of a UTF-8 text (field names are matched this way).
std::string upperUtf8(std::string_view utf8);
