/*
 * Builds the field table of each record type and answers reads, writes and type questions by name
 * from it. The constructor copies the base's finished table and merges the type's own fields into
 * it, so a field lookup needs no walk up the bases; only isA follows them. A record's get and set
 * find the field here and leave conversion and storing to its closures, which come back to this
 * code for Boolean words, list checks and refusals.
 */
#include "data/db/engine/Record.hpp"

#include "data/db/engine/TypedList.hpp"

namespace korvelo::db {

namespace {

std::string describe(const rt::Value& v) {
    // Records must answer before the switch, which has no case for them and would call them bytes.
    if (v.isRecord()) return std::string(v.asRecord()->typeName());
    switch (v.kind()) {
        case rt::Value::Kind::Null:
            return "null";
        case rt::Value::Kind::Missing:
            return "missing";
        case rt::Value::Kind::Bool:
            return "a Boolean";
        case rt::Value::Kind::Number:
            return "a number";
        case rt::Value::Kind::Text:
            return "a text";
        case rt::Value::Kind::List:
            return "a list";
        case rt::Value::Kind::Object:
            return "a plain object";
        case rt::Value::Kind::Function:
            return "a function";
        default:
            return "bytes";
    }
}

}  // namespace

RecordType::RecordType(std::string name, const RecordType* base, Factory factory, ArenaFactory arenaFactory,
                       std::vector<FieldInfo> own)
    : name_(std::move(name)), base_(base), factory_(factory), arenaFactory_(arenaFactory) {
    if (base_) fields_ = base_->fields_;
    for (auto& f : own) {
        std::size_t at = fields_.size();
        // An own field named like an earlier one takes over its position: a base with x, y and own
        // fields y, z give x, y, z, with the new y still at 1. A name repeated within the own
        // fields likewise keeps its last entry.
        for (std::size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].name == f.name) at = i;
        if (at == fields_.size())
            fields_.push_back(std::move(f));
        else
            fields_[at] = std::move(f);
    }
    // Positions are indexed only now that the list is final and its names are unique.
    for (std::size_t i = 0; i < fields_.size(); ++i) byName_.emplace(fields_[i].name, i);
}

const FieldInfo* RecordType::field(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &fields_[it->second];
}

const FieldInfo* RecordType::field(std::string_view name, std::size_t& hint) const {
    // With fields a, b, c and hint 0, finding a leaves 1; c then misses at 1, is found through the
    // map and leaves 3, which the bounds check must catch on the next call. An unknown name leaves
    // the hint alone, so a stray attribute does not lose the place.
    if (hint < fields_.size() && fields_[hint].name == name) return &fields_[hint++];
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    hint = it->second + 1;
    return &fields_[it->second];
}

bool RecordType::isA(std::string_view typeName) const {
    for (const RecordType* t = this; t; t = t->base_)
        if (t->name_ == typeName) return true;
    return false;
}

Value DataRecord::get(std::string_view name) const {
    const FieldInfo* f = recordType().field(name);
    if (!f || !f->readable()) return Value::missing();
    return f->read(*this);
}

void DataRecord::set(std::string_view name, const Value& v) {
    const FieldInfo* f = recordType().field(name);
    if (!f || !f->writable())
        throw TypeError("TypeError: " + std::string(typeName()) + " has no writable property " +
                        std::string(name));
    f->write(*this, v);
}

namespace detail {

void refuse(const Value& v, std::string_view field, std::string_view expected) {
    throw TypeError("TypeError: cannot write " + describe(v) + " into " + std::string(field) +
                    ", which takes " + std::string(expected));
}

bool booleanWord(std::string_view text) {
    // The words the files mostly write are answered at once; anything else
    // is true when it reads as the number 1.
    if (text == "FALSE" || text == "0" || text == "false" || text.empty()) return false;
    // Other spellings of one, such as "1.0" or " +1 ", are true; "2" is false, and so is "yes",
    // which reads as NaN.
    return text == "TRUE" || text == "1" || text == "true" || text == "Y" || readNumber(text) == 1.0;
}

bool recordIsA(const Value& v, std::string_view typeName) {
    return isOfType(v, typeName);
}

}  // namespace detail

// ---- typed lists ------------------------------------------------------------

std::shared_ptr<rt::List> typedList(std::string elementType) {
    auto l = std::make_shared<rt::List>();
    l->elementType = std::move(elementType);
    return l;
}

bool isOfType(const rt::Value& v, std::string_view typeName) {
    if (!v.isRecord() || !v.asRecord()) return false;
    const rt::Record& r = *v.asRecord();
    if (r.typeName() == typeName) return true;  // the common case, without a cast
    // A record outside DataRecord has no chain of bases to search, so only its exact type name
    // counts.
    if (auto* d = dynamic_cast<const DataRecord*>(&r)) return d->recordType().isA(typeName);
    return false;
}

bool accepts(const rt::List& list, const rt::Value& v) {
    // A typed list refuses null too, since null is no record.
    return list.elementType.empty() || isOfType(v, list.elementType);
}

void pushChecked(rt::List& list, rt::Value v) {
    // Checking before the append leaves the list unchanged on refusal.
    if (!accepts(list, v))
        throw TypeError("TypeError: a list of " + list.elementType + " cannot take " + describe(v));
    list.items.push_back(std::move(v));
}

}  // namespace korvelo::db
