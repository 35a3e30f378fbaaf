/*
 * Pins down how script-like values turn into text, JSON and conditions, and how copies share their
 * contents. Numbers are written by one rule set, which the JSON and debug forms are expected to
 * agree with in the cases here. Lists and objects are held by reference, so a copy sees later
 * changes, and one list may appear in many places of a larger value. That sharing is why the debug
 * form needs bounds on both length and depth, which the last test tries with very large values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Value.hpp"

using rt::Value;

TEST(NumberText, ShortestRoundTripWithoutPointWhenWhole) {
    struct Case {
        double in;
        const char* out;
    };
    // The plain form holds from 0.000001 up to below 1e21; outside that range an exponent appears,
    // with a plus sign for large numbers. Negative zero loses its sign, and 0.1 + 0.2 keeps the
    // digits needed to read the same double back.
    const Case cases[] = {
        {0, "0"},           {-0.0, "0"},          {5, "5"},
        {-2.5, "-2.5"},     {0.1, "0.1"},         {0.1 + 0.2, "0.30000000000000004"},
        {1e6, "1000000"},   {123456789012, "123456789012"},
        {1e21, "1e+21"},    {1.5e21, "1.5e+21"},  {1e20, "100000000000000000000"},
        {1e-6, "0.000001"}, {1e-7, "1e-7"},       {2.5e-8, "2.5e-8"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::numberToText(c.in), c.out) << c.out;
}

TEST(ValueJson, KeepsKeyOrderAndKinds) {
    Value v = rt::parseJson(R"({"zeta":1,"alpha":[true,null,"x",2.5],"mid":{"b":1,"a":2}})");
    ASSERT_TRUE(v.isObject());
    const auto& e = v.asObject()->entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].first, "zeta");
    EXPECT_EQ(e[1].first, "alpha");
    EXPECT_EQ(e[2].first, "mid");
    EXPECT_TRUE(v["alpha"].at(0).asBool());
    EXPECT_TRUE(v["alpha"].at(1).isNull());
    // The list has four items. An index past the end gives missing, which is distinct from the
    // null stored at index 1.
    EXPECT_TRUE(v["alpha"].at(9).isMissing());
    EXPECT_TRUE(v["nothing"].isMissing());
    EXPECT_EQ(v["mid"].asObject()->entries()[0].first, "b");
    EXPECT_EQ(rt::toJson(v), R"({"zeta":1,"alpha":[true,null,"x",2.5],"mid":{"b":1,"a":2}})");
    EXPECT_TRUE(rt::parseJson(rt::toJson(v)).deepEquals(v));
}

TEST(ValueJson, BadTextThrowsOrFallsBack) {
    EXPECT_THROW(rt::parseJson("{nope"), std::runtime_error);
    // The list is never closed, so the fallback is returned instead of an exception.
    EXPECT_EQ(rt::parseJsonOr("[1,", Value("old")).asText(), "old");
}

TEST(ValueSharing, ListsAndObjectsAreShared) {
    Value a = Value::object({{"n", 1}});
    Value b = a;
    b.asObject()->set("n", 2);
    EXPECT_EQ(a["n"].asNumber(), 2);
    // Identity, not content: c below holds equal entries but is another object, so only deepEquals
    // accepts it.
    EXPECT_TRUE(a.same(b));
    Value c = Value::object({{"n", 2}});
    EXPECT_FALSE(a.same(c));
    EXPECT_TRUE(a.deepEquals(c));
    a.asObject()->set("n", 3);  // existing key keeps its place
    a.asObject()->set("m", 4);
    EXPECT_EQ(a.asObject()->entries()[0].first, "n");
}

TEST(ValueCall, FunctionsAndNonFunctions) {
    Value f = Value::function([](const std::vector<Value>& args) { return Value(args.size()); });
    EXPECT_EQ(f.call({1, 2, 3}).asNumber(), 3);
    // Calling something that is no function yields missing rather than throwing.
    EXPECT_TRUE(Value(5).call().isMissing());
}

TEST(ValueTruth, ScriptRuleForConditions) {
    struct Case {
        Value v;
        bool truth;
    };
    // Text is false only when empty, so "0" counts as true although the number 0 does not. Lists
    // and objects are true even with nothing in them.
    const Case cases[] = {{Value(), false},          {Value::missing(), false}, {Value(false), false},
                          {Value(0), false},         {Value(NAN), false},       {Value(""), false},
                          {Value("0"), true},        {Value(-1), true},         {Value::object(), true},
                          {Value::list(), true},     {Value(true), true}};
    for (const auto& c : cases) EXPECT_EQ(c.v.truthy(), c.truth) << c.v.debugString();
}

namespace {

/// Lists `depth` deep, each holding the next one twice: a few dozen lists,
/// 2^(depth+1) - 1 of them when walked as a tree.
Value sharedLists(int depth) {
    Value inner = Value::list();
    // Both places hold the same list. Depth 2 makes three lists in memory, but a walk that follows
    // each reference meets 1 + 2 + 4 = 7.
    for (int i = 0; i < depth; ++i) inner = Value::list({inner, inner});
    return inner;
}

// Gives depth + 1 nested lists, the innermost empty: chain(8) prints as nine pairs of brackets.
Value chain(int depth) {
    Value v = Value::list();
    for (int i = 0; i < depth; ++i) v = Value::list({v});
    return v;
}

bool wellFormedUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The first byte tells the length of the character. A continuation byte in that place
        // gives 0 and fails.
        const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(ValueDebugForm, SmallValuesWholeLargeOnesCutWithAnEllipsis) {
    std::string turkish;
    for (int i = 0; i < 300000; ++i) turkish += "ş";
    struct Case {
        const char* name;
        Value value;
        rt::DebugLimits limits;
        const char* exact;  // or null: only bounded and cut
    };
    // Limits are the length, then the depth, with the outermost value at depth 0. With {100, 2}
    // the object under b sits at depth 2, so its braces are printed and its contents become the
    // ellipsis. With {8, 8} the text stops after the eight characters ["abcdef, and no closing
    // quote or bracket follows.
    const Case cases[] = {
        {"plain kinds", Value::list({Value(), Value::missing(), true, 2.5, "x"}), {}, R"([null,undefined,true,2.5,"x"])"},
        {"object", rt::parseJson(R"({"code":"Server.Error","details":{"n":[1,2]}})"), {},
         R"({code:"Server.Error",details:{n:[1,2]}})"},
        {"bytes", Value::bytes({1, 2, 3}), {}, "[bytes 3]"},
        {"nesting beyond the depth", chain(12), {}, "[[[[[[[[[\u2026]]]]]]]]]"},
        {"an empty list at the depth is whole", chain(8), {}, "[[[[[[[[[]]]]]]]]]"},
        {"cut at the length", Value::list({"abcdef", 1}), {8, 8}, "[\"abcdef\u2026"},
        {"object at the depth", rt::parseJson(R"({"a":{"b":{"c":1}}})"), {100, 0}, "{\u2026}"},
        {"object below the depth", rt::parseJson(R"({"a":{"b":{"c":1}}})"), {100, 2}, "{a:{b:{\u2026}}}"},
        // 2^27 - 1 lists as a tree, but only what fits in the bounds is walked.
        {"lists shared 26 deep", sharedLists(26), {}, nullptr},
        {"a long text", Value(turkish), {}, nullptr},
        {"many keys", [] {
             auto o = std::make_shared<rt::Object>();
             for (int i = 0; i < 100000; ++i) o->entries().emplace_back("key" + std::to_string(i), i);
             return Value(o);
         }(), {}, nullptr},
    };
    for (const auto& c : cases) {
        const std::string s = c.value.debugString(c.limits);
        if (c.exact) {
            EXPECT_EQ(s, c.exact) << c.name;
            continue;
        }
        // The ellipsis comes on top of the limit, so its three bytes are allowed for.
        EXPECT_LE(s.size(), c.limits.maxChars + std::string_view("\u2026").size()) << c.name;
        EXPECT_NE(s.find("\u2026"), std::string::npos) << c.name << ": what is left out is marked";
        // Were ş cut after its first byte, the ellipsis would follow where a continuation byte
        // belongs, and the check would fail.
        EXPECT_TRUE(wellFormedUtf8(s)) << c.name << ": a character cut in two";
    }
}
