/*
 * Reaches straight into the item vectors of list and table values through one helper, so picks,
 * sums, copies and shuffles treat both kinds alike. Input without such items raises no error here;
 * it falls through to a neutral result. The comparator is built in two stages: the key pattern is
 * flattened once into property paths, and each comparison then walks those paths on both items.
 */
#include "data/utils/ArrayUtils.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Query.hpp"
#include "data/db/engine/TypedList.hpp"
#include "data/db/engine/Values.hpp"
#include "data/utils/Rnd.hpp"

namespace korvelo::utils {

using rt::Value;

namespace {

// The pointer leads into the list or table itself, so writing through it changes the caller's
// data.
std::vector<Value>* itemsOf(const Value& v) {
    if (v.isList() && v.asList()) return &v.asList()->items;
    if (auto t = v.recordAs<db::DBTableScheme>()) return &t->rows()->items;
    return nullptr;
}

struct Leaf {
    std::vector<std::string> path;
    bool ascending;
};

void collectLeaves(const Value& keys, std::vector<std::string>& path, std::vector<Leaf>& out) {
    if (!keys.isObject()) return;
    for (const auto& [key, v] : keys.asObject()->entries()) {
        path.push_back(key);
        // A null key goes down the recursion too and returns there at once, so it adds no leaf.
        if (v.isObject() || v.isNull())
            collectLeaves(v, path, out);
        else
            out.push_back({path, db::truthy(v)});
        path.pop_back();
    }
}

Value valueAt(const Value& item, const std::vector<std::string>& path) {
    Value v = item;
    for (const auto& name : path) {
        // A value that does not count as true ends the walk and becomes the compared value, so no
        // property is asked of a missing parent.
        if (!db::truthy(v)) return v;
        v = db::propertyOf(v, name);
    }
    return v;
}

}  // namespace

Value ArrayUtils::createNullArray(std::int32_t length, const Value& fill) {
    auto out = db::typedList();
    for (std::int32_t i = 0; i < length; ++i) out->items.push_back(fill);
    return Value(out);
}

Value ArrayUtils::rnd(const Value& array, const std::optional<std::vector<double>>& weight) {
    const auto* items = itemsOf(array);
    if (!items || items->empty()) return Value();
    const std::int32_t i =
        weight ? Rnd::randomIndexByWeights(*weight) : Rnd::integer(0, static_cast<double>(items->size()));
    // Nothing ties the number of weights to the number of items, so an index of -1 or one past the
    // end gives null.
    if (i < 0 || static_cast<std::size_t>(i) >= items->size()) return Value();
    return (*items)[static_cast<std::size_t>(i)];
}

Value ArrayUtils::clone(const Value& data) {
    auto out = db::typedList();
    if (const auto* items = itemsOf(data))
        out->items = *items;
    else if (data.isObject())
        for (const auto& e : data.asObject()->entries()) out->items.push_back(e.second);
    return Value(out);
}

double ArrayUtils::sum(const Value& array) {
    double total = 0;
    if (const auto* items = itemsOf(array))
        for (const auto& v : *items) {
            const double d = db::toNumber(v);
            if (!std::isnan(d)) total += d;
        }
    return total;
}

Value ArrayUtils::shuffle(const Value& array) {
    if (auto* items = itemsOf(array)) {
        // Fisher–Yates: j is drawn from 0 to i, i included, so every order of
        // the items is equally likely and an item may keep its place.
        for (std::size_t i = items->size(); i-- > 1;) {
            auto j = static_cast<std::size_t>(std::floor(Rnd::random() * static_cast<double>(i + 1)));
            // Keeps j within the part not yet settled, even should the product round up to i + 1.
            if (j > i) j = i;
            std::swap((*items)[i], (*items)[j]);
        }
    }
    return array;
}

Comparator ArrayUtils::sortBy(const Value& q) {
    std::vector<Leaf> leaves;
    std::vector<std::string> path;
    collectLeaves(q, path, leaves);
    return [leaves = std::move(leaves)](const Value& a, const Value& b) {
        auto comesFirst = [&](const Value& x, const Value& y) {
            for (const auto& leaf : leaves) {
                const Value vx = valueAt(x, leaf.path);
                const Value vy = valueAt(y, leaf.path);
                // Every leaf must put x strictly ahead; one tie or contrary leaf denies it. With
                // two ascending keys, (1, 5) against (2, 3) fails both ways round and compares as
                // 0.
                if (!(leaf.ascending ? db::naturalLess(vx, vy) : db::naturalLess(vy, vx))) return false;
            }
            return true;
        };
        if (comesFirst(a, b)) return -1;
        if (comesFirst(b, a)) return 1;
        return 0;
    };
}

}  // namespace korvelo::utils
