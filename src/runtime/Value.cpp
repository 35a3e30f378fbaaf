#include "runtime/Value.hpp"

#include <array>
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

namespace {

constexpr std::string_view kEllipsis = "\u2026";

/// Writes a debug form until it is full; once full, every put is dropped,
/// so a walk over a huge value ends after a bounded number of steps.
class DebugWriter {
public:
    explicit DebugWriter(const DebugLimits& limits) : limits_(limits) {}

    void value(const Value& v, std::size_t depth) {
        if (full_) return;
        switch (v.kind()) {
            case Value::Kind::Null: put("null"); return;
            case Value::Kind::Missing: put("undefined"); return;
            case Value::Kind::Bool: put(v.asBool() ? "true" : "false"); return;
            case Value::Kind::Number: put(numberToText(v.asNumber())); return;
            case Value::Kind::Text:
                put("\"");
                put(v.asText());
                put("\"");
                return;
            case Value::Kind::Record:
                if (!v.asRecord()) {
                    put("[record null]");
                    return;
                }
                put("[");
                put(v.asRecord()->typeName());
                put("]");
                return;
            case Value::Kind::Function: put("[function]"); return;
            case Value::Kind::Bytes: put("[bytes " + std::to_string(v.asBytes() ? v.asBytes()->size() : 0) + "]"); return;
            case Value::Kind::List: {
                const auto& l = v.asList();
                if (l && !l->items.empty() && depth >= limits_.maxDepth) {
                    put("[\u2026]");
                    return;
                }
                put("[");
                if (l) {
                    for (std::size_t i = 0; i < l->items.size() && !full_; ++i) {
                        if (i > 0) put(",");
                        value(l->items[i], depth + 1);
                    }
                }
                put("]");
                return;
            }
            case Value::Kind::Object: {
                const auto& o = v.asObject();
                if (o && !o->empty() && depth >= limits_.maxDepth) {
                    put("{\u2026}");
                    return;
                }
                put("{");
                if (o) {
                    bool first = true;
                    for (const auto& [k, item] : o->entries()) {
                        if (full_) break;
                        if (!first) put(",");
                        first = false;
                        put(k);
                        put(":");
                        value(item, depth + 1);
                    }
                }
                put("}");
                return;
            }
        }
    }

    std::string take() {
        if (full_) out_ += kEllipsis;
        return std::move(out_);
    }

private:
    void put(std::string_view s) {
        if (full_) return;
        const std::size_t room = limits_.maxChars - out_.size();
        if (s.size() <= room) {
            out_ += s;
            return;
        }
        out_ += clipUtf8(s, room);
        full_ = true;
    }

    const DebugLimits& limits_;
    std::string out_;
    bool full_ = false;
};

}  // namespace

std::string Value::debugString(const DebugLimits& limits) const {
    DebugWriter w(limits);
    w.value(*this, 0);
    return w.take();
}

std::string_view clipUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t n = maxBytes;
    // Step back over continuation bytes to the start of the cut sequence.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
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

// A single-pass reader from JSON text straight to values. It accepts what a
// strict RFC 8259 reader accepts (and a leading UTF-8 byte-order mark):
// texts must be well-formed UTF-8, \u escapes of surrogates must come in
// pairs, numbers beyond the range of a real are refused, and integers read
// like any other number except that "-0" is 0.
// Errors are reported as a flag and a message, so parseJsonOr never pays for
// an exception.
class JsonReader {
public:
    explicit JsonReader(std::string_view text, std::size_t maxDepth = kMaxJsonDepth)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool read(Value& out) {
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        skipBlanks();
        if (!value(out, 0)) return false;
        skipBlanks();
        // A NUL byte ends the text, as it ends a C string.
        if (p_ != end_ && *p_ != '\0') return fail("unexpected text after the value");
        return true;
    }

    [[nodiscard]] std::string message() const {
        return "JSON parse error at offset " + std::to_string(errorAt_ - begin_) + ": " + error_;
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    std::size_t maxDepth_;
    const char* errorAt_ = nullptr;
    const char* error_ = "";

    bool fail(const char* what) {
        errorAt_ = p_;
        error_ = what;
        return false;
    }

    void skipBlanks() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return fail("invalid literal");
        p_ += word.size();
        return true;
    }

    bool value(Value& out, std::size_t depth) {
        if (p_ == end_) return fail("unexpected end of text");
        switch (*p_) {
            case '{': return object(out, depth);
            case '[': return list(out, depth);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                out = Value(true);
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = Value(false);
                return true;
            case 'n':
                if (!literal("null")) return false;
                out = Value();
                return true;
            default: return number(out);
        }
    }

