/*
 * Turns colour and tone names into their integer identifiers, whatever the case of their ASCII
 * letters, and lists the identifiers on offer. Both lookups upper-case the key first and fall back
 * to a default instead of failing.
 */
#include "data/db/enums/Enums.hpp"

#include <string>
#include <utility>

namespace korvelo::db {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::vector<int> GARMENT_COLOR::COLOURS() {
    // COLOR_ANY (0) is left out and white (5) is moved to the end, so from the fifth entry on the
    // position no longer follows the identifier.
    return {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 5};
}

std::vector<int> GARMENT_COLOR::TONES() {
    return {1, 2, 3};
}

int GARMENT_COLOR::getColor(std::string_view key) {
    static const std::pair<const char*, int> kColors[] = {
        {"ANY", COLOR_ANY},         {"CYAN", COLOR_CYAN},       {"DARK_RED", COLOR_DARK_RED},
        {"BROWN", COLOR_BROWN},     {"BLUE", COLOR_BLUE},       {"WHITE", COLOR_WHITE},
        {"GREY", COLOR_GREY},       {"MUSTARD", COLOR_MUSTARD}, {"GREEN", COLOR_GREEN},
        {"FUCHSIA", COLOR_FUCHSIA}, {"PURPLE", COLOR_PURPLE},   {"ORANGE", COLOR_ORANGE},
        {"YELLOW", COLOR_YELLOW},   {"PINK", COLOR_PINK},
    };
    const std::string k = upper(key);
    for (const auto& [name, value] : kColors)
        if (k == name) return value;
    // An unknown name gives the same 0 as "ANY", so the caller cannot tell the two apart.
    return COLOR_ANY;
}

int GARMENT_COLOR::getTone(std::string_view key) {
    const std::string k = upper(key);
    if (k == "LIGHT") return TONE_LIGHT;
    if (k == "NORMAL") return TONE_NORMAL;
    if (k == "DARK") return TONE_DARK;
    return TONE_NORMAL;
}

}  // namespace korvelo::db
