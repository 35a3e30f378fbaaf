// The JSON reader against nlohmann's ordered reader followed by a plain
// conversion: both must accept the same texts and build the same values.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "runtime/Value.hpp"

using rt::Value;

namespace {

using ojson = nlohmann::ordered_json;

Value reference(const ojson& j) {
    switch (j.type()) {
        case ojson::value_t::boolean:
            return Value(j.get<bool>());
        case ojson::value_t::number_integer:
            return Value(static_cast<double>(j.get<std::int64_t>()));
        case ojson::value_t::number_unsigned:
            return Value(static_cast<double>(j.get<std::uint64_t>()));
        case ojson::value_t::number_float:
            return Value(j.get<double>());
        case ojson::value_t::string:
            return Value(j.get<std::string>());
        case ojson::value_t::array: {
            Value l = Value::list();
            for (const auto& e : j) l.asList()->items.push_back(reference(e));
            return l;
        }
        case ojson::value_t::object: {
            Value o = Value::object();
            for (auto it = j.begin(); it != j.end(); ++it) o.asObject()->set(it.key(), reference(it.value()));
            return o;
        }
        default:
            return Value();
    }
}

// deepEquals does not tell 0 from -0; this does.
bool sameSigns(const Value& a, const Value& b) {
    if (a.isNumber()) return std::signbit(a.asNumber()) == std::signbit(b.asNumber());
    if (a.isList()) {
        for (std::size_t i = 0; i < a.asList()->items.size(); ++i)
            if (!sameSigns(a.asList()->items[i], b.asList()->items[i])) return false;
    }
    if (a.isObject()) {
        for (std::size_t i = 0; i < a.asObject()->size(); ++i)
            if (!sameSigns(a.asObject()->entries()[i].second, b.asObject()->entries()[i].second))
                return false;
    }
    return true;
}

}  // namespace

TEST(JsonReader, MatchesTheReferenceReaderOnGoodAndBadTexts) {
    const std::string cases[] = {
        // values of every kind, blanks, order and repeated keys
        R"({"satisfaction":5,"score":10})",
        R"( { "b" : 1 , "a" : [ ] , "c" : { } } )",
        "\t\r\n[1,2]\n",
        R"({"k":1,"j":2,"k":3})",
        R"([true,false,null,"",{"x":[[[]]]}])",
        "\xEF\xBB\xBF[1]",
        "\"top\"",
        "7",
        // numbers
        "0",
        "-0",
        "-0.0",
        "0e0",
        "-0e1",
        "1.5",
        "-2.25e-3",
        "1E+2",
        "1e400",
        "-1e400",
        "1e-400",
        "9007199254740993",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        "0.1",
        "2.2250738585072014e-308",
        "1.7976931348623157e308",
        "1.8e308",
        std::string(400, '9'),
        // texts: escapes, \u, surrogate pairs, raw UTF-8
        R"("a\"b\\c\/d\be\ff\ng\rh\ti")",
        R"("\u0041\u00e7\u011F\u20AC")",
        R"("\uD83D\uDE00")",
        R"("\u0000")",
        "\"Ma\xC4\x9F"
        "aza\"",
        "\"\xE2\x82\xAC\xF0\x9F\x98\x80\"",
        "\"\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF\"",
        // malformed
        "",
        " ",
        "{nope",
        "[1,",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "]",
        "nul",
        "tru",
        "falsey",
        "01",
        "-",
        "+1",
        ".5",
        "1.",
        "1e",
        "1e+",
        "0x10",
        "NaN",
        "Infinity",
        "[1]x",
        "{} {}",
        "'a'",
        "\"open",
        "\"a\nb\"",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\u12G4\"",
        R"("\uD800")",
        R"("\uD800x")",
        R"("\uD800\u0041")",
        R"("\uDC00")",
        "\"\x80\"",
        "\"\xC0\xAF\"",
        "\"\xC3\"",
        "\"\xE0\x80\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xF0\x80\x80\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xFF\"",
        std::string("[1]\0", 4),
        std::string("[1] \0x", 6),
        std::string("[1\0]", 4),
        std::string("\0", 1),
        std::string("\"a\0b\"", 5),
        "/* c */ 1",
        "[1] // c",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE("text: " + text);
        const ojson j = ojson::parse(text.begin(), text.end(), nullptr, false);
        const Value fallback = Value("fallback");
        const Value ours = rt::parseJsonOr(text, fallback);
        if (j.is_discarded()) {
            EXPECT_TRUE(ours.same(fallback)) << ours.debugString();
            EXPECT_THROW(rt::parseJson(text), std::runtime_error);
            continue;
        }
        const Value expected = reference(j);
        ASSERT_FALSE(ours.same(fallback));
        EXPECT_TRUE(ours.deepEquals(expected)) << ours.debugString() << " vs " << expected.debugString();
        EXPECT_TRUE(sameSigns(ours, expected));
        EXPECT_TRUE(rt::parseJson(text).deepEquals(expected));
    }
}

TEST(JsonReader, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(rt::parseJson(nested(rt::kMaxJsonDepth, '[', ']')).isList());
    EXPECT_THROW(rt::parseJson(nested(rt::kMaxJsonDepth + 1, '[', ']')), std::runtime_error);
    EXPECT_THROW(rt::parseJson(std::string(100000, '[')), std::runtime_error);

    std::string objects;
    for (std::size_t i = 0; i < rt::kMaxJsonDepth + 1; ++i) objects += "{\"a\":";
    objects += "1" + std::string(rt::kMaxJsonDepth + 1, '}');
    EXPECT_TRUE(rt::parseJsonOr(objects, Value::missing()).isMissing());
}

TEST(JsonReader, ErrorsSayWhereTheTextWentWrong) {
    try {
        rt::parseJson(R"({"a":[1,2,}])");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("offset 10"), std::string::npos) << e.what();
    }
}
