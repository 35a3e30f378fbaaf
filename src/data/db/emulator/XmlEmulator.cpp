#include "data/db/emulator/XmlEmulator.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "data/db/engine/Errors.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/engine/TypedList.hpp"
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

void applyChild(Value& target, DataRecord* record, const std::string& member, const Value& child) {
    if (record) {
        const FieldInfo* f = record->recordType().field(member);
        if (!f) return;  // no such member: dropped
        const Value current = f->readable() ? f->read(*record) : Value::missing();
        if (current.isList()) {
            appendItems(*current.asList(), child);
            return;
        }
        if (!f->writable())
            throw TypeError("TypeError: " + std::string(record->typeName()) + "." + member +
                            " cannot be written");
        f->write(*record, child);
        return;
    }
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

void applyAttribute(DataRecord& record, const FieldInfo& f, const char* value) {
    const std::string_view text = value;
    try {
        // The Boolean rule follows the member's value at this moment, so a
        // member of any value that holds a Boolean takes it too.
        if (f.type == FieldType::Any && f.readable() && f.read(record).isBool())
            f.write(record, Value(detail::booleanWord(text)));
        else
            (void)f.writeText(record, text);  // a refused value is skipped like a failed one
    } catch (const std::exception&) {
        // An attribute that cannot be applied is skipped without a message.
    }
}

// `name` (no NUL inside) equals the C string `c`, without measuring `c`.
bool sameName(const std::string& name, const char* c) {
    const char* s = name.c_str();
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n; ++i)
        if (s[i] != c[i]) return false;  // stops at the end of a shorter `c`
    return c[n] == '\0';
}

// Converts elements, remembering what it looked up: the rows of a file repeat
// their element name and, mostly, their attributes in the same order, so the
// record type of a name and the field of the n-th attribute are each found
// once and afterwards only confirmed by a comparison of names.
class Reader {
  public:
    Value convert(const pugi::xml_node& element, std::size_t depth);

  private:
    struct Kind {
        std::string name;  // the element's full name
        const RecordType* type = nullptr;
        bool array = false;
    };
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

    const Kind& kindOf(const pugi::xml_node& element);
    Layout& layoutOf(const RecordType& type);
    void applyAttributes(const pugi::xml_node& element, DataRecord& record);

    std::vector<Kind> kinds_;
    std::size_t lastKind_ = 0;
    std::vector<Layout> layouts_;
    std::size_t lastLayout_ = 0;
};

const Reader::Kind& Reader::kindOf(const pugi::xml_node& element) {
    const char* name = element.name();
    if (lastKind_ < kinds_.size() && sameName(kinds_[lastKind_].name, name)) return kinds_[lastKind_];
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (sameName(kinds_[i].name, name)) {
            lastKind_ = i;
            return kinds_[i];
        }
    }
    // getClass: a registered record type, else a list or a plain object.
    Kind k;
    k.name = name;
    const std::string_view local = localName(element);
    k.type = DataBase::dataClass(local);
    k.array = !k.type && isArray(local);
    lastKind_ = kinds_.size();
    kinds_.push_back(std::move(k));
    return kinds_.back();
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
    layouts_.push_back(Layout{&type, {}});
    return layouts_.back();
}

void Reader::applyAttributes(const pugi::xml_node& element, DataRecord& record) {
    const RecordType& type = record.recordType();
    Layout& layout = layoutOf(type);
    std::size_t n = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute(), ++n) {
        const char* name = a.name();
        const bool known = n < layout.slots.size() && sameName(layout.slots[n].name, name);
        if (!known) {
            if (n == layout.slots.size()) layout.slots.emplace_back();
            Slot& slot = layout.slots[n];
            slot.name = name;
            const FieldInfo* f = type.field(slot.name);
            slot.field = f && f->writable() ? f : nullptr;
        }
        if (const FieldInfo* f = layout.slots[n].field) applyAttribute(record, *f, a.value());
    }
}

Value Reader::convert(const pugi::xml_node& element, std::size_t depth) {
    if (depth > XmlEmulator::kMaxDepth)
        throw DataError("XML element <" + std::string(element.name()) + "> is nested too deeply");

    Value target;
    std::shared_ptr<DataRecord> record;
    {
        const Kind& kind = kindOf(element);  // (the reference does not outlive the next lookup)
        if (kind.type) {
            record = kind.type->create();
            target = Value(std::shared_ptr<rt::Record>(record));
        } else if (kind.array) {
            target = Value(typedList());
        } else {
            target = Value::object();
        }
    }

    bool sawNode = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type type = child.type();
        if (!counts(child, type)) continue;
        sawNode = true;
        if (type != pugi::node_element) return Value(std::string_view(child.value()));
        const Value converted = convert(child, depth + 1);
        applyChild(target, record.get(), memberName(localName(child)), converted);
    }

    if (!element.first_attribute()) {
        if (!sawNode) return Value("");
        return target;
    }
    if (record) {
        applyAttributes(element, *record);
    } else if (target.isObject()) {
        auto& obj = *target.asObject();
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
            obj.set(a.name(), Value(std::string_view(a.value())));
    }  // a list has nowhere to keep a named text
    return target;
}

}  // namespace

Value XmlEmulator::convertObject(const pugi::xml_node& element) {
    return Reader().convert(element, 0);
}

Value XmlEmulator::convertArray(const std::vector<pugi::xml_node>& nodes) {
    auto out = typedList();
    out->items.reserve(nodes.size());
    Reader reader;
    for (const auto& n : nodes) {
        if (isText(n))
            out->items.emplace_back(std::string_view(n.value()));
        else
            out->items.push_back(reader.convert(n, 0));
    }
    return Value(out);
}

std::vector<pugi::xml_node> XmlEmulator::childNodes(const pugi::xml_node& element) {
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (counts(child)) out.push_back(child);
    return out;
}

}  // namespace korvelo::db
