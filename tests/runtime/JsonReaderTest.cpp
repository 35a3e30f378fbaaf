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

// Turns a tree of the reference library into a Value. Integers are cast to double, so
// 9007199254740993 becomes 9007199254740992 and our reader has to round alike. An integer zero
// loses its sign on the way: -0 gives 0, while -0.0, a float, keeps it.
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
            // ordered_json iterates in the order of insertion; the plain json type would hand over
            // the keys sorted.
            for (auto it = j.begin(); it != j.end(); ++it) o.asObject()->set(it.key(), reference(it.value()));
            return o;
        }
        default:
            return Value();
    }
}

// deepEquals does not tell 0 from -0; this does.
bool sameSigns(const Value& a, const Value& b) {
    // Both values must have the same shape, because b is indexed with the sizes of a.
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

// Our reader must accept what the reference accepts, build the same value
// and refuse what it refuses.
void expectAsTheReference(const std::string& text) {
    SCOPED_TRACE("text: " + text);
    // The false turns exceptions off, so a refused text gives a discarded value instead of a
    // throw.
    const ojson j = ojson::parse(text.begin(), text.end(), nullptr, false);
    // No text passed in here parses to this word, so getting it back means that our reader
    // refused.
    const Value fallback = Value("fallback");
    const Value ours = rt::parseJsonOr(text, fallback);
    if (j.is_discarded()) {
        EXPECT_TRUE(ours.same(fallback)) << ours.debugString();
        EXPECT_THROW(rt::parseJson(text), std::runtime_error);
        return;
    }
    const Value expected = reference(j);
    ASSERT_FALSE(ours.same(fallback));
    EXPECT_TRUE(ours.deepEquals(expected)) << ours.debugString() << " vs " << expected.debugString();
    EXPECT_TRUE(sameSigns(ours, expected));
    EXPECT_TRUE(rt::parseJson(text).deepEquals(expected));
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
        // nesting: members and items of inner values among the outer ones,
        // repeated keys in their own object only, members beyond a handful
        R"({"a":1,"b":{"a":2,"a":3},"a":4})",
        R"({"a":{"x":[1,2]},"b":2,"a":[3,{"y":4}]})",
        R"([[1,[2,3],4],{"x":[5,{"y":[6,[7]]}],"z":8},[],{},9])",
        R"({"A":1,"\u0041":2,"B":[1,2,3,4,5,6,7,8,9,10,11,12],"C":{"c1":1,"c2":2,"c3":3,"c4":4,"c5":5,"c6":6,"c7":7,"c8":8,"c9":9}})",
        R"({"optionsInterface":["text"],"dialogueInterface":["garment",{"garmentType":["shirt","sweatshirt"]}],"optionsInterface":null})",
        R"({"k\u0041":{"k\u0041":"v\n","w":"a text longer than a short one"},"x\"":"\u00e7ok uzun bir metin, \u0130stanbul \uD83D\uDE00 sonu"})",
        R"({"\u0041":1,"x":"\n","\u0041":2})",
        R"({"a\n":{"b\n":1},"c\n":{"d\n":[{"e\n":2}],"b\n":3},"a\n":4,"c\n":5})",
        "\"top\"",
        "7",
        // numbers
        "0",
        "-0",
        "[-0,0,-1,10,-10]",
        "123456789012345",
        "-123456789012345",
        "1234567890123456",
        "-1234567890123456",
        "999999999999999",
        "9999999999999999",
        "100000000000000000000",
        "-01",
        "00",
        "[0,01]",
        "1e5",
        "12.5e-1",
        "-",
        "-x",
        "[-]",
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
    for (const auto& text : cases) expectAsTheReference(text);
}

TEST(JsonReader, TextsMatchTheReferenceWhereverTheirSpecialBytesFall) {
    // Texts are looked at several bytes at a time: a quote, an escape, a
    // control character or a multi-byte character must be seen at every
    // place within those bytes, and in keys as in values.
    const std::string specials[] = {"\"", "\\n", "\\u00e7", "\x01", "\xC3\xA7", "\x80", "\xE2\x82\xAC", "\x7F"};
    // Some of these must be refused and some accepted: a bare quote ends the text early, \x01 and
    // a lone \x80 are not allowed, whereas \x7F may stand in a JSON text as it is.
    for (const auto& special : specials) {
        // With 0 to 17 letters before it, the special part starts at every place of a 16-byte
        // block and also falls into the next one.
        for (std::size_t before = 0; before <= 17; ++before) {
            const std::string text = std::string(before, 'a') + special + "bcdefghij";
            expectAsTheReference("\"" + text + "\"");
            expectAsTheReference("{\"" + text + "\":[\"" + text + "\"]}");
        }
    }
}

TEST(JsonReader, ATextCutShortIsRefusedThoughWhatFollowsWouldCloseIt) {
    // The reader must not look past the end of what it is given.
    const std::string whole = R"({"optionsInterface":"a text of more than a few words"})";
    const std::size_t keyCloses = whole.find("\":");
    // keyCloses is 18, so the text opens at 20, after the quote and the colon; the last two
    // characters of whole are the closing quote and the brace.
    const std::size_t textOpens = keyCloses + 2;
    const std::size_t textCloses = whole.size() - 2;
    for (std::size_t n = 2; n <= textCloses; ++n) {
        // Lengths 19 and 20 end outside a text and give another error than the one expected below.
        if (n > keyCloses && n <= textOpens) continue;  // cut between the key and the text
        SCOPED_TRACE(n);
        try {
            // The view shares the buffer of whole, so the closing quote really lies in memory
            // after the cut; a copied string would hide a reader that runs on.
            rt::parseJson(std::string_view(whole.data(), n));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "JSON parse error at offset " + std::to_string(n) + ": unterminated text");
        }
    }
}

