#include "runtime/Value.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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

// Where the reader builds lists and objects: the items and members of every
// list and object being read stand on these stacks, an inner one's above the
// outer one's, until its closing bracket moves them into a vector of their
// exact number. The stacks keep their room from one text to the next (one set
// per thread), so that reading allocates little more than what the value keeps.
struct JsonScratch {
    // A member read and not yet placed. Its key is the view of where it
    // stands in the input, or of its characters in `keys` when it had an
    // escape; the object's own key is made from it where it is kept.
    struct Member {
        template <class V>
        Member(std::string_view k, V&& v) : key(k), value(std::forward<V>(v)) {}
        std::string_view key;
        Value value;
    };

    std::vector<Value> items;
    std::vector<Member> members;
    // Keys that had an escape, written out. Each has a place of its own, so
    // the members' views of them stay put as more are added.
    std::vector<std::unique_ptr<std::string>> keys;
    // The characters of the text being read once it has an escape.
    std::string text;

    // Room a stack keeps after a text; a larger one is given back.
    static constexpr std::size_t kKeptRoom = 1024;

    // Empties the stacks and gives back room beyond what they keep.
    void release() {
        items.clear();
        members.clear();
        keys.clear();
        if (items.capacity() > kKeptRoom) std::vector<Value>().swap(items);
        if (members.capacity() > kKeptRoom) std::vector<Member>().swap(members);
        if (text.capacity() > kKeptRoom * 16) std::string().swap(text);
    }
};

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
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth),
          scratch_(threadScratch()) {}

    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;
    // Whatever a refused text left on the stacks goes with the reader.
    ~JsonReader() { scratch_.release(); }

    /// Reads the whole text into `out`; false (and `out` left empty) when
    /// the text is refused.
    bool read(std::optional<Value>& out) {
        if (end_ - p_ >= 3 && static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        skipBlanks();
        if (!value(0, [&out](auto&& v) { out.emplace(std::forward<decltype(v)>(v)); })) return false;
        skipBlanks();
        // A NUL byte ends the text, as it ends a C string.
        if (p_ != end_ && *p_ != '\0') {
            out.reset();
            return fail("unexpected text after the value");
        }
        return true;
    }

    [[nodiscard]] std::string message() const {
        return "JSON parse error at offset " + std::to_string(errorAt_ - begin_) + ": " + error_;
    }

private:
    // Nothing a reader calls reads JSON, so one scratch per thread serves
    // every reader.
    static JsonScratch& threadScratch() {
        thread_local JsonScratch scratch;
        return scratch;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    std::size_t maxDepth_;
    JsonScratch& scratch_;
    const char* errorAt_ = nullptr;
    const char* error_ = "";

    bool fail(const char* what) {
        errorAt_ = p_;
        error_ = what;
        return false;
    }

    // Scanning loops step a local copy of p_, which can stay in a register.
    void skipBlanks() {
        const char* p = p_;
        while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        p_ = p;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return fail("invalid literal");
        p_ += word.size();
        return true;
    }

    // One value, handed to `put` as what a Value is made of (a list, an
    // object, a text, a Boolean, null or a number), so that it is made where
    // it is kept.
    template <class Put>
    bool value(std::size_t depth, Put&& put) {
        if (p_ == end_) return fail("unexpected end of text");
        switch (*p_) {
            case '{': {
                std::shared_ptr<Object> o;
                if (!object(o, depth)) return false;
                put(std::move(o));
                return true;
            }
            case '[': {
                std::shared_ptr<List> l;
                if (!list(l, depth)) return false;
                put(std::move(l));
                return true;
            }
            case '"': {
                std::string_view s;
                if (!string(s, scratch_.text)) return false;
                put(s);
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                put(true);
                return true;
            case 'f':
                if (!literal("false")) return false;
                put(false);
                return true;
            case 'n':
                if (!literal("null")) return false;
                put(nullptr);
                return true;
            default: {
                double d = 0;
                if (!number(d)) return false;
                put(d);
                return true;
            }
        }
    }

    // Moves the top of a stack, from `base` on, into `into`, made to measure.
    template <class T>
    static void take(std::vector<T>& stack, std::size_t base, std::vector<T>& into) {
        const auto from = stack.begin() + static_cast<std::ptrdiff_t>(base);
        into.assign(std::make_move_iterator(from), std::make_move_iterator(stack.end()));
        stack.erase(from, stack.end());
    }

    bool object(std::shared_ptr<Object>& out, std::size_t depth) {
        if (depth >= maxDepth_) return fail("nested too deeply");
        ++p_;  // '{'
        auto& members = scratch_.members;
        auto& keys = scratch_.keys;
        const std::size_t base = members.size();
        const std::size_t keysBase = keys.size();
        skipBlanks();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            out = std::make_shared<Object>();
            return true;
        }
        for (;;) {
            if (p_ == end_ || *p_ != '"') return fail("expected a key");
            std::string_view key;
            if (!string(key, scratch_.text)) return false;
            // A key written out into the scratch text is kept apart: the
            // texts read after it use that text again.
            if (key.data() == scratch_.text.data()) key = *keys.emplace_back(std::make_unique<std::string>(key));
            skipBlanks();
            if (p_ == end_ || *p_ != ':') return fail("expected ':'");
            ++p_;
            skipBlanks();
            // A repeated key keeps its first place and takes the last value.
            const std::size_t count = members.size();
            std::size_t place = base;
            while (place != count && members[place].key != key) ++place;
            const bool repeated = place != count;
            // The member is made once its value is read: an inner list or
            // object stands on the stacks while it is read.
            const bool read = value(depth + 1, [&](auto&& v) {
                if (repeated)
                    members[place].value = Value(std::forward<decltype(v)>(v));
                else
                    members.emplace_back(key, std::forward<decltype(v)>(v));
            });
            if (!read) return false;
            skipBlanks();
            if (p_ == end_) return fail("unexpected end of text in an object");
            if (*p_ == ',') {
                ++p_;
                skipBlanks();
                continue;
            }
            if (*p_ != '}') return fail("expected ',' or '}'");
            ++p_;
            out = std::make_shared<Object>();
            auto& entries = out->entries();
            entries.reserve(members.size() - base);
            for (auto m = members.begin() + static_cast<std::ptrdiff_t>(base); m != members.end(); ++m)
                entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(m->key),
                                     std::forward_as_tuple(std::move(m->value)));
            members.erase(members.begin() + static_cast<std::ptrdiff_t>(base), members.end());
            if (keys.size() != keysBase) keys.resize(keysBase);
            return true;
        }
    }

    bool list(std::shared_ptr<List>& out, std::size_t depth) {
        if (depth >= maxDepth_) return fail("nested too deeply");
        ++p_;  // '['
        auto& items = scratch_.items;
        const std::size_t base = items.size();
        skipBlanks();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            out = std::make_shared<List>();
            return true;
        }
        for (;;) {
            if (!value(depth + 1, [&items](auto&& v) { items.emplace_back(std::forward<decltype(v)>(v)); }))
                return false;
            skipBlanks();
            if (p_ == end_) return fail("unexpected end of text in a list");
            if (*p_ == ',') {
                ++p_;
                skipBlanks();
                continue;
            }
            if (*p_ != ']') return fail("expected ',' or ']'");
            ++p_;
            out = std::make_shared<List>();
            take(items, base, out->items);
            return true;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipDigits() {
        const char* p = p_;
        while (p != end_ && isDigit(*p)) ++p;
        p_ = p;
    }

    static bool continuesNumber(char c) { return isDigit(c) || c == '.' || c == 'e' || c == 'E'; }

    // Integers of up to 15 digits, most of what JSON carries, are exact as
    // their digits are summed up (and have no -0); any other number is read
    // in full. Inlined where values are read, so that they cost no call.
    [[gnu::always_inline]] bool number(double& out) {
        const char* p = p_;
        const bool negative = p != end_ && *p == '-';
        if (negative) ++p;
        const char* digits = p;
        std::int64_t n = 0;
        for (; p != end_ && isDigit(*p) && p - digits < 15; ++p) n = n * 10 + (*p - '0');
        const bool integer =
            p != digits && (*digits != '0' || p - digits == 1) && (p == end_ || !continuesNumber(*p));
        if (!integer) return fullNumber(out);
        p_ = p;
        out = static_cast<double>(negative ? -n : n);
        return true;
    }

    // Any number, by the grammar in full, and the refusals. Kept out of line
    // so that the short path stays short.
    [[gnu::noinline]] bool fullNumber(double& out) {
        const char* start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !isDigit(*p_)) return fail("invalid literal");
        if (*p_ == '0')
            ++p_;
        else
            skipDigits();
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("expected a digit after '.'");
            skipDigits();
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !isDigit(*p_)) return fail("expected a digit in the exponent");
            skipDigits();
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
        out = d;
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

    // Where the run of plain text from `p` ends: the end of the text or the
    // first byte kEndsRun names. Eight bytes are looked at together.
    [[nodiscard]] const char* plainRunEnd(const char* p) const {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        // Sets the high bit of a zero byte. Past the first one the borrow can
        // set it for other bytes too, but never before it.
        const auto zeroBytes = [](std::uint64_t w) { return (w - kOnes) & ~w; };
        while (end_ - p >= 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, 8);
            // Quotes, backslashes, bytes below 0x20 and from 0x80 up.
            const std::uint64_t ends =
                zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) | (w - kOnes * 0x20) | w;
            if ((ends & kHigh) != 0) {
                // The lowest bits are the first byte's where words are read
                // little-end first.
                if constexpr (std::endian::native == std::endian::little)
                    return p + std::countr_zero(ends & kHigh) / 8;
                break;
            }
            p += 8;
        }
        while (p != end_ && !kEndsRun[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }

    // A quoted text; p_ is on the opening quote. `out` is the text as it
    // stands in the input, or, once it has an escape, its characters as
    // written into `decoded`.
    bool string(std::string_view& out, std::string& decoded) {
        const char* start = ++p_;
        p_ = plainRunEnd(p_);
        // Most texts are plain: no escapes, no characters beyond ASCII.
        if (p_ != end_ && *p_ == '"') {
            out = std::string_view(start, static_cast<std::size_t>(p_ - start));
            ++p_;
            return true;
        }
        return fullString(start, out, decoded);
    }

    // The rest of the text from `start`, whose plain start up to p_ has been
    // read: escapes, multi-byte characters and the refusals. Kept out of
    // line so that the short path stays short.
    [[gnu::noinline]] bool fullString(const char* start, std::string_view& out, std::string& decoded) {
        bool escaped = false;
        for (;;) {
            const char* run = p_;
            p_ = plainRunEnd(p_);
            if (escaped) decoded.append(run, p_);
            if (p_ == end_) return fail("unterminated text");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = escaped ? std::string_view(decoded) : std::string_view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return true;
            }
            if (c < 0x20) return fail("control character in a text");
            if (c >= 0x80) {
                const std::size_t n = utf8Length();
                if (n == 0) return fail("ill-formed UTF-8 in a text");
                if (escaped) decoded.append(p_, n);
                p_ += n;
                continue;
            }
            // A backslash escape: from here on the text is written out.
            if (!escaped) {
                decoded.assign(start, p_);
                escaped = true;
            }
            ++p_;
            if (p_ == end_) return fail("unterminated text");
            switch (*p_++) {
                case '"': decoded += '"'; break;
                case '\\': decoded += '\\'; break;
                case '/': decoded += '/'; break;
                case 'b': decoded += '\b'; break;
                case 'f': decoded += '\f'; break;
                case 'n': decoded += '\n'; break;
                case 'r': decoded += '\r'; break;
                case 't': decoded += '\t'; break;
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
                    appendUtf8(decoded, cp);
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
    std::optional<Value> out;
    if (!reader.read(out)) throw std::runtime_error(reader.message());
    return std::move(*out);
}

Value parseJsonOr(std::string_view text, Value fallback) {
    JsonReader reader(text);
    std::optional<Value> out;
    if (!reader.read(out)) return fallback;
    return std::move(*out);
}

std::optional<Value> tryParseJson(std::string_view text, std::size_t maxDepth) {
    JsonReader reader(text, maxDepth);
    std::optional<Value> out;
    reader.read(out);
    return out;
}

std::string toJson(const Value& v, int indent) {
    return toJsonTree(v, 0).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace rt
