#include "data/db/engine/Values.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace korvelo::db {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal grammar: [sign] (digits [. digits*] | . digits) [(e|E) [sign] digits].
bool isDecimal(std::string_view s) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < n && isDigit(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == n;
}

}  // namespace

double readNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const std::string_view t = text.substr(b, e - b);
    if (t.empty()) return 0.0;
    // Whole numbers of up to 15 digits, most of the content's values, are
    // exact as they are summed up.
    if (t.size() <= 16) {
        std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
        if (i < t.size()) {
            std::int64_t n = 0;
            std::size_t j = i;
            while (j < t.size() && isDigit(t[j])) n = n * 10 + (t[j++] - '0');
            if (j == t.size() && j - i <= 15)
                return t[0] == '-' ? -static_cast<double>(n) : static_cast<double>(n);
        }
    }
    if (!isDecimal(t)) return kNaN;
    // The grammar is checked, so from_chars reads exactly this text as a
    // decimal (it takes no leading plus sign).
    const bool negative = t[0] == '-';
    const std::string_view digits = (t[0] == '+' || negative) ? t.substr(1) : t;
    double d = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as a decimal reading does.
        d = std::strtod(std::string(digits).c_str(), nullptr);
    }
    return negative ? -d : d;
}

double readNumber(const char* text) {
    // Digits with at most one point, and a leading minus at most: up to 15
    // digits they make an exact integer, and one division by an exact power
    // of ten rounds it as a decimal reading does. Anything else takes the
    // whole grammar.
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (*text == '\0') return 0.0;
    const bool negative = *text == '-';
    const char* p = text + (negative ? 1 : 0);
    std::uint64_t n = 0;  // wraps harmlessly past 15 digits, which are not used
    const auto digitsFrom = [&p, &n] {
        const char* start = p;
        for (unsigned digit; (digit = static_cast<unsigned char>(*p) - '0') < 10; ++p) n = n * 10 + digit;
        return p - start;
    };
    std::ptrdiff_t count = digitsFrom(), decimals = 0;
    if (*p == '.') {
        ++p;
        decimals = digitsFrom();
        count += decimals;
    }
    if (*p != '\0' || count == 0 || count > 15) return readNumber(std::string_view(text));
    // (Up to 15 digits fit a signed whole number. Most are whole numbers,
    // which need no division.)
    const auto whole = static_cast<double>(static_cast<std::int64_t>(n));
    const double d = decimals == 0 ? whole : whole / kTens[decimals];
    return negative ? -d : d;
}

double toNumber(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Number:
            return v.asNumber();
        case Value::Kind::Bool:
            return v.asBool() ? 1.0 : 0.0;
        case Value::Kind::Text:
            return readNumber(v.asText());
        case Value::Kind::Null:
            return 0.0;
        default:
            return kNaN;
    }
}

std::int32_t toInt32(double d) {
    // (What fits needs no wrapping: the content's whole numbers.)
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<std::int32_t>(d);
    if (!std::isfinite(d)) return 0;
    const double t = std::trunc(d);
    const double m = std::fmod(t, 4294967296.0);
    auto u = static_cast<std::uint32_t>(static_cast<std::int64_t>(m < 0 ? m + 4294967296.0 : m));
    return static_cast<std::int32_t>(u);
}

bool truthy(const Value& v) {
    return v.truthy();
}

bool strictEquals(const Value& a, const Value& b) {
    return a.same(b);
}

bool looseEqualsNumber(double n, const Value& b) {
    switch (b.kind()) {
        case Value::Kind::Number:
            return n == b.asNumber();
        case Value::Kind::Text:
            return n == readNumber(b.asText());
        case Value::Kind::Bool:
            return n == (b.asBool() ? 1.0 : 0.0);
        default:
            return false;
    }
}

bool looseEqualsText(std::string_view text, const Value& b) {
    switch (b.kind()) {
        case Value::Kind::Text:
            return text == b.asText();
        case Value::Kind::Number:
            return readNumber(text) == b.asNumber();
        case Value::Kind::Bool:
            return readNumber(text) == (b.asBool() ? 1.0 : 0.0);
        default:
            return false;
    }
}

bool looseEqualsBool(bool flag, const Value& b) {
    if (b.isBool()) return flag == b.asBool();
    return looseEqualsNumber(flag ? 1.0 : 0.0, b);
}

bool looseEquals(const Value& a, const Value& b) {
    switch (a.kind()) {
        case Value::Kind::Null:
        case Value::Kind::Missing:
            return b.isNullish();
        case Value::Kind::Number:
            return looseEqualsNumber(a.asNumber(), b);
        case Value::Kind::Text:
            return looseEqualsText(a.asText(), b);
        case Value::Kind::Bool:
            return looseEqualsBool(a.asBool(), b);
        default:
            return a.same(b);
    }
}

bool naturalLess(const Value& a, const Value& b) {
    if (a.isText() && b.isText()) return a.asText() < b.asText();
    auto orderable = [](const Value& v) { return v.isNumber() || v.isText() || v.isBool() || v.isNull(); };
    if (!orderable(a) || !orderable(b)) return false;
    return toNumber(a) < toNumber(b);
}

bool hasOwnEntries(const Value& v) {
    if (v.isObject()) return v.asObject() && !v.asObject()->empty();
    if (v.isList()) return v.asList() && !v.asList()->items.empty();
    return false;
}

std::string textOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Missing:
            return "undefined";
        case Value::Kind::Bool:
            return v.asBool() ? "true" : "false";
        case Value::Kind::Number:
            return rt::numberToText(v.asNumber());
        case Value::Kind::Text:
            return v.asText();
        default:
            return v.debugString();
    }
}

}  // namespace korvelo::db
