#pragma once
// Record types and their field lists.
//
// Every row of a data file and every element of a layout file is a record: a
// class derived from DataRecord whose record type (a RecordType) knows how to
// make a blank record with its defaults and lists its fields, own and
// inherited. Each field has a type, a read of its current value, a write
// through its setter (which may reshape the value or fail) and a raw write
// that stores the value as given. The reader, the table queries and the deep
// copy all go through these lists, so a record class only declares its
// members and its field table:
//
//     const RecordType& PlaceHolderData::schema() {
//         static const RecordType t = RecordType::of<PlaceHolderData>("PlaceHolderData", {
//             field("placeHolderId", &PlaceHolderData::placeHolderId),
//             field("x", &PlaceHolderData::x, halved),
//             computed<PlaceHolderData>("shapes", FieldType::List, &PlaceHolderData::shapes),
//         });
//         return t;
//     }

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/db/engine/Errors.hpp"
#include "data/db/engine/RecordArena.hpp"
#include "data/db/engine/TypedList.hpp"
#include "data/db/engine/Values.hpp"
#include "runtime/Value.hpp"

namespace korvelo::db {

enum class FieldType : std::uint8_t { Real, Int, Text, Bool, Any, Record, List };

/// An attribute's text as the reader hands it to a setter. A setter's
/// reshape that also takes one (besides the converted value) reads the text
/// where it stands, so no Value is made of it first: the JSON-valued fields
/// parse their attribute this way.
struct AttributeText {
    const char* text;
};

class DataRecord;

struct FieldInfo {
    std::string name;
    FieldType type = FieldType::Any;
    /// For a record field the record type it holds; for a list the item type.
    std::string elementType;
    /// Current value; empty for a write-only field.
    std::function<Value(const DataRecord&)> read;
    /// Write through the setter, converting to the field's type; may throw.
    /// Empty for a read-only (computed) field.
    std::function<void(DataRecord&, const Value&)> write;
    /// Store a value of the field's type as it is, bypassing the setter.
    std::function<void(DataRecord&, const Value&)> rawWrite;
    /// Write an attribute's text through the setter: the reader's path, which
    /// builds no Value for numbers, Booleans and texts. A member of any value
    /// that holds a Boolean at that moment takes the Boolean words. False
    /// when the value is refused (the member keeps its value): by the setter,
    /// or because a record or list member takes no text.
    std::function<bool(DataRecord&, const char* text)> writeText;
    /// Loose equality of the current value with `v`; allocation-free for
    /// the single-value field types.
    std::function<bool(const DataRecord&, const Value&)> looseMatch;
    /// A field can be left out of deep copies; no record type does so.
    bool serialised = true;

    [[nodiscard]] bool readable() const { return static_cast<bool>(read); }
    [[nodiscard]] bool writable() const { return static_cast<bool>(write); }
};

class RecordType {
  public:
    using Factory = std::shared_ptr<DataRecord> (*)();
    using ArenaFactory = std::shared_ptr<DataRecord> (*)(RecordArena&);

    RecordType(std::string name, const RecordType* base, Factory factory, ArenaFactory arenaFactory,
               std::vector<FieldInfo> own);
    RecordType(const RecordType&) = delete;
    RecordType& operator=(const RecordType&) = delete;

    /// The record type of class R, derived from R's base record type when R
    /// has one (R::Base), with R's own fields after the inherited ones.
    template <class R>
    static RecordType of(std::string name, std::vector<FieldInfo> own);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const RecordType* base() const { return base_; }
    /// A new blank record with its defaults.
    [[nodiscard]] std::shared_ptr<DataRecord> create() const { return factory_(); }
    /// The same, made in an arena (the reader's way to make a file's rows).
    [[nodiscard]] std::shared_ptr<DataRecord> create(RecordArena& arena) const { return arenaFactory_(arena); }
    /// Inherited fields first (in the base's order), then own ones; an own
    /// field named like an inherited one takes its place.
    [[nodiscard]] const std::vector<FieldInfo>& fields() const { return fields_; }
    [[nodiscard]] const FieldInfo* field(std::string_view name) const;
    /// The same lookup, trying position `hint` first and leaving it on the
    /// field after the one found: attributes mostly come in field order, so a
    /// reader walking them finds each field at the first try.
    [[nodiscard]] const FieldInfo* field(std::string_view name, std::size_t& hint) const;
    /// This type or one of its bases is named `typeName`.
    [[nodiscard]] bool isA(std::string_view typeName) const;
    [[nodiscard]] bool isA(const RecordType& t) const { return isA(t.name()); }

  private:
    std::string name_;
    const RecordType* base_;
    Factory factory_;
    ArenaFactory arenaFactory_;
    std::vector<FieldInfo> fields_;
    std::map<std::string, std::size_t, std::less<>> byName_;
};

/// Base of every record class.
class DataRecord : public rt::Record {
  public:
    [[nodiscard]] virtual const RecordType& recordType() const = 0;
    [[nodiscard]] std::string_view typeName() const override { return recordType().name(); }

