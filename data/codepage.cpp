// Single-byte Russian code pages of the table files (cp866, cp1251): conversion to UTF-8, case, collation.
#include "data/codepage.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/text_format.h"

static_assert(std::endian::native == std::endian::little, "the UTF-8 table is laid out for little-endian words");

namespace {

// Upper halves (0x80..0xFF) of the two code pages; the lower halves are ASCII in both.
constexpr char32_t kCp866High[128] = {
    // 0x80..0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0..0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0..0xDF: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0..0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ NBSP
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

constexpr char32_t kCp1251High[128] = {
    // 0x80..0xBF: other Cyrillic letters, typographic signs. 0x98 has no character in the
    // code page; it maps to the C1 control U+0098 so that the byte survives a round trip.
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..Я, а..я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Upper case of the Latin and Cyrillic letters; every other character is its own.
char32_t upperChar(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;   // а..я
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;   // ѐ..џ (ё, є, і, ї, ў ...)
    if (c == 0x0491) return 0x0490;                    // ґ
    return c;
}

// Place of an upper-case Cyrillic letter in the collation: the Russian alphabet's letters
// step by 4, the letters of other Slavic alphabets sit right after their nearest Russian
// letter. Ё weighs as Е. Returns -1 for characters that are no Cyrillic letters.
int cyrillicPlace(char32_t upper) {
    if (upper == 0x0401) upper = 0x0415;   // Ё as Е
    if (upper >= 0x0410 && upper <= 0x042F) return (static_cast<int>(upper) - 0x0410) * 4;
    auto after = [](char32_t russian, int step) {
        return (static_cast<int>(russian) - 0x0410) * 4 + step;
    };
    switch (upper) {
    case 0x0490: return after(0x0413, 1);   // Ґ after Г
    case 0x0403: return after(0x0413, 2);   // Ѓ
    case 0x0402: return after(0x0414, 1);   // Ђ after Д
    case 0x0404: return after(0x0415, 1);   // Є after Е
    case 0x0405: return after(0x0417, 1);   // Ѕ after З
    case 0x0406: return after(0x0418, 1);   // І after И
    case 0x0407: return after(0x0418, 2);   // Ї
    case 0x0408: return after(0x0419, 1);   // Ј after Й
    case 0x040C: return after(0x041A, 1);   // Ќ after К
    case 0x0409: return after(0x041B, 1);   // Љ after Л
    case 0x040A: return after(0x041D, 1);   // Њ after Н
    case 0x040B: return after(0x0422, 1);   // Ћ after Т
    case 0x040E: return after(0x0423, 1);   // Ў after У
    case 0x040F: return after(0x0427, 1);   // Џ after Ч
    default: return -1;
    }
}

// Collation tiers: blank, then punctuation and other signs, digits, Latin, Cyrillic.
constexpr std::uint16_t kPunctuation = 0x100;
constexpr std::uint16_t kOtherSigns = 0x200;
constexpr std::uint16_t kDigits = 0x400;
constexpr std::uint16_t kLatin = 0x500;
constexpr std::uint16_t kCyrillic = 0x600;

std::uint16_t collationWeight(unsigned char byte, char32_t c) {
    if (c == U' ' || c == 0) return 0;   // NUL pads like a blank in some writers' files
    if (c >= U'0' && c <= U'9') return kDigits + static_cast<std::uint16_t>(c - U'0');
    const char32_t u = upperChar(c);
    if (u >= U'A' && u <= U'Z') return kLatin + static_cast<std::uint16_t>(u - U'A');
    const int place = cyrillicPlace(u);
    if (place >= 0) return kCyrillic + static_cast<std::uint16_t>(place);
    if (c < 0x80) return kPunctuation + static_cast<std::uint16_t>(c);
    return kOtherSigns + byte;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 character at `pos`. Returns its length, or 0 for an invalid sequence
// (overlong forms, surrogates and values past U+10FFFF are invalid).
std::size_t decodeUtf8(std::string_view s, std::size_t pos, char32_t& out) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2; c = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3; c = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4; c = b0 & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    if (pos + len > s.size()) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return len;
}

}  // namespace

CodePage::CodePage(CodePageId id) : id_(id) {
    const char32_t* high = id == CodePageId::Cp866 ? kCp866High : kCp1251High;
    for (int b = 0; b < 256; ++b) toUnicode_[b] = b < 0x80 ? static_cast<char32_t>(b) : high[b - 0x80];

    for (int b = 0; b < 128; ++b) fromUnicodeHigh_[b] = {high[b], static_cast<unsigned char>(0x80 + b)};
    std::sort(fromUnicodeHigh_.begin(), fromUnicodeHigh_.end());
    for (const auto& [c, byte] : fromUnicodeHigh_)
        if (c >= 0x0400 && c < 0x0460) cyrillic_[c - 0x0400] = byte;

    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        weights_[b] = collationWeight(byte, toUnicode_[b]);
        const char32_t u = upperChar(toUnicode_[b]);
        int upperByte = -1;
        if (u != toUnicode_[b]) upperByte = byteOf(u);
        upper_[b] = upperByte >= 0 ? static_cast<unsigned char>(upperByte) : byte;

        // On a little-endian machine the word's first bytes in memory are the character's.
        std::string utf8;
        appendUtf8(utf8, toUnicode_[b]);
        std::uint32_t packed = static_cast<std::uint32_t>(utf8.size()) << 24;
        for (std::size_t i = 0; i < utf8.size(); ++i)
            packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])) << (8 * i);
        utf8_[b] = packed;
    }

    // Ranks: the distinct weights in ascending order numbered from 0 (blank and NUL).
    std::array<std::uint16_t, 256> sorted = weights_;
    std::sort(sorted.begin(), sorted.end());
    const auto end = std::unique(sorted.begin(), sorted.end());
    for (int b = 0; b < 256; ++b)
        ranks_[b] = static_cast<unsigned char>(std::lower_bound(sorted.begin(), end, weights_[b]) - sorted.begin());
}

