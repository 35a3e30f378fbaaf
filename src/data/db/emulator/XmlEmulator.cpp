#include "data/db/emulator/XmlEmulator.hpp"

#include <string>
#include <string_view>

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

Value convert(const pugi::xml_node& element, std::size_t depth);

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

void applyAttribute(Value& target, DataRecord* record, const pugi::xml_attribute& a, std::size_t& hint) {
    const std::string_view name = a.name();
    const std::string_view text = a.value();
    if (!record) {
        if (target.isObject()) target.asObject()->set(name, Value(text));
        return;  // a list has nowhere to keep a named text
    }
    const FieldInfo* f = record->recordType().field(name, hint);
    if (!f || !f->writable()) return;
    try {
        // The Boolean rule follows the member's value at this moment, so a
        // member of any value that holds a Boolean takes it too.
        if (f->type == FieldType::Any && f->readable() && f->read(*record).isBool())
            f->write(*record, Value(detail::booleanWord(text)));
        else
            (void)f->writeText(*record, text);  // a refused value is skipped like a failed one
    } catch (const std::exception&) {
        // An attribute that cannot be applied is skipped without a message.
    }
}

Value convert(const pugi::xml_node& element, std::size_t depth) {
    if (depth > XmlEmulator::kMaxDepth)
        throw DataError("XML element <" + std::string(element.name()) + "> is nested too deeply");

    // getClass: a registered record type, else a list or a plain object.
    Value target;
    std::shared_ptr<DataRecord> record;
    const std::string_view name = localName(element);
    if (const RecordType* type = DataBase::dataClass(name)) {
        record = type->create();
        target = Value(std::shared_ptr<rt::Record>(record));
    } else if (isArray(name)) {
        target = Value(typedList());
    } else {
        target = Value::object();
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

    bool sawAttribute = false;
    std::size_t hint = 0;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        sawAttribute = true;
        applyAttribute(target, record.get(), a, hint);
    }

    if (!sawNode && !sawAttribute) return Value("");
    return target;
}

}  // namespace

Value XmlEmulator::convertObject(const pugi::xml_node& element) {
    return convert(element, 0);
}

Value XmlEmulator::convertArray(const std::vector<pugi::xml_node>& nodes) {
    auto out = typedList();
    out->items.reserve(nodes.size());
    for (const auto& n : nodes) {
        if (isText(n))
            out->items.emplace_back(std::string_view(n.value()));
        else
            out->items.push_back(convertObject(n));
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