    /// The field's current value; missing when the type has no readable
    /// field of that name.
    [[nodiscard]] Value get(std::string_view name) const;
    /// Writes through the field's setter. Throws TypeError when the type has
    /// no writable field of that name or the setter refuses the value.
    void set(std::string_view name, const Value& v);
};

/// Marker base: records derive from RecordOf<Self> or RecordOf<Self, Base>.
struct NoBaseRecord {};

template <class Self, class BaseRecord = DataRecord>
class RecordOf : public BaseRecord {
  public:
    using Base = std::conditional_t<std::is_same_v<BaseRecord, DataRecord>, NoBaseRecord, BaseRecord>;
    [[nodiscard]] const RecordType& recordType() const override { return Self::schema(); }
};

// ---- field builders ---------------------------------------------------------

namespace detail {

template <class M>
struct IsRecordPtr : std::false_type {};
template <class X>
struct IsRecordPtr<std::shared_ptr<X>> : std::bool_constant<std::is_base_of_v<DataRecord, X>> {
    using Element = X;
};

template <class M>
constexpr FieldType fieldTypeOf() {
    if constexpr (std::is_same_v<M, double>)
        return FieldType::Real;
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return FieldType::Int;
    else if constexpr (std::is_same_v<M, std::string>)
        return FieldType::Text;
    else if constexpr (std::is_same_v<M, bool>)
        return FieldType::Bool;
    else if constexpr (std::is_same_v<M, Value>)
        return FieldType::Any;
    else if constexpr (std::is_same_v<M, std::shared_ptr<rt::List>>)
        return FieldType::List;
    else {
        static_assert(IsRecordPtr<M>::value, "unsupported field member type");
        return FieldType::Record;
    }
}

[[noreturn]] void refuse(const Value& v, std::string_view field, std::string_view expected);
/// The Boolean words of the data files: "true", "TRUE", "Y", or a text that
/// reads as the number 1.
bool booleanWord(std::string_view text);
bool recordIsA(const Value& v, std::string_view typeName);

template <class M>
Value toValue(const M& m) {
    if constexpr (std::is_same_v<M, std::int32_t>)
        return Value(static_cast<double>(m));
    else if constexpr (IsRecordPtr<M>::value) {
        if (!m) return Value();
        return Value(std::static_pointer_cast<rt::Record>(m));
    } else if constexpr (std::is_same_v<M, std::shared_ptr<rt::List>>) {
        if (!m) return Value();
        return Value(m);
    } else
        return Value(m);
}

/// What a write keeps of its field, for conversions and messages.
struct FieldLabel {
    std::string name;
    std::string elementType;
};

/// Converts a value to the member type, or refuses it with a TypeError.
template <class M>
M fromValue(const Value& v, const FieldLabel& f) {
    if constexpr (std::is_same_v<M, double>) {
        if (v.isList() || v.isObject() || v.isRecord() || v.isFunction() || v.isBytes())
            refuse(v, f.name, "a number");
        return toNumber(v);
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        if (v.isList() || v.isObject() || v.isRecord() || v.isFunction() || v.isBytes())
            refuse(v, f.name, "an integer");
        return toInt32(toNumber(v));
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (v.isText()) return v.asText();
        if (v.isNumber() || v.isBool()) return textOf(v);
        if (v.isNullish()) return std::string();
        refuse(v, f.name, "a text");
    } else if constexpr (std::is_same_v<M, bool>) {
        if (v.isBool()) return v.asBool();
        if (v.isText()) return booleanWord(v.asText());
        if (v.isNumber() || v.isNullish()) return truthy(v);
        refuse(v, f.name, "a Boolean");
    } else if constexpr (std::is_same_v<M, Value>) {
        return v;
    } else if constexpr (std::is_same_v<M, std::shared_ptr<rt::List>>) {
        if (!v.isList()) refuse(v, f.name, "a list");
        auto out = typedList(f.elementType);
        for (const auto& item : v.asList()->items) pushChecked(*out, item);
        return out;
    } else {
        using X = typename IsRecordPtr<M>::Element;
        if (v.isNullish()) return nullptr;
        if (!recordIsA(v, f.elementType)) refuse(v, f.name, f.elementType);
        return std::dynamic_pointer_cast<X>(v.asRecord());
    }
}

/// An attribute's text as a member of type M (numbers, Booleans, texts and
/// values; record and list members take no text).
template <class M>
M fromText(const char* text) {
    if constexpr (std::is_same_v<M, double>)
        return readNumber(text);
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return toInt32(readNumber(text));
    else if constexpr (std::is_same_v<M, std::string>)
        return std::string(text);
    else if constexpr (std::is_same_v<M, bool>)
        return booleanWord(text);
    else
        return Value(text);
}

template <class M>
bool looseMatch(const M& m, const Value& c) {
    if constexpr (std::is_same_v<M, double>)
        return looseEqualsNumber(m, c);
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return looseEqualsNumber(static_cast<double>(m), c);
    else if constexpr (std::is_same_v<M, std::string>)
        return looseEqualsText(m, c);
    else if constexpr (std::is_same_v<M, bool>)
        return looseEqualsBool(m, c);
    else
        return looseEquals(toValue(m), c);
}

template <class M>
std::string elementTypeOf() {
    if constexpr (IsRecordPtr<M>::value)
        return IsRecordPtr<M>::Element::schema().name();
    else
        return {};
}

/// A getter's result as a value; an empty record or list pointer is null.
template <class T>
Value resultValue(T&& v) {
    using D = std::remove_cvref_t<T>;
    if constexpr (IsRecordPtr<D>::value || std::is_same_v<D, std::shared_ptr<rt::List>>)
        return toValue(v);
    else
        return Value(std::forward<T>(v));
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

/// Runs the setter's reshape and stores its result. A reshape that answers
/// an empty optional refuses the value: nothing is stored and the answer is
/// false. (Refusing without an exception keeps the reader fast on the many
/// empty JSON attributes of the content.)
template <class M, class Out>
bool keep(M& member, Out reshaped) {
    if constexpr (IsOptional<Out>::value) {
        if (!reshaped) return false;
        member = std::move(*reshaped);
    } else {
        member = std::move(reshaped);
    }
    return true;
}

template <class M, class Reshape>
bool store(M& member, M converted, const Reshape& reshape) {
    return keep(member, reshape(std::move(converted)));
}

struct Identity {
    template <class T>
    T operator()(T v) const {
        return v;
    }
};

}  // namespace detail

/// A stored member. `reshape` is the setter's conversion: given the value
/// already converted to the member's type, it returns what is stored; it
/// refuses the value (the member then keeps its value) by answering an
/// empty optional or by throwing.
template <class R, class M, class Reshape = detail::Identity>
FieldInfo field(std::string name, M R::*member, Reshape reshape = {}, std::string elementType = {}) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = detail::fieldTypeOf<M>();
    f.elementType = elementType.empty() ? detail::elementTypeOf<M>() : std::move(elementType);
    f.read = [member](const DataRecord& r) { return detail::toValue(static_cast<const R&>(r).*member); };
    // The write closures keep the field's name and element type for messages
    // and typed lists.
    const detail::FieldLabel info{f.name, f.elementType};
    f.write = [member, reshape, info](DataRecord& r, const Value& v) {
        if (!detail::store(static_cast<R&>(r).*member, detail::fromValue<M>(v, info), reshape))
            detail::refuse(v, info.name, "the value its setter accepts");
    };
    f.rawWrite = [member, info](DataRecord& r, const Value& v) {
        static_cast<R&>(r).*member = detail::fromValue<M>(v, info);
    };
    if constexpr (detail::fieldTypeOf<M>() == FieldType::Record ||
                  detail::fieldTypeOf<M>() == FieldType::List) {
        f.writeText = [](DataRecord&, const char*) { return false; };
    } else {
        f.writeText = [member, reshape](DataRecord& r, const char* text) {
            M& m = static_cast<R&>(r).*member;
            if constexpr (std::is_same_v<M, Value>) {
                if (m.isBool()) return detail::store(m, Value(detail::booleanWord(text)), reshape);
            }
            if constexpr (std::is_same_v<M, std::string> && std::is_same_v<Reshape, detail::Identity>) {
                m.clear();  // then into the member's own buffer (append is leaner than assign)
                m.append(text);
                return true;
            } else if constexpr (!std::is_same_v<Reshape, detail::Identity> &&
                                 std::is_invocable_v<const Reshape&, AttributeText>) {
                return detail::keep(m, reshape(AttributeText{text}));
            } else {
                return detail::store(m, detail::fromText<M>(text), reshape);
            }
        };
    }
    f.looseMatch = [member](const DataRecord& r, const Value& c) {
        return detail::looseMatch(static_cast<const R&>(r).*member, c);
    };
    return f;
}

/// A typed-list member holding records of `elementType` (or derived types).
template <class R>
FieldInfo listField(std::string name, std::shared_ptr<rt::List> R::*member, std::string elementType) {
    return field(std::move(name), member, detail::Identity{}, std::move(elementType));
}

/// A read-only property computed from the record (the join getters).
template <class R, class Get>
FieldInfo computed(std::string name, FieldType type, Get get) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = type;
    f.read = [get](const DataRecord& r) -> Value {
        return detail::resultValue(std::invoke(get, static_cast<const R&>(r)));
    };
    f.looseMatch = [get](const DataRecord& r, const Value& c) {
        return looseEquals(detail::resultValue(std::invoke(get, static_cast<const R&>(r))), c);
    };
    return f;
}

template <class R>
RecordType RecordType::of(std::string name, std::vector<FieldInfo> own) {
    const RecordType* base = nullptr;
    if constexpr (!std::is_same_v<typename R::Base, NoBaseRecord>) base = &R::Base::schema();
    return RecordType(
        std::move(name), base, +[]() -> std::shared_ptr<DataRecord> { return std::make_shared<R>(); },
        +[](RecordArena& arena) -> std::shared_ptr<DataRecord> { return arena.make<R>(); }, std::move(own));
}

}  // namespace korvelo::db
