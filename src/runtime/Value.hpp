#pragma once
// Dynamic values: what event payloads, parsed JSON, remoting arguments and
// "any value" members of the game hold.
//
// A Value is one of: null, missing (what reading an absent property gives),
// Boolean, 64-bit real, text, list, plain object (text keys in insertion
// order), record, function or byte array. Lists, objects, records, functions
// and byte arrays are shared: copying a Value copies the reference, so a change
// made through one copy is seen through all (like rows shared between a table
// and a query result).
//
// Equality and ordering rules (strict and loose equality, natural order,
// numeric reading of text) live with the data tables, which define them; this
// header only offers the storage and identity comparison (`same`).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

class Value;

/// Bounds of a value's debug form. A value from outside can share one list
/// many times over, so that walking it as a tree visits far more values
/// than it holds; its debug form stops at these bounds instead.
struct DebugLimits {
    /// Longest form in bytes, the ellipsis not counted.
    std::size_t maxChars = 2048;
    /// Lists and objects nested deeper than this show as […] and {…}.
    std::size_t maxDepth = 8;
};

/// A missing value: what reading an absent property gives.
struct Missing {
    bool operator==(const Missing&) const = default;
};

/// Base of every record type (data-file rows, layout elements). The data
/// layer derives its records from this and gives them field lists.
class Record : public std::enable_shared_from_this<Record> {
public:
    virtual ~Record() = default;
    /// The record type's name, e.g. "LevelData".
    [[nodiscard]] virtual std::string_view typeName() const = 0;
};

/// A list of values. `elementType` names the record type a typed list is
/// restricted to; empty for a plain list. The data layer enforces it.
struct List {
    std::vector<Value> items;
    std::string elementType;
};

/// A plain object: text keys in insertion order. `className` is the remoting
/// class alias of a typed object (empty for anonymous objects).
class Object {
public:
    using Entry = std::pair<std::string, Value>;

    Object() = default;
    Object(std::initializer_list<Entry> entries);

    /// The value under `key`, or missing.
    [[nodiscard]] const Value& get(std::string_view key) const;
    /// Sets `key`, appending it when new; an existing key keeps its position.
    void set(std::string_view key, Value v);
    [[nodiscard]] bool has(std::string_view key) const;
    /// Removes `key`; true when it was there.
    bool erase(std::string_view key);
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool empty() const;
    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    [[nodiscard]] std::vector<Entry>& entries() { return entries_; }

    std::string className;

private:
    std::vector<Entry> entries_;
};

using NativeFunction = std::function<Value(const std::vector<Value>&)>;
using ByteArray = std::vector<std::uint8_t>;

class Value {
public:
    enum class Kind : std::uint8_t { Null, Missing, Bool, Number, Text, List, Object, Record, Function, Bytes };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(Missing m) : v_(m) {}
    Value(bool b) : v_(b) {}
    Value(double d) : v_(d) {}
    Value(int i) : v_(static_cast<double>(i)) {}
    Value(unsigned i) : v_(static_cast<double>(i)) {}
    Value(long i) : v_(static_cast<double>(i)) {}
    Value(long long i) : v_(static_cast<double>(i)) {}
    Value(unsigned long i) : v_(static_cast<double>(i)) {}
    Value(unsigned long long i) : v_(static_cast<double>(i)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(std::shared_ptr<List> l) : v_(std::move(l)) {}
    Value(std::shared_ptr<Object> o) : v_(std::move(o)) {}
    Value(std::shared_ptr<Record> r) : v_(std::move(r)) {}
    template <class R>
        requires std::is_base_of_v<Record, R>
    Value(std::shared_ptr<R> r) : v_(std::shared_ptr<Record>(std::move(r))) {}
    Value(std::shared_ptr<NativeFunction> f) : v_(std::move(f)) {}
    Value(std::shared_ptr<ByteArray> b) : v_(std::move(b)) {}

    static Value missing() { return Value(Missing{}); }
    /// A new empty plain object / list / byte array.
    static Value object();
    static Value object(std::initializer_list<Object::Entry> entries);
    static Value list();
    static Value list(std::initializer_list<Value> items);
    static Value function(NativeFunction f);
    static Value bytes(ByteArray b);

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(v_.index()); }
    [[nodiscard]] bool isNull() const { return kind() == Kind::Null; }
    [[nodiscard]] bool isMissing() const { return kind() == Kind::Missing; }
    /// Null or missing.
    [[nodiscard]] bool isNullish() const { return isNull() || isMissing(); }
    [[nodiscard]] bool isBool() const { return kind() == Kind::Bool; }
    [[nodiscard]] bool isNumber() const { return kind() == Kind::Number; }
    [[nodiscard]] bool isText() const { return kind() == Kind::Text; }
    [[nodiscard]] bool isList() const { return kind() == Kind::List; }
    [[nodiscard]] bool isObject() const { return kind() == Kind::Object; }
    [[nodiscard]] bool isRecord() const { return kind() == Kind::Record; }
    [[nodiscard]] bool isFunction() const { return kind() == Kind::Function; }
    [[nodiscard]] bool isBytes() const { return kind() == Kind::Bytes; }

