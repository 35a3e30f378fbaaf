#include "data/db/emulator/XmlEmulator.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/engine/Errors.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/engine/TypedList.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"

namespace korvelo::db {

using rt::Value;

namespace {

bool isBlankText(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    return true;
}

bool isTextType(pugi::xml_node_type t) {
    return t == pugi::node_pcdata || t == pugi::node_cdata;
}

bool isText(const pugi::xml_node& n) {
    return isTextType(n.type());
}

// The nodes that count: elements and texts that are not only blanks.
bool counts(const pugi::xml_node& n, pugi::xml_node_type t) {
    if (t == pugi::node_element) return true;
    return isTextType(t) && !isBlankText(n.value());
}
bool counts(const pugi::xml_node& n) {
    return counts(n, n.type());
}

std::string_view localName(const pugi::xml_node& n) {
    std::string_view name = n.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// isArray: the five element names that become lists.
bool isArray(std::string_view name) {
    return name == "assets" || name == "containers" || name == "layers" || name == "cells" ||
           name == "columns";
}

std::string memberName(std::string_view elementName) {
    std::string m(elementName);
    if (!m.empty() && m[0] >= 'A' && m[0] <= 'Z') m[0] = static_cast<char>(m[0] - 'A' + 'a');
    return m;
}

// Appends the items of a converted child to a list member: a list gives its
// items, a plain object its values, anything else none.
void appendItems(rt::List& target, const Value& child) {
    if (child.isList()) {
        const auto items = child.asList()->items;  // the child may be the target itself
        for (const auto& item : items) pushChecked(target, item);
    } else if (child.isObject()) {
        for (const auto& e : child.asObject()->entries()) pushChecked(target, e.second);
    }
}

// A converted child into a record's member `f` (null: the record has no
// member of that name, and the child is dropped).
void applyChild(DataRecord& record, const FieldInfo* f, const std::string& member, const Value& child) {
    if (!f) return;
    if (f->type == FieldType::List || f->type == FieldType::Any) {
        const Value current = f->readable() ? f->read(record) : Value::missing();
        if (current.isList()) {
            appendItems(*current.asList(), child);
            return;
        }
    }
    if (!f->writable())
        throw TypeError("TypeError: " + std::string(record.typeName()) + "." + member + " cannot be written");
    f->write(record, child);
}

// A converted child into a list (appended) or a plain object (under its
// member name; a list member takes its items).
void applyChild(Value& target, const std::string& member, const Value& child) {
    if (target.isList()) {
        target.asList()->items.push_back(child);
        return;
    }
    auto& obj = *target.asObject();
    if (obj.has(member)) {
        const Value current = obj.get(member);
        if (current.isList()) {
            appendItems(*current.asList(), child);
            return;
        }
    }
    obj.set(member, child);
}

// What a text becomes in its field when that is not what it says, for a
// content check: empty when it reads as written.
std::string misreading(FieldType type, bool booleanWords, std::string_view text) {
    if (type == FieldType::Real || type == FieldType::Int) {
        if (text == "null") return {};  // the files' word for "not set"
        const double d = readNumber(text);
        if (std::isnan(d))
            return type == FieldType::Real ? "is no number: it reads NaN" : "is no number: it reads 0";
        const double whole = std::trunc(d);
        if (type == FieldType::Int && !(whole >= -2147483648.0 && whole <= 2147483647.0))
            return "does not fit a 32-bit whole number: it reads " + std::to_string(toInt32(d));
    }
    if (booleanWords && !detail::booleanWord(text) && text != "false" && text != "FALSE" && text != "N" &&
        readNumber(text) != 0)
        return "is no Boolean word: it reads false";  // "True", "yes", "y", "2"
    return {};
}

// `name` (no NUL inside) equals the C string `c`.
bool sameName(const std::string& name, const char* c) {
    return std::strcmp(name.c_str(), c) == 0;
}

// Converts elements, remembering what it looked up: the rows of a file repeat
// their element name and, mostly, their attributes in the same order, so the
// record type of a name and the field of the n-th attribute are each found
// once and afterwards only confirmed by a comparison of names.
class Reader {
  public:
    explicit Reader(ReadNotes* notes) : notes_(notes) {}
    Value convert(const pugi::xml_node& element, std::size_t depth) {
        return convert(element, kindOf(element), depth);
    }

  private:
    struct Kind {
        std::string name;    // the element's full name
        std::string member;  // the member it goes to: its local name, first letter in lower case
        const RecordType* type = nullptr;
        bool array = false;
        std::size_t next = kNone;  // the kind met after this one last time
        // The member it went to in each record type met so far (null: none).
        std::vector<std::pair<const RecordType*, const FieldInfo*>> fields;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The field the n-th attribute of a record type went to last time; null
    // when the type has no writable field of that name.
    struct Slot {
        std::string name;
        const FieldInfo* field = nullptr;
    };
    struct Layout {
        const RecordType* type = nullptr;
        std::vector<Slot> slots;
    };

    /// The same, for an element whose kind was looked up already.
    Value convert(const pugi::xml_node& element, std::size_t kind, std::size_t depth);
    Value convertRecord(const pugi::xml_node& element, const RecordType& type, std::size_t depth);
    /// Converts the child elements in order, handing each to
    /// `take(kind, child, converted)`, until a child text ends the element:
    /// answers that text (an empty node when none does).
    template <class Take>
    pugi::xml_node eachChild(const pugi::xml_node& element, std::size_t depth, Take&& take);
    std::size_t kindOf(const pugi::xml_node& element);
    const FieldInfo* memberField(std::size_t kind, const RecordType& type);
    Layout& layoutOf(const RecordType& type);
    void applyAttributes(const pugi::xml_node& element, pugi::xml_attribute first, const RecordType& type,
                         DataRecord& record);
    static void remember(std::vector<Slot>& slots, std::size_t n, const RecordType& type, const char* name);
    void applyAttributeNoted(const pugi::xml_node& element, DataRecord& record, const FieldInfo& f,
                             const pugi::xml_attribute& a);
    void note(const pugi::xml_node& element, const RecordType* type, std::string name, std::string message);
    void noteTextEnding(const pugi::xml_node& element, const RecordType* type, bool hadChildren);
    void noteChild(const pugi::xml_node& child, const RecordType& type, const FieldInfo* f,
                   const Value& converted);

    ReadNotes* notes_;
    RecordArena arena_;  // where this read's records are made

    std::vector<Kind> kinds_;
    std::size_t lastKind_ = 0;
    std::vector<Layout> layouts_;
    std::size_t lastLayout_ = 0;
};

std::size_t Reader::kindOf(const pugi::xml_node& element) {
    const char* name = element.name();
    // Elements mostly come in the order they came before: a row after a row,
    // a level's parameters one after the other, the same nesting in every
    // layout. So the kind of the last element and the one that followed it
    // last time are tried first.
    std::size_t found = kNone;
    if (lastKind_ < kinds_.size()) {
        const Kind& last = kinds_[lastKind_];
        if (sameName(last.name, name)) return lastKind_;
        if (last.next != kNone && sameName(kinds_[last.next].name, name)) found = last.next;
    }
    if (found == kNone) {
        // (Names of another length are passed over without reading them.)
        const std::string_view wanted(name);
        for (std::size_t i = 0; found == kNone && i < kinds_.size(); ++i)
            if (kinds_[i].name == wanted) found = i;
    }
    if (found == kNone) {
        // getClass: a registered record type, else a list or a plain object.
        Kind k;
        k.name = name;
        const std::string_view local = localName(element);
        k.member = memberName(local);
        k.type = DataBase::dataClass(local);
        k.array = !k.type && isArray(local);
        found = kinds_.size();
        kinds_.push_back(std::move(k));
    }
    if (lastKind_ < kinds_.size()) kinds_[lastKind_].next = found;
    lastKind_ = found;
    return found;
}

const FieldInfo* Reader::memberField(std::size_t kind, const RecordType& type) {
    auto& fields = kinds_[kind].fields;
    for (const auto& [t, f] : fields)
        if (t == &type) return f;
    const FieldInfo* f = type.field(kinds_[kind].member);
    fields.emplace_back(&type, f);
    return f;
}

Reader::Layout& Reader::layoutOf(const RecordType& type) {
    if (lastLayout_ < layouts_.size() && layouts_[lastLayout_].type == &type) return layouts_[lastLayout_];
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        if (layouts_[i].type == &type) {
            lastLayout_ = i;
            return layouts_[i];
        }
    }
    lastLayout_ = layouts_.size();
    Layout& layout = layouts_.emplace_back(Layout{&type, {}});
    layout.slots.reserve(type.fields().size());  // (rows mostly set every field)
    return layout;
}

void Reader::note(const pugi::xml_node& element, const RecordType* type, std::string name,
                  std::string message) {
    notes_->push_back(
        ReadNote{element, type ? type->name() : std::string(), std::move(name), std::move(message)});
}

void applyAttribute(DataRecord& record, const FieldInfo& f, const char* text) {
    try {
        (void)f.writeText(record, text);  // a refused value is skipped like a failed one
    } catch (const std::exception&) {
        // An attribute that cannot be applied is skipped without a message.
    }
}

// The same, telling what it passes over.
void Reader::applyAttributeNoted(const pugi::xml_node& element, DataRecord& record, const FieldInfo& f,
                                 const pugi::xml_attribute& a) {
    const char* text = a.value();
    auto skipped = [&](const std::string& why) {
        note(element, &record.recordType(), a.name(),
             "attribute " + std::string(a.name()) + "=\"" + text + "\" " + why);
    };
    const bool booleanWords =
        f.type == FieldType::Bool || (f.type == FieldType::Any && f.read(record).isBool());
    if (std::string why = misreading(f.type, booleanWords, text); !why.empty()) skipped(why);
    try {
        // An empty text is how the files say "none" to a JSON field.
        if (!f.writeText(record, text) && *text) skipped("is refused by its field and skipped");
    } catch (const std::exception& e) {
        skipped(std::string("is skipped: ") + e.what());
    }
}

void Reader::applyAttributes(const pugi::xml_node& element, pugi::xml_attribute first, const RecordType& type,
                             DataRecord& record) {
    std::vector<Slot>& slots = layoutOf(type).slots;
    // The slots as they stand, taken again only when one is remembered (the
    // calls into the document would otherwise have them read anew for every
    // attribute).
    Slot* slot = slots.data();
    std::size_t known = slots.size();
    ReadNotes* const notes = notes_;
    std::size_t n = 0;
    for (pugi::xml_attribute a = first; a; a = a.next_attribute(), ++n) {
        const char* name = a.name();
        if (n == known || !sameName(slot[n].name, name)) {
            remember(slots, n, type, name);
            slot = slots.data();
            known = slots.size();
        }
        const FieldInfo* f = slot[n].field;
        if (!notes) {
            if (f) applyAttribute(record, *f, a.value());
        } else if (f) {
            applyAttributeNoted(element, record, *f, a);
        } else {
            note(
                element, &type, name,
                "attribute " + std::string(name) + " reaches no field of " + type.name() + " and is skipped");
        }
    }
}

void Reader::remember(std::vector<Slot>& slots, std::size_t n, const RecordType& type, const char* name) {
    if (n == slots.size()) slots.emplace_back();
    Slot& slot = slots[n];
    slot.name = name;
    const FieldInfo* f = type.field(slot.name);
    slot.field = f && f->writable() ? f : nullptr;
}

template <class Take>
pugi::xml_node Reader::eachChild(const pugi::xml_node& element, std::size_t depth, Take&& take) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type t = child.type();
        if (!counts(child, t)) continue;
        if (t != pugi::node_element) return child;
        const std::size_t childKind = kindOf(child);
        take(childKind, child, convert(child, childKind, depth + 1));
    }
    return {};
}

Value Reader::convert(const pugi::xml_node& element, std::size_t kindIndex, std::size_t depth) {
    if (depth > XmlEmulator::kMaxDepth)
        throw DataError("XML element <" + std::string(element.name()) + "> is nested too deeply");
    const Kind& kind = kinds_[kindIndex];
    if (kind.type) return convertRecord(element, *kind.type, depth);

    // The list or object is made when a child element or an attribute needs
    // it: an element that holds a text, or nothing, needs none.
    // (`kind` does not outlive the next lookup.)
    const bool array = kind.array;
    Value target;  // null until made
    auto make = [&] {
        if (target.isNull()) target = array ? Value(typedList()) : Value::object();
    };
    const pugi::xml_node text =
        eachChild(element, depth, [&](std::size_t childKind, const pugi::xml_node&, const Value& converted) {
            make();
            applyChild(target, kinds_[childKind].member, converted);
        });
    if (text) {
        if (notes_) noteTextEnding(element, nullptr, !target.isNull());
        return Value(std::string_view(text.value()));
    }

    const pugi::xml_attribute first = element.first_attribute();
    if (!first) return target.isNull() ? Value("") : std::move(target);
    make();
    if (target.isObject()) {
        auto& obj = *target.asObject();
        for (pugi::xml_attribute a = first; a; a = a.next_attribute())
            obj.set(a.name(), Value(std::string_view(a.value())));
    } else if (notes_) {
        note(element, nullptr, {},
             "attributes of <" + std::string(element.name()) + "> are not read: a list keeps no named texts");
    }
    return target;
}

// A record is made, like a list or object, only when a child element or an
// attribute needs it.
Value Reader::convertRecord(const pugi::xml_node& element, const RecordType& type, std::size_t depth) {
    std::shared_ptr<DataRecord> record;
    const pugi::xml_node text = eachChild(
        element, depth, [&](std::size_t childKind, const pugi::xml_node& child, const Value& converted) {
            if (!record) record = type.create(arena_);
            const FieldInfo* f = memberField(childKind, type);
            if (notes_) noteChild(child, type, f, converted);
            applyChild(*record, f, kinds_[childKind].member, converted);
        });
    if (text) {
        if (notes_) noteTextEnding(element, &type, record != nullptr);
        return Value(std::string_view(text.value()));
    }

    const pugi::xml_attribute first = element.first_attribute();
    if (!first) return record ? Value(std::move(record)) : Value("");
    if (!record) record = type.create(arena_);
    applyAttributes(element, first, type, *record);
    return Value(std::move(record));
}

void Reader::noteTextEnding(const pugi::xml_node& element, const RecordType* type, bool hadChildren) {
    const std::string name = element.name();
    if (element.first_attribute())
        note(element, type, {}, "attributes of <" + name + "> are not read: its text is its value");
    if (hadChildren) note(element, type, {}, "child elements of <" + name + "> before its text are not kept");
}

void Reader::noteChild(const pugi::xml_node& child, const RecordType& type, const FieldInfo* f,
                       const Value& converted) {
    if (!f) {
        note(child, &type, child.name(),
             "child <" + std::string(child.name()) + "> reaches no field of " + type.name() +
                 " and is dropped");
    } else if (converted.isText()) {
        if (std::string why = misreading(f->type, false, converted.asText()); !why.empty())
            note(child, &type, child.name(),
                 "<" + std::string(child.name()) + ">" + converted.asText() + "</" + child.name() + "> " +
                     why);
    }
}

// A node as an item of a list: a text as itself, an element converted.
Value item(Reader& reader, const pugi::xml_node& n) {
    return isText(n) ? Value(std::string_view(n.value())) : reader.convert(n, 0);
}

// How many children `element` has (a data file's thousand rows are reserved
// for at once).
std::size_t childCount(const pugi::xml_node& element) {
    std::size_t n = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) ++n;
    return n;
}

}  // namespace

Value XmlEmulator::convertObject(const pugi::xml_node& element, ReadNotes* notes) {
    return Reader(notes).convert(element, 0);
}

Value XmlEmulator::convertArray(const std::vector<pugi::xml_node>& nodes, ReadNotes* notes) {
    auto out = typedList();
    out->items.reserve(nodes.size());
    Reader reader(notes);
    for (const auto& n : nodes) out->items.push_back(item(reader, n));
    return Value(out);
}

Value XmlEmulator::convertChildren(const pugi::xml_node& element, ReadNotes* notes) {
    auto out = typedList();
    out->items.reserve(childCount(element));
    Reader reader(notes);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (counts(child)) out->items.push_back(item(reader, child));
    return Value(out);
}

std::vector<pugi::xml_node> XmlEmulator::childNodes(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> out;
    out.reserve(childCount(element));
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (counts(child)) out.push_back(child);
    return out;
}

}  // namespace korvelo::db