// The limit itself is allowed and one level more is not. The third text is never closed and so is
// refused anyway; what counts is that it throws instead of running out of stack.
TEST(JsonReader, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(rt::parseJson(nested(rt::kMaxJsonDepth, '[', ']')).isList());
    EXPECT_THROW(rt::parseJson(nested(rt::kMaxJsonDepth + 1, '[', ']')), std::runtime_error);
    EXPECT_THROW(rt::parseJson(std::string(100000, '[')), std::runtime_error);

    std::string objects;
    // Objects count towards the same limit. The text is well formed apart from its depth, so the
    // fallback can come back for no other reason.
    for (std::size_t i = 0; i < rt::kMaxJsonDepth + 1; ++i) objects += "{\"a\":";
    objects += "1" + std::string(rt::kMaxJsonDepth + 1, '}');
    EXPECT_TRUE(rt::parseJsonOr(objects, Value::missing()).isMissing());
}

TEST(JsonReader, ErrorsSayWhereTheTextWentWrong) {
    try {
        rt::parseJson(R"({"a":[1,2,}])");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // Offsets count from 0: in {"a":[1,2,}] the brace at 10 stands where a value is due.
        EXPECT_NE(std::string(e.what()).find("offset 10"), std::string::npos) << e.what();
    }
}

TEST(JsonReader, EveryRefusalNamesItsCauseAndOffset) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::string cause;
    };
    const Case cases[] = {
        {"", 0, "unexpected end of text"},
        {"[1,", 3, "unexpected end of text"},
        {"{\"a\":", 5, "unexpected end of text"},
        {"[1]x", 3, "unexpected text after the value"},
        {"{} {}", 3, "unexpected text after the value"},
        {"nul", 0, "invalid literal"},
        {"[tru]", 1, "invalid literal"},
        {"-", 1, "invalid literal"},
        {"+1", 0, "invalid literal"},
        {std::string("\0", 1), 0, "invalid literal"},
        {"\xEF\xBB\xBF[1,]", 6, "invalid literal"},
        {"{1:2}", 1, "expected a key"},
        {"{\"a\":1,}", 7, "expected a key"},
        {"{\"a\" 1}", 5, "expected ':'"},
        {"{\"a\":1", 6, "unexpected end of text in an object"},
        {"{\"a\":{\"b\":[]} ]", 14, "expected ',' or '}'"},
        {"[1", 2, "unexpected end of text in a list"},
        {"[[1],{} 2]", 8, "expected ',' or ']'"},
        {std::string("[1\0]", 4), 2, "expected ',' or ']'"},
        {"1.", 2, "expected a digit after '.'"},
        {"[1.e5]", 3, "expected a digit after '.'"},
        {"1e+", 3, "expected a digit in the exponent"},
        {"[1e400]", 6, "number out of range"},
        {"-1e400", 6, "number out of range"},
        {"\"open", 5, "unterminated text"},
        {"\"a\\", 3, "unterminated text"},
        {"[\"a\\u00e7", 9, "unterminated text"},
        {"\"a\nb\"", 2, "control character in a text"},
        {"{\"k\\n\":\"\t\"}", 8, "control character in a text"},
        {"\"\x80\"", 1, "ill-formed UTF-8 in a text"},
        {"{\"\\n\xC3\":1}", 4, "ill-formed UTF-8 in a text"},
        {"\"\\x\"", 2, "invalid escape"},
        {"{\"a\":\"\xC3\xA7\\'\"}", 9, "invalid escape"},
        {"\"\\u12\"", 3, "incomplete \\u escape"},
        {"\"\\u12G4\"", 3, "invalid \\u escape"},
        {"\"\\uDC00\"", 7, "low surrogate without a high one"},
        {"\"\\uD800\"", 7, "high surrogate without a low one"},
        {"\"\\uD800\\u0041\"", 13, "high surrogate without a low one"},
        {std::string(rt::kMaxJsonDepth + 1, '['), rt::kMaxJsonDepth, "nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + c.text);
        try {
            rt::parseJson(c.text);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "JSON parse error at offset " + std::to_string(c.offset) + ": " + c.cause);
        }
        // tryParseJson refuses the same texts with an empty result instead of a throw.
        EXPECT_FALSE(rt::tryParseJson(c.text).has_value());
    }
}

// Depth is the number of lists and objects open at once, and the given maximum is still allowed. A
// plain 1 needs 0 and [] needs 1. In [{"a":1},{"b":[{}]}] the deepest path is list, object, list,
// object, so 4 passes and 3 does not; the first inner object is closed by then and adds nothing.
TEST(JsonReader, TryParseRefusesNestingBeyondTheGivenDepth) {
    const struct {
        std::string text;
        std::size_t maxDepth;
        bool accepted;
    } cases[] = {
        {"1", 0, true},
        {"[]", 0, false},
        {"[1,[2]]", 2, true},
        {"[1,[2,[3]]]", 2, false},
        {R"({"a":{"b":[]}})", 3, true},
        {R"({"a":{"b":[]}})", 2, false},
        {R"([{"a":1},{"b":[{}]}])", 3, false},
        {R"([{"a":1},{"b":[{}]}])", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " within " + std::to_string(c.maxDepth));
        EXPECT_EQ(rt::tryParseJson(c.text, c.maxDepth).has_value(), c.accepted);
    }
}