    bool object(Value& out, std::size_t depth) {
        if (depth >= maxDepth_) return fail("nested too deeply");
        ++p_;  // '{'
        auto o = std::make_shared<Object>();
        skipBlanks();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            out = Value(std::move(o));
            return true;
        }
        auto& entries = o->entries();
        entries.reserve(4);
        for (;;) {
            if (p_ == end_ || *p_ != '"') return fail("expected a key");
            // Key and value are read where they are kept (nested values fill
            // objects and lists of their own, so `slot` stays put).
            Object::Entry& entry = entries.emplace_back();
            if (!string(entry.first)) return false;
            skipBlanks();
            if (p_ == end_ || *p_ != ':') return fail("expected ':'");
            ++p_;
            skipBlanks();
            // A repeated key keeps its first place and takes the last value.
            Value* slot = &entry.second;
            for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
                if (entries[i].first == entry.first) {
                    entries.pop_back();
                    slot = &entries[i].second;
                    break;
                }
            }
            if (!value(*slot, depth + 1)) return false;
            skipBlanks();
            if (p_ == end_) return fail("unexpected end of text in an object");
            if (*p_ == ',') {
                ++p_;
                skipBlanks();
                continue;
            }
            if (*p_ != '}') return fail("expected ',' or '}'");
            ++p_;
            out = Value(std::move(o));
            return true;
        }
    }

    bool list(Value& out, std::size_t depth) {
        if (depth >= maxDepth_) return fail("nested too deeply");
        ++p_;  // '['
        auto l = std::make_shared<List>();
        skipBlanks();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            out = Value(std::move(l));
            return true;
        }
        l->items.reserve(4);  // short lists, as the content's, grow no further
        for (;;) {
            Value& item = l->items.emplace_back();
            if (!value(item, depth + 1)) return false;
            skipBlanks();
            if (p_ == end_) return fail("unexpected end of text in a list");
            if (*p_ == ',') {
                ++p_;
                skipBlanks();
                continue;
            }
            if (*p_ != ']') return fail("expected ',' or ']'");
            ++p_;
            out = Value(std::move(l));
            return true;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number(Value& out) {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail("invalid literal");
        if (*p_ == '0')
            ++p_;
        else
            while (p_ != end_ && isDigit(*p_)) ++p_;
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("expected a digit after '.'");
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("expected a digit in the exponent");
            while (p_ != end_ && isDigit(*p_)) ++p_;
        }
        // Whole numbers of up to 15 digits, most of what JSON carries, are
        // exact as they are summed up (and have no -0).
        if (whole && p_ - start <= 15) {
            std::int64_t n = 0;
            for (const char* c = *start == '-' ? start + 1 : start; c != p_; ++c) n = n * 10 + (*c - '0');
            out = Value(static_cast<double>(*start == '-' ? -n : n));
            return true;
        }
        double d = 0;
        const auto r = std::from_chars(start, p_, d);
        if (r.ec == std::errc::result_out_of_range)
            d = std::strtod(std::string(start, p_).c_str(), nullptr);  // infinity or a tiny value
        else if (r.ec != std::errc() || r.ptr != p_)
            return fail("invalid number");
        if (!std::isfinite(d)) return fail("number out of range");
        // An integer is read as an integer first, and integers have no -0.
        if (whole && d == 0) d = 0;
        out = Value(d);
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Four hex digits after "\u"; p_ is on the first.
    bool hex4(unsigned& out) {
        if (end_ - p_ < 4) return fail("incomplete \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hexDigit(p_[i]);
            if (h < 0) return fail("invalid \\u escape");
            v = v * 16 + static_cast<unsigned>(h);
        }
        p_ += 4;
        out = v;
        return true;
    }

    static void appendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Length of the well-formed UTF-8 sequence at p_ (lead byte >= 0x80), or 0.
    [[nodiscard]] std::size_t utf8Length() const {
        const auto at = [this](std::ptrdiff_t i) {
            return p_ + i < end_ ? static_cast<unsigned char>(p_[i]) : 0u;
        };
        const auto in = [](unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
        const unsigned c = at(0);
        if (in(c, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = c == 0xED ? 0x9F : 0xBF;
            return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            const unsigned lo = c == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = c == 0xF4 ? 0x8F : 0xBF;
            return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    // The bytes a run of plain text stops at: the closing quote, an escape,
    // a control character and the first byte of a multi-byte character.
    static constexpr std::array<bool, 256> kEndsRun = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
        return t;
    }();

    // A quoted text; p_ is on the opening quote.
    bool string(std::string& out) {
        ++p_;
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && !kEndsRun[static_cast<unsigned char>(*p_)]) ++p_;
            out.append(run, p_);
            if (p_ == end_) return fail("unterminated text");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return fail("control character in a text");
            if (c >= 0x80) {
                const std::size_t n = utf8Length();
                if (n == 0) return fail("ill-formed UTF-8 in a text");
                out.append(p_, n);
                p_ += n;
                continue;
            }
            // A backslash escape.
            ++p_;
            if (p_ == end_) return fail("unterminated text");
            switch (*p_++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("low surrogate without a high one");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                            return fail("high surrogate without a low one");
                        p_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low > 0xDFFF) return fail("high surrogate without a low one");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: --p_; return fail("invalid escape");
            }
        }
    }
};

}  // namespace

Value parseJson(std::string_view text) {
    JsonReader reader(text);
    Value out;
    if (!reader.read(out)) throw std::runtime_error(reader.message());
    return out;
}

Value parseJsonOr(std::string_view text, Value fallback) {
    JsonReader reader(text);
    Value out;
    if (!reader.read(out)) return fallback;
    return out;
}

std::optional<Value> tryParseJson(std::string_view text, std::size_t maxDepth) {
    JsonReader reader(text, maxDepth);
    Value out;
    if (!reader.read(out)) return std::nullopt;
    return out;
}

std::string toJson(const Value& v, int indent) {
    return toJsonTree(v, 0).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace rt