    // Unchecked accessors: the caller has checked the kind. They throw
    // std::bad_variant_access otherwise.
    [[nodiscard]] bool asBool() const { return std::get<bool>(v_); }
    [[nodiscard]] double asNumber() const { return std::get<double>(v_); }
    [[nodiscard]] const std::string& asText() const { return std::get<std::string>(v_); }
    [[nodiscard]] const std::shared_ptr<List>& asList() const { return std::get<std::shared_ptr<List>>(v_); }
    [[nodiscard]] const std::shared_ptr<Object>& asObject() const { return std::get<std::shared_ptr<Object>>(v_); }
    [[nodiscard]] const std::shared_ptr<Record>& asRecord() const { return std::get<std::shared_ptr<Record>>(v_); }
    [[nodiscard]] const std::shared_ptr<NativeFunction>& asFunction() const {
        return std::get<std::shared_ptr<NativeFunction>>(v_);
    }
    [[nodiscard]] const std::shared_ptr<ByteArray>& asBytes() const { return std::get<std::shared_ptr<ByteArray>>(v_); }

    /// The record as type R, or null when this is not a record of that type.
    template <class R>
    [[nodiscard]] std::shared_ptr<R> recordAs() const {
        return isRecord() ? std::dynamic_pointer_cast<R>(asRecord()) : nullptr;
    }

    /// Property read on a plain object: the value under `key`, missing for
    /// anything else or an absent key.
    [[nodiscard]] const Value& operator[](std::string_view key) const;
    /// Item read on a list: missing outside the range or for non-lists.
    [[nodiscard]] const Value& at(std::size_t index) const;

    /// False for null, missing, false, 0, NaN and the empty text; true for
    /// everything else (the script rule for conditions).
    [[nodiscard]] bool truthy() const;

    /// Calls a function value; calling anything else returns missing.
    Value call(const std::vector<Value>& args = {}) const;

    /// Identity: same kind and, for shared kinds, the same object; for plain
    /// kinds equal contents (NaN is not the same as itself).
    [[nodiscard]] bool same(const Value& other) const;

    /// Structural equality, used by tests and the JSON round trip: plain
    /// kinds by value, lists and objects element by element, shared
    /// records/functions by identity.
    [[nodiscard]] bool deepEquals(const Value& other) const;

    /// A short debug form for traces and test failures: texts quoted, lists
    /// as [a,b], objects as {key:value}, within `limits`; a form cut short
    /// ends in "…". Its cost is bounded by the limits, not by the value.
    [[nodiscard]] std::string debugString(const DebugLimits& limits = {}) const;

private:
    std::variant<std::nullptr_t, Missing, bool, double, std::string, std::shared_ptr<List>,
                 std::shared_ptr<Object>, std::shared_ptr<Record>, std::shared_ptr<NativeFunction>,
                 std::shared_ptr<ByteArray>>
        v_{nullptr};
};

// Defined here, where Value is complete (clang instantiates them eagerly).
inline std::size_t Object::size() const { return entries_.size(); }
inline bool Object::empty() const { return entries_.empty(); }

/// The shortest decimal text that reads back as `d`, without a point or
/// trailing zeros when whole: 5, 0.1, -2.5, 1e+21, NaN, Infinity, -Infinity.
std::string numberToText(double d);

/// The longest start of `text` of at most `maxBytes` bytes that does not cut
/// a UTF-8 sequence in two.
std::string_view clipUtf8(std::string_view text, std::size_t maxBytes);

/// Deepest nesting of lists and objects parseJson accepts, so that hostile
/// text reports an error instead of exhausting the stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

/// Parses strict JSON text (a leading byte-order mark is skipped). Objects
/// keep their key order; a repeated key keeps its first place and its last
/// value. Numbers become reals (integers have no -0). Throws
/// std::runtime_error with the place and cause on bad input.
Value parseJson(std::string_view text);
/// Like parseJson, but answers `fallback` instead of throwing.
Value parseJsonOr(std::string_view text, Value fallback);
/// Like parseJson, but answers nothing for bad input or for lists and objects
/// nested deeper than `maxDepth`.
std::optional<Value> tryParseJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);
/// JSON text of a value; missing and functions become null, records their
/// type name, bytes a list of numbers. `indent` < 0 writes one line.
std::string toJson(const Value& v, int indent = -1);

}  // namespace rt
