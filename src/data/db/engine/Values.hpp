#pragma once
// How the tables compare and read values: strict and loose equality, natural
// order, the numeric reading of text, truthiness and 32-bit integer wrapping.
// Queries, orderings, the reader and the utilities all go through these.

#include <cstdint>
#include <string_view>

#include "runtime/Value.hpp"

namespace korvelo::db {

using rt::Value;

/// Reads a whole text as a decimal number. Blanks around it are ignored, the
/// empty (or blank) text reads 0, a leading point is fine (".55"), an
/// exponent is fine ("1e3"). Anything else — partial numbers ("5px"), hex
/// ("0x10"), words ("null", "inf") — reads NaN.
double readNumber(std::string_view text);
/// The same reading of a NUL-terminated text; plain decimals ("42", "-7",
/// "19.95", ".5") are read without measuring the text first.
double readNumber(const char* text);

/// The numeric reading of any value: numbers as they are, Booleans 1 or 0,
/// texts by readNumber, null 0, everything else NaN.
double toNumber(const Value& v);

/// Truncates toward zero and wraps to 32 bits; NaN and infinities give 0.
std::int32_t toInt32(double d);

/// False for null, missing, false, 0, NaN and the empty text; true otherwise.
bool truthy(const Value& v);

/// Same kind and value; NaN equals nothing; shared kinds by identity.
bool strictEquals(const Value& a, const Value& b);

/// Strict equality, plus null with missing, number with the numeric reading
/// of a text, and a Boolean counted as 1 or 0 against anything.
bool looseEquals(const Value& a, const Value& b);

/// Loose equality of a text, a number or a Boolean against any value, without
/// building a Value (the query fast path).
bool looseEqualsText(std::string_view text, const Value& b);
bool looseEqualsNumber(double n, const Value& b);
bool looseEqualsBool(bool flag, const Value& b);

/// Natural order: numbers by value, texts by character codes, a number and a
/// text by the text's numeric reading; Booleans count as 1 or 0, null as 0.
/// Any other pair is unordered (false both ways).
bool naturalLess(const Value& a, const Value& b);

/// Whether the value has own entries: a plain object with keys or a list
/// with items.
bool hasOwnEntries(const Value& v);

/// The text form used when a value is joined into text (numbers by their
/// shortest round-trip text, Booleans "true"/"false", null "null").
std::string textOf(const Value& v);

}  // namespace korvelo::db
