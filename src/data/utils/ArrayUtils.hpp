#pragma once
// List operations: uniform and weighted random picks, filled lists, shallow
// copies, sums, the in-place shuffle and comparators built from a key pattern.
// A "list" is a list value or a table value (DBTableScheme).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/Value.hpp"

namespace korvelo::utils {

using Comparator = std::function<int(const rt::Value&, const rt::Value&)>;

class ArrayUtils {
  public:
    ArrayUtils() = delete;

    /// `length` items, each `fill`; empty for 0 or less.
    static rt::Value createNullArray(std::int32_t length, const rt::Value& fill = rt::Value());
    /// A random item, or null for an empty list (or a non-list). With
    /// `weight`, the position Rnd::randomIndexByWeights draws.
    static rt::Value rnd(const rt::Value& array,
                         const std::optional<std::vector<double>>& weight = std::nullopt);
    /// A shallow copy: the items in order (a plain object's values).
    static rt::Value clone(const rt::Value& data);
    /// The sum of the items, NaN items skipped; 0 for an empty list.
    static double sum(const rt::Value& array);
    /// Reorders the list in place, every order equally likely, and returns it.
    static rt::Value shuffle(const rt::Value& array);
    /// A comparator from a key pattern ({"zIndex": true} ascending, false
    /// descending; nested objects for nested properties).
    static Comparator sortBy(const rt::Value& q);
};

}  // namespace korvelo::utils
