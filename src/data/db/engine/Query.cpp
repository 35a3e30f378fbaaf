/*
 * Reads properties by name from records, objects and lists, and builds key selection, equality,
 * query by example and sorting on that. Selector and Equality go through propertyOf, as does query
 * matching when a record field offers no direct comparison. Equality and key comparison use strict
 * equality, while query criteria use loose equality. Nothing is remembered between calls.
 */
#include "data/db/engine/Query.hpp"

#include <cmath>

#include "data/db/engine/Record.hpp"
#include "data/db/engine/Values.hpp"

namespace korvelo::db {

namespace {

// Accepts just the canonical decimal form, so "0" and "12" are indexes but "", "01" and "-1" are
// not. The limit of nine digits keeps n at or below 999999999, so it cannot overflow; out is
// untouched on failure.
bool readIndex(std::string_view s, std::size_t& out) {
    if (s.empty() || s.size() > 9) return false;
    std::size_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (s.size() > 1 && s[0] == '0') return false;
    out = n;
    return true;
}

}  // namespace

Value propertyOf(const Value& v, std::string_view name) {
    switch (v.kind()) {
        case Value::Kind::Record:
            // A record that is no DataRecord, such as a table, has no properties readable by name
            // and yields missing.
            if (auto* d = dynamic_cast<const DataRecord*>(v.asRecord().get())) return d->get(name);
            return Value::missing();
        case Value::Kind::Object:
            return v.asObject()->get(name);
        case Value::Kind::List: {
            const auto& items = v.asList()->items;
            if (name == "length") return Value(static_cast<double>(items.size()));
            std::size_t i = 0;
            if (readIndex(name, i) && i < items.size()) return items[i];
            return Value::missing();
        }
        default:
            return Value::missing();
    }
}

// List positions become text keys, so ["a"] gives ("0", "a"), which propertyOf can read back.
// Records and scalars give an empty result.
std::vector<std::pair<std::string, Value>> ownEntries(const Value& v) {
    std::vector<std::pair<std::string, Value>> out;
    if (v.isObject()) {
        for (const auto& e : v.asObject()->entries()) out.emplace_back(e.first, e.second);
    } else if (v.isList()) {
        const auto& items = v.asList()->items;
        for (std::size_t i = 0; i < items.size(); ++i) out.emplace_back(std::to_string(i), items[i]);
    }
    return out;
}

// A function wins over a property name; with neither, the row itself is the key.
Value Selector::operator()(const Value& row) const {
    if (fn_) return fn_(row);
    if (set_) return propertyOf(row, property_);
    return row;
}

bool Equality::operator()(const Value& a, const Value& b) const {
    if (fn_) return fn_(a, b);
    if (set_) return strictEquals(propertyOf(a, property_), propertyOf(b, property_));
    // Without a function or property the comparison is structural but one level deep: nested
    // values are compared with strictEquals.
    if (!hasOwnEntries(b)) return strictEquals(a, b);
    const auto mine = ownEntries(a);
    const auto theirs = ownEntries(b);
    // The loop below walks only the entries of b, so without this check {x:1, y:2} would equal
    // {x:1}.
    if (mine.size() != theirs.size()) return false;
    for (const auto& [key, value] : theirs) {
        if (!strictEquals(propertyOf(a, key), value)) return false;
    }
    return true;
}

// When eq is unset the keys are compared strictly, not by the entry-wise comparison that Equality
// falls back to.
bool keysEqual(const Equality& eq, const Value& a, const Value& b) {
    return eq ? eq(a, b) : strictEquals(a, b);
}

int compareKeys(const Value& a, const Value& b, const KeyComparer& comparer) {
    if (comparer) {
        const Value r = comparer(a, b);
        // A boolean answer cannot express a tie. With a comparer that returns a > b, keys 3 and 2
        // give 1, and 2 and 3 give -1. Numeric answers are reduced to their sign, with NaN counted
        // as 0.
        if (r.isBool()) return r.asBool() ? 1 : -1;
        const double d = toNumber(r);
        if (std::isnan(d) || d == 0) return 0;
        return d < 0 ? -1 : 1;
    }
    if (naturalLess(a, b)) return -1;
    if (strictEquals(a, b)) return 0;
    return 1;
}

namespace {

// Declared ahead because the two functions call each other to follow nested queries.
bool keyMatches(const Value& row, const DataRecord* rec, std::string_view key, const Value& c);

// All criteria must hold, so an empty object matches every row, and so does a query that is a list
// or scalar.
bool matchesQuery(const Value& row, const Value& query) {
    if (!query.isObject()) return true;  // a record or null has no own entries
    const DataRecord* rec = row.isRecord() ? dynamic_cast<const DataRecord*>(row.asRecord().get()) : nullptr;
    for (const auto& [key, criterion] : query.asObject()->entries()) {
        if (!keyMatches(row, rec, key, criterion)) return false;
    }
    return true;
}

bool keyMatches(const Value& row, const DataRecord* rec, std::string_view key, const Value& c) {
    // Fast path: a record field compares in place, without building a Value.
    const FieldInfo* field = rec ? rec->recordType().field(key) : nullptr;
    if (field && field->readable() && field->looseMatch) {
        if (field->looseMatch(*rec, c)) return true;
        // A list criterion means any of its items: {n: [1, 2]} accepts n equal to 1 or 2. An empty
        // list adds no match beyond the direct comparison above.
        if (c.isList()) {
            for (const auto& item : c.asList()->items)
                if (field->looseMatch(*rec, item)) return true;
            return false;
        }
        // An object criterion is applied to the field as a nested query. A null or record
        // criterion has no entries to test, so it accepts any field value.
        if (c.isObject() || c.isRecord() || c.isNull()) return matchesQuery(field->read(*rec), c);
        return false;
    }
    // Same steps for rows or fields without a direct comparison. Keep both paths in agreement, or
    // the answer would depend on how the row is stored.
    const Value f = propertyOf(row, key);
    if (looseEquals(f, c)) return true;
    if (c.isList()) {
        for (const auto& item : c.asList()->items)
            if (looseEquals(f, item)) return true;
        return false;
    }
    if (c.isObject() || c.isRecord() || c.isNull()) return matchesQuery(f, c);
    return false;
}

}  // namespace

bool isMatch(const Value& row, const Value& query) {
    return matchesQuery(row, query);
}

// Bottom-up merge sort: sorted runs of width 1, 2, 4 and so on are merged between two buffers.
// Values are moved, so cmp must use only its arguments and never look into items.
void mergeSort(std::vector<Value>& items, const std::function<int(const Value&, const Value&)>& cmp) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::vector<Value> buffer(n);
    std::vector<Value>* from = &items;
    std::vector<Value>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            // Clamping handles a short tail: with n 5, width 2 and lo 4, mid and hi are both 5, so
            // the last item is just moved across.
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // The right item moves ahead only when it strictly comes first:
                // equal items keep their order, and a comparator that contradicts
                // itself can only change the order, never the items.
                if (cmp((*from)[j], (*from)[i]) < 0)
                    (*to)[k++] = std::move((*from)[j++]);
                else
                    (*to)[k++] = std::move((*from)[i++]);
            }
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < hi) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in buffer. Five items take three passes and
    // are moved back here; four take two and are already in place.
    if (from != &items) items = std::move(*from);
}

}  // namespace korvelo::db
