#pragma once
// The reshaping setters the records share.

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/Value.hpp"

namespace korvelo::db {

/// Garment geometry is given at twice the scene's scale: stores half.
double halved(double v);

/// Every backslash followed by n or N becomes a line break.
std::string withLineBreaks(std::string s);

/// The deepest JSON nesting a JSON-valued field takes.
inline constexpr std::size_t kMaxJsonNesting = 64;

/// A JSON-valued field: a text is parsed and the result stored; any other
/// value is stored as given. A text that does not parse (the empty text
/// included) is refused, so the field keeps what it held.
std::optional<rt::Value> jsonValue(rt::Value v);

}  // namespace korvelo::db
