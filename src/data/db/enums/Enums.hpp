/*
 * Gives compile-time names to the texts and numbers that other code compares and stores. The
 * structs hold only static members, so they serve as scopes and carry no state. The text constants
 * are views of string literals, valid for the whole run, and compare character by character, so
 * letter case counts. Only the colour struct has functions, which list its numbers and look them
 * up by name.
 */
#pragma once
// The vocabulary shared across the game: garment types, placeholder types,
// growth directions, container types, colours with tones, and the outcomes
// of a customer's rummaging.

#include <cstdint>
#include <string_view>
#include <vector>

namespace korvelo::db {

struct GARMENT_TYPE {
    static constexpr std::string_view ANY = "any";
    static constexpr std::string_view TYPE_SHIRT = "shirt";
    static constexpr std::string_view TYPE_TSHIRT = "tshirt";
    static constexpr std::string_view TYPE_SWEATSHIRT = "sweatshirt";
    static constexpr std::string_view TYPE_PANTS = "pants";
    static constexpr std::string_view TYPE_MANNEQUIN = "mannequin";
    static constexpr std::string_view TYPE_POSTER = "poster";
};

// ANY is "Any" here but "any" in GARMENT_TYPE, and "Mannequin" and "Poster" also differ from the
// garment types only by their capital, so an exact comparison never matches one set against the
// other.
struct PLACE_HOLDER_TYPE {
    static constexpr std::string_view ANY = "Any";
    static constexpr std::string_view SHELF = "Shelf";
    static constexpr std::string_view HANGER = "Hanger";
    static constexpr std::string_view MANNEQUIN = "Mannequin";
    static constexpr std::string_view POSTER = "Poster";
    static constexpr std::string_view DISORGANIZED = "Disorganized";
};

// An axis letter is followed by P for positive or N for negative, so "XN" is GROWTH_X_NEGATIVE;
// "none" and "D" stand outside that pattern.
struct PLACE_HOLDER_GROWTH {
    static constexpr std::string_view GROWTH_NONE = "none";
    static constexpr std::string_view GROWTH_X_POSITIVE = "XP";
    static constexpr std::string_view GROWTH_X_NEGATIVE = "XN";
    static constexpr std::string_view GROWTH_Y_POSITIVE = "YP";
    static constexpr std::string_view GROWTH_Y_NEGATIVE = "YN";
    static constexpr std::string_view GROWTH_Z_POSITIVE = "ZP";
    static constexpr std::string_view GROWTH_Z_NEGATIVE = "ZN";
    static constexpr std::string_view GROWTH_DISORGANIZED = "D";
};

struct CONTAINER_TYPES {
    static constexpr std::string_view ANY = "";
    static constexpr std::string_view GARMENT = "garmentContainer";
    static constexpr std::string_view DROP = "dropContainer";
    static constexpr std::string_view CABIN = "cabinContainer";
    static constexpr std::string_view STORE_ENTRY = "storeEntry";
    static constexpr std::string_view CASHPOINT_QUE = "queContainer";
    static constexpr std::string_view CABIN_QUE = "cabinQue";
};

// Colours run from 0 to 13 without a gap and tones from 1 to 3, so 0 is a colour but not a tone. A
// new colour needs its constant here plus an entry in the list of COLOURS and in the name table of
// getColor, since both are written out by hand.
struct GARMENT_COLOR {
    static constexpr int COLOR_ANY = 0;
    static constexpr int COLOR_CYAN = 1;
    static constexpr int COLOR_DARK_RED = 2;
    static constexpr int COLOR_BROWN = 3;
    static constexpr int COLOR_BLUE = 4;
    static constexpr int COLOR_WHITE = 5;
    static constexpr int COLOR_GREY = 6;
    static constexpr int COLOR_MUSTARD = 7;
    static constexpr int COLOR_GREEN = 8;
    static constexpr int COLOR_FUCHSIA = 9;
    static constexpr int COLOR_PURPLE = 10;
    static constexpr int COLOR_ORANGE = 11;
    static constexpr int COLOR_YELLOW = 12;
    static constexpr int COLOR_PINK = 13;
    static constexpr int TONE_LIGHT = 1;
    static constexpr int TONE_NORMAL = 2;
    static constexpr int TONE_DARK = 3;

    /// The colour identifiers, white last.
    static std::vector<int> COLOURS();
    /// The tone identifiers.
    static std::vector<int> TONES();
    /// The constant "COLOR_" + key upper-cased; COLOR_ANY when none is named so.
    static int getColor(std::string_view key);
    /// The constant "TONE_" + key upper-cased; TONE_NORMAL when none is named so.
    static int getTone(std::string_view key);
};

struct CHAR_ACTIONS {
    static constexpr std::string_view MAKE_A_MESS = "makeAMess";
    static constexpr std::string_view PICK_ITEM = "pickItem";
    static constexpr std::string_view MAKE_DECISION = "makeDecision";
};

}  // namespace korvelo::db
