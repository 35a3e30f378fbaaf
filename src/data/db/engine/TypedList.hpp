#pragma once
// Lists typed to one record type. rt::List::elementType names the record type
// (empty for a plain list); a typed list takes records of that type or of a
// type derived from it, and refuses anything else with a TypeError.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Value.hpp"

namespace korvelo::db {

/// A new empty list typed to `elementType` (plain when empty).
std::shared_ptr<rt::List> typedList(std::string elementType = {});

/// Whether `v` is a record of `typeName` or of a type derived from it.
bool isOfType(const rt::Value& v, std::string_view typeName);

/// Whether the list takes `v`.
bool accepts(const rt::List& list, const rt::Value& v);

/// Appends `v`, or throws TypeError when the list is typed and refuses it.
void pushChecked(rt::List& list, rt::Value v);

}  // namespace korvelo::db
