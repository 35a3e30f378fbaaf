#pragma once
// The reshaping setters the records share.

#include <cstddef>
#include <optional>
#include <string>

#include "data/db/engine/Record.hpp"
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
/// included) is refused, so the field keeps what it held. An attribute's
/// text is parsed where it stands.
struct JsonValue {
    std::optional<rt::Value> operator()(rt::Value v) const;
    std::optional<rt::Value> operator()(AttributeText attribute) const;
};
inline constexpr JsonValue jsonValue{};

}  // namespace korvelo::db
