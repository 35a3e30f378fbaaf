#include "runtime/Value.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rt {

namespace {
const Value kMissing = Value::missing();
}

Object::Object(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

const Value& Object::get(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return e.second;
    return kMissing;
}

void Object::set(std::string_view key, Value v) {
    for (auto& e : entries_) {
        if (e.first == key) {
            e.second = std::move(v);
            return;
        }
    }
    entries_.emplace_back(std::string(key), std::move(v));
}

bool Object::has(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return true;
    return false;
}

bool Object::erase(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

Value Value::object() { return Value(std::make_shared<Object>()); }
Value Value::object(std::initializer_list<Object::Entry> entries) {
    return Value(std::make_shared<Object>(entries));
}
Value Value::list() { return Value(std::make_shared<List>()); }
Value Value::list(std::initializer_list<Value> items) {
    auto l = std::make_shared<List>();
    l->items.assign(items.begin(), items.end());
    return Value(std::move(l));
}
Value Value::function(NativeFunction f) { return Value(std::make_shared<NativeFunction>(std::move(f))); }
Value Value::bytes(ByteArray b) { return Value(std::make_shared<ByteArray>(std::move(b))); }

const Value& Value::operator[](std::string_view key) const {
    if (!isObject() || !asObject()) return kMissing;
    return asObject()->get(key);
}

const Value& Value::at(std::size_t index) const {
    if (!isList() || !asList() || index >= asList()->items.size()) return kMissing;
    return asList()->items[index];
}

bool Value::truthy() const {
    switch (kind()) {
        case Kind::Null:
        case Kind::Missing: return false;
        case Kind::Bool: return asBool();
        case Kind::Number: return asNumber() != 0 && !std::isnan(asNumber());
        case Kind::Text: return !asText().empty();
        default: return true;
    }
}

Value Value::call(const std::vector<Value>& args) const {
    if (!isFunction() || !asFunction() || !*asFunction()) return missing();
    return (*asFunction())(args);
}

bool Value::same(const Value& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Null:
        case Kind::Missing: return true;
        case Kind::Bool: return asBool() == other.asBool();
        case Kind::Number: return asNumber() == other.asNumber();
        case Kind::Text: return asText() == other.asText();
        case Kind::List: return asList() == other.asList();
        case Kind::Object: return asObject() == other.asObject();
        case Kind::Record: return asRecord() == other.asRecord();
        case Kind::Function: return asFunction() == other.asFunction();
        case Kind::Bytes: return asBytes() == other.asBytes();
    }
    return false;
}

bool Value::deepEquals(const Value& other) const {
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Number: {
            double a = asNumber(), b = other.asNumber();
            return a == b || (std::isnan(a) && std::isnan(b));
        }
        case Kind::List: {
            const auto& a = asList();
            const auto& b = other.asList();
            if (a == b) return true;
            if (!a || !b || a->items.size() != b->items.size()) return false;
            for (std::size_t i = 0; i < a->items.size(); ++i)
                if (!a->items[i].deepEquals(b->items[i])) return false;
            return true;
        }
        case Kind::Object: {
            const auto& a = asObject();
            const auto& b = other.asObject();
            if (a == b) return true;
            if (!a || !b || a->size() != b->size() || a->className != b->className) return false;
            for (std::size_t i = 0; i < a->size(); ++i) {
                const auto& ea = a->entries()[i];
                const auto& eb = b->entries()[i];
                if (ea.first != eb.first || !ea.second.deepEquals(eb.second)) return false;
            }
            return true;
        }
        case Kind::Bytes: {
            const auto& a = asBytes();
            const auto& b = other.asBytes();
            return a == b || (a && b && *a == *b);
        }
        default: return same(other);
    }
}

std::string Value::debugString() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Missing: return "undefined";
        case Kind::Bool: return asBool() ? "true" : "false";
        case Kind::Number: return numberToText(asNumber());
        case Kind::Text: return '"' + asText() + '"';
        case Kind::Record: return asRecord() ? "[" + std::string(asRecord()->typeName()) + "]" : "[record null]";
        case Kind::Function: return "[function]";
        case Kind::Bytes: return "[bytes " + std::to_string(asBytes() ? asBytes()->size() : 0) + "]";
        case Kind::List: {
            std::string s = "[";
            if (asList()) {
                bool first = true;
                for (const auto& v : asList()->items) {
                    if (!first) s += ",";
                    first = false;
                    s += v.debugString();
                }
            }
            return s + "]";
        }
        case Kind::Object: {
            std::string s = "{";
            if (asObject()) {
                bool first = true;
                for (const auto& [k, v] : asObject()->entries()) {
                    if (!first) s += ",";
                    first = false;
                    s += k + ":" + v.debugString();
                }
            }
            return s + "}";
        }
    }
    return "?";
}

