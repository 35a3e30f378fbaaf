#pragma once
// Reading a field of what the server or the tables hand a view: a table row
// (a record, by its field) or a plain object (by its key).

#include <string_view>

#include "data/db/engine/Record.hpp"
#include "runtime/Value.hpp"

namespace korvelo::screens {

/// The value of `name` in a record or an object; missing for anything else
/// or a name it lacks.
[[nodiscard]] inline rt::Value fieldOf(const rt::Value& from, std::string_view name) {
    if (auto row = from.recordAs<db::DataRecord>()) return row->get(name);
    return from[name];
}

}  // namespace korvelo::screens
