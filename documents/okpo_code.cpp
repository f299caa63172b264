// The organisation's OKPO code that the cash receipt order prints: what makes a stored code one.
#include "documents/okpo_code.h"

#include <algorithm>

#include "data/text_format.h"

std::string okpoProblem(std::string_view code) {
    code = trimBlanks(code);
    if (code.empty()) return {};
    const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && (code.size() == 8 || code.size() == 10)) return {};
    // At most 20 bytes of the value are shown, cut before a character's continuation byte.
    constexpr std::size_t kShown = 20;
    std::string shown(code.substr(0, kShown));
    if (code.size() > kShown) {
        while (!shown.empty() && (static_cast<unsigned char>(code[shown.size()]) & 0xC0) == 0x80) shown.pop_back();
        shown += "…";
    }
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    const std::string rule = "должен состоять из 8 или 10 цифр, а ";
    if (!digits) return rule + "значение «" + shown + "» содержит не только цифры";
    return rule + "в значении «" + shown + "» их " + std::to_string(code.size());
}