std::string numberToText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";  // also -0
    // Shortest round-trip digits in scientific form, then laid out the way
    // script engines print numbers: plain decimals for exponents in [-7, 21).
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto epos = sci.find('e');
    std::string mantissa = sci.substr(0, epos);
    int exponent = std::stoi(sci.substr(epos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    int k = static_cast<int>(digits.size());
    int n = exponent + 1;  // position of the decimal point relative to the digits
    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        int e = n - 1;
        std::string es = (e >= 0 ? "+" : "-") + std::to_string(std::abs(e));
        out = digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + es;
    }
    return negative ? "-" + out : out;
}

namespace {

using ojson = nlohmann::ordered_json;

Value fromJson(const ojson& j) {
    switch (j.type()) {
        case ojson::value_t::null: return Value();
        case ojson::value_t::boolean: return Value(j.get<bool>());
        case ojson::value_t::number_integer: return Value(static_cast<double>(j.get<std::int64_t>()));
        case ojson::value_t::number_unsigned: return Value(static_cast<double>(j.get<std::uint64_t>()));
        case ojson::value_t::number_float: return Value(j.get<double>());
        case ojson::value_t::string: return Value(j.get<std::string>());
        case ojson::value_t::array: {
            auto l = std::make_shared<List>();
            l->items.reserve(j.size());
            for (const auto& e : j) l->items.push_back(fromJson(e));
            return Value(std::move(l));
        }
        case ojson::value_t::object: {
            auto o = std::make_shared<Object>();
            for (auto it = j.begin(); it != j.end(); ++it) o->set(it.key(), fromJson(it.value()));
            return Value(std::move(o));
        }
        case ojson::value_t::binary: {
            const auto& b = j.get_binary();
            return Value::bytes(ByteArray(b.begin(), b.end()));
        }
        case ojson::value_t::discarded: break;
    }
    return Value();
}

ojson toJsonTree(const Value& v, int depth) {
    if (depth > 256) throw std::runtime_error("toJson: value nested too deeply");
    switch (v.kind()) {
        case Value::Kind::Null:
        case Value::Kind::Missing:
        case Value::Kind::Function: return nullptr;
        case Value::Kind::Bool: return v.asBool();
        case Value::Kind::Number: {
            double d = v.asNumber();
            if (!std::isfinite(d)) return nullptr;
            if (d == std::floor(d) && std::fabs(d) < 9.007199254740992e15) return static_cast<std::int64_t>(d);
            return d;
        }
        case Value::Kind::Text: return v.asText();
        case Value::Kind::Record:
            return v.asRecord() ? ojson(std::string(v.asRecord()->typeName())) : ojson(nullptr);
        case Value::Kind::Bytes: {
            ojson arr = ojson::array();
            if (v.asBytes())
                for (auto b : *v.asBytes()) arr.push_back(b);
            return arr;
        }
        case Value::Kind::List: {
            ojson arr = ojson::array();
            if (v.asList())
                for (const auto& e : v.asList()->items) arr.push_back(toJsonTree(e, depth + 1));
            return arr;
        }
        case Value::Kind::Object: {
            ojson obj = ojson::object();
            if (v.asObject())
                for (const auto& [k, e] : v.asObject()->entries()) obj[k] = toJsonTree(e, depth + 1);
            return obj;
        }
    }
    return nullptr;
}

}  // namespace

Value parseJson(std::string_view text) {
    try {
        return fromJson(ojson::parse(text.begin(), text.end()));
    } catch (const ojson::exception& e) {
        throw std::runtime_error(e.what());
    }
}

Value parseJsonOr(std::string_view text, Value fallback) {
    auto j = ojson::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fallback;
    return fromJson(j);
}

std::string toJson(const Value& v, int indent) {
    return toJsonTree(v, 0).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace rt
