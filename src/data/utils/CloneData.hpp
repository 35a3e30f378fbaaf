#pragma once
// The deep copy of a value, records included.

#include <functional>

#include "runtime/Value.hpp"

namespace korvelo::db {
class RecordType;
}

namespace korvelo::utils {

using CloneFilter = std::function<rt::Value(const rt::Value&)>;

/// A deep copy of `object`. When `filter` answers something that counts as
/// true for a value, that answer is its copy. Records are rebuilt from a
/// blank record of their type (or of `type`, top level only) and every field
/// that can be read and written is copied deeply and stored as it is, so a
/// copy equals its source (setters that reshape are not run again).
rt::Value cloneData(const rt::Value& object, const CloneFilter& filter = {},
                    const db::RecordType* type = nullptr);

}  // namespace korvelo::utils