int CodePage::byteOf(char32_t c) const {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0400 && c < 0x0460) return cyrillic_[c - 0x0400] != 0 ? cyrillic_[c - 0x0400] : -1;   // most text
    auto it = std::lower_bound(fromUnicodeHigh_.begin(), fromUnicodeHigh_.end(),
                               std::pair<char32_t, unsigned char>{c, 0});
    if (it != fromUnicodeHigh_.end() && it->first == c) return it->second;
    return -1;
}

const CodePage& CodePage::get(CodePageId id) {
    static const CodePage cp866(CodePageId::Cp866);
    static const CodePage cp1251(CodePageId::Cp1251);
    return id == CodePageId::Cp866 ? cp866 : cp1251;
}

const CodePage& CodePage::forLanguageDriver(std::uint8_t ldid) {
    switch (ldid) {
    case 0xC9:
    case 0x57:
        return get(CodePageId::Cp1251);
    default:   // 0x26, 0x65, 0x00 and anything unknown
        return get(CodePageId::Cp866);
    }
}

std::uint8_t CodePage::languageDriver() const { return id_ == CodePageId::Cp866 ? 0x65 : 0xC9; }

const char* CodePage::name() const { return id_ == CodePageId::Cp866 ? "cp866" : "cp1251"; }

std::string CodePage::toUtf8(std::string_view bytes) const {
    std::string out;
    toUtf8(bytes, out);
    return out;
}

void CodePage::toUtf8(std::string_view bytes, std::string& out) const {
    out.resize(utf8Room(bytes.size()));
    out.resize(toUtf8(bytes, out.data()));
}

std::size_t CodePage::toUtf8(std::string_view bytes, char* out) const {
    // Every character of both code pages takes at most three bytes; each step stores a whole
    // word of the table and moves on by the character's length, so one byte of room is spare.
    char* to = out;
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    while (from != end) {
        // Runs of ASCII (numbers, Latin codes) are copied eight bytes at a time.
        if (end - from >= 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                std::memcpy(to, from, 8);
                to += 8;
                from += 8;
                continue;
            }
        }
        const std::uint32_t packed = utf8_[static_cast<unsigned char>(*from++)];
        std::memcpy(to, &packed, 4);
        to += packed >> 24;
    }
    return static_cast<std::size_t>(to - out);
}

std::string CodePage::fromUtf8(std::string_view utf8) const {
    std::string out;
    fromUtf8(utf8, out);
    return out;
}

void CodePage::fromUtf8(std::string_view utf8, std::string& out) const {
    // Every character takes at least one byte of UTF-8 and gives one byte.
    out.resize(utf8.size());
    std::size_t to = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[pos]);
        if (b0 < 0x80) {   // ASCII
            out[to++] = static_cast<char>(b0);
            ++pos;
            continue;
        }
        if ((b0 == 0xD0 || b0 == 0xD1) && pos + 1 < utf8.size()) {   // U+0400..U+047F: most Russian text
            const auto b1 = static_cast<unsigned char>(utf8[pos + 1]);
            const unsigned c = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
            if ((b1 & 0xC0) == 0x80 && c < 0x460 && cyrillic_[c - 0x400] != 0) {
                out[to++] = static_cast<char>(cyrillic_[c - 0x400]);
                pos += 2;
                continue;
            }
        }
        char32_t c;
        const std::size_t len = decodeUtf8(utf8, pos, c);
        if (len == 0) {
            out[to++] = '?';
            ++pos;
            continue;
        }
        const int b = byteOf(c);
        out[to++] = b >= 0 ? static_cast<char>(b) : '?';
        pos += len;
    }
    out.resize(to);
}

bool CodePage::canEncode(std::string_view utf8) const {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        const std::size_t len = decodeUtf8(utf8, pos, c);
        if (len == 0 || byteOf(c) < 0) return false;
        pos += len;
    }
    return true;
}

std::string CodePage::sortKey(std::string_view utf8) const {
    std::string key = fromUtf8(utf8);
    collationKey(key, reinterpret_cast<unsigned char*>(key.data()));
    while (!key.empty() && key.back() == '\0') key.pop_back();
    return key;
}

// Blank and NUL weigh least, and nothing else weighs as little: comparing the texts as if the
// shorter were padded with blanks orders them as comparing them without their trailing
// blanks does, and needs no trimming.
int CodePage::compare(std::string_view a, std::string_view b) const {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Equal bytes weigh alike: runs of them are passed eight at a time.
    for (std::uint64_t wa, wb; i + 8 <= n; i += 8) {
        std::memcpy(&wa, a.data() + i, 8);
        std::memcpy(&wb, b.data() + i, 8);
        if (wa != wb) break;
    }
    for (; i < n; ++i) {
        const int wa = weights_[static_cast<unsigned char>(a[i])];
        const int wb = weights_[static_cast<unsigned char>(b[i])];
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    // The longer text goes on: equal unless something in it weighs more than a blank.
    std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
    rest = trimRightBlanks(rest);
    for (char c : rest)
        if (weights_[static_cast<unsigned char>(c)] != 0) return a.size() > n ? 1 : -1;
    return 0;
}

std::string upperUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c;
        const std::size_t len = decodeUtf8(utf8, pos, c);
        if (len == 0) {   // not UTF-8: the byte stays as it is
            out.push_back(utf8[pos]);
            ++pos;
            continue;
        }
        if (c < 0x80)
            out.push_back(static_cast<char>(upperChar(c)));
        else
            appendUtf8(out, upperChar(c));
        pos += len;
    }
    return out;
}
