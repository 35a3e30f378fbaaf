/*
 * Fixes the rules by which loosely typed values are read as numbers, wrapped to 32 bits, compared,
 * ordered and tested for truth. Most tests walk a table of cases, so a new rule usually means a
 * new row. The areas lean on each other: loose equality and mixed ordering expect number-like text
 * to act as its number, and text that reads as NaN to match nothing. Two tests instead check one
 * route against another, a quick path against a reference result.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "TestRecords.hpp"
#include "data/db/engine/Values.hpp"
#include "runtime/Value.hpp"

using namespace korvelo::db;
using rt::Value;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(NumericReading, WholeTextDecimalGrammar) {
    struct Case {
        const char* text;
        double expected;  // NaN: reads as no number
    };
    // Blank text reads as 0, and surrounding white space is ignored, but the rest must be a number
    // in full: "5px" gives NaN, not 5. Hexadecimal, "inf" and "nan", which strtod would accept,
    // are refused.
    const Case cases[] = {
        {"", 0},        {"   ", 0},    {" 5 ", 5},       {"5", 5},      {".55", 0.55},      {"-.5", -0.5},
        {"+3", 3},      {"1e3", 1000}, {"2.5E-1", 0.25}, {"4.", 4},     {"01", 1},          {"19.95", 19.95},
        {"0x10", kNaN}, {"5px", kNaN}, {"null", kNaN},   {"inf", kNaN}, {"Infinity", kNaN}, {"1e", kNaN},
        {".", kNaN},    {"-", kNaN},   {"1 2", kNaN},    {"nan", kNaN}, {"1,5", kNaN},      {"\t7\n", 7},
    };
    for (const auto& c : cases) {
        const double got = readNumber(c.text);
        // NaN is unequal even to itself, so these rows need isnan() instead of a comparison.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
        else
            EXPECT_DOUBLE_EQ(got, c.expected) << '"' << c.text << '"';
    }
}

TEST(NumericReading, PlainDecimalsReadToTheNearestReal) {
    // Attribute texts take a short path for plain decimals: it must give the
    // very real a correctly rounded reading gives, for every digit count
    // around its 15-digit limit and every place of the point.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        // 1 to 17 digits, so lengths on both sides of the 15-digit limit occur.
        const int digits = 1 + static_cast<int>(rng() % 17);
        // For three digits this ranges from -1 to 3: 0 gives ".123", 1 gives "1.23" and 3 gives
        // "123.".
        const int point = static_cast<int>(rng() % (digits + 2)) - 1;  // -1: none
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + rng() % 10);
        }
        // The loop stops before d reaches digits, so a trailing point has to be added here.
        if (point == digits) text += '.';
        const double expected = std::strtod(text.c_str(), nullptr);
        // Comparing bits allows no rounding slack and also tells -0 from 0, which == would treat
        // as equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(readNumber(text.c_str())),
                  std::bit_cast<std::uint64_t>(expected))
            << text;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(readNumber(std::string_view(text))),
                  std::bit_cast<std::uint64_t>(expected))
            << text;
    }
}

TEST(NumericReading, ToInt32TruncatesAndWraps) {
    struct Case {
        double in;
        std::int32_t out;
    };
    // The fraction is dropped toward zero, then the result wraps modulo 2^32 into the signed
    // range: 4294967297 is 2^32 + 1 and gives 1, while -2147483649 gains 2^32 and gives
    // 2147483647. NaN and infinity give 0. The lowest value is written as -2147483647 - 1 because
    // 2147483648 does not fit a 32-bit int literal.
    const Case cases[] = {{4.5, 4},
                          {-4.5, -4},
                          {kNaN, 0},
                          {INFINITY, 0},
                          {2147483648.0, -2147483647 - 1},
                          {4294967297.0, 1},
                          {-1, -1},
                          {1e20, 1661992960},
                          {-0.5, 0},
                          {2147483647.9, 2147483647},
                          {-2147483648.9, -2147483647 - 1},
                          {-2147483649.0, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(toInt32(c.in), c.out) << c.in;
}

TEST(Equality, StrictAndLooseAcrossKinds) {
    auto list = Value::list({1});
    auto obj = Value::object({{"a", 1}});
    auto rec = Value(std::make_shared<testrec::Spot>());
    struct Case {
        Value a, b;
        bool strict, loose;
    };
    // Loosely, a Boolean counts as 0 or 1, so true equals "1" but not 2, although 2 is truthy.
    // Null and missing equal each other, but not 0, false or empty text. Lists, objects and
    // records are equal only when they are the same instance, whatever they contain.
    const Case cases[] = {
        {5, 5, true, true},
        {5, 5.0, true, true},
        {kNaN, kNaN, false, false},
        {"5", 5, false, true},
        {" 5 ", 5, false, true},
        {"", 0, false, true},
        {"abc", kNaN, false, false},
        {true, 1, false, true},
        {true, "1", false, true},
        {false, 0, false, true},
        {false, "", false, true},
        {true, 2, false, false},
        {Value(), Value::missing(), false, true},
        {Value(), 0, false, false},
        {Value(), false, false, false},
        {Value::missing(), "", false, false},
        {"a", "a", true, true},
        {"a", "A", false, false},
        {list, list, true, true},
        {list, Value::list({1}), false, false},
        {obj, obj, true, true},
        {obj, Value::object({{"a", 1}}), false, false},
        {rec, rec, true, true},
        {rec, Value(std::make_shared<testrec::Spot>()), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strictEquals(c.a, c.b), c.strict) << c.a.debugString() << " === " << c.b.debugString();
        EXPECT_EQ(looseEquals(c.a, c.b), c.loose) << c.a.debugString() << " == " << c.b.debugString();
        EXPECT_EQ(looseEquals(c.b, c.a), c.loose)
            << "symmetry: " << c.b.debugString() << " == " << c.a.debugString();
    }
}

TEST(Equality, AllocationFreeFormsAgreeWithLooseEquality) {
    // The criteria mix kinds, with null and NaN among them, because a shortcut is most likely to
    // drift from the general rule where a conversion is needed.
    const Value criteria[] = {5, "5", " 5", true, false, "", 0, Value(), "x", kNaN};
    for (const auto& c : criteria) {
        EXPECT_EQ(looseEqualsText("5", c), looseEquals(Value("5"), c)) << c.debugString();
        EXPECT_EQ(looseEqualsNumber(0, c), looseEquals(Value(0), c)) << c.debugString();
        EXPECT_EQ(looseEqualsBool(true, c), looseEquals(Value(true), c)) << c.debugString();
    }
}

TEST(NaturalOrder, NumbersTextsAndMixed) {
    struct Case {
        Value a, b;
        bool less;
    };
    // Two texts compare by character, so "10" comes before "9" and "B" before "a"; once one side
    // is a number, both are read as numbers. Text that is no number, like "abc", is less in
    // neither direction. Null counts as 0 here, but missing does not.
    const Case cases[] = {
        {1, 2, true},
        {2, 1, false},
        {1, 1, false},
        {"a", "b", true},
        {"B", "a", true},
        {"10", "9", true},
        {"9", 10, true},
        {10, "9", false},
        {"abc", 1, false},
        {1, "abc", false},
        {kNaN, 1, false},
        {false, true, true},
        {Value(), 1, true},
        {Value::missing(), 1, false},
        {Value::list(), 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(naturalLess(c.a, c.b), c.less) << c.a.debugString() << " < " << c.b.debugString();
}

TEST(Truthiness, FalseValues) {
    const Value falsy[] = {Value(), Value::missing(), false, 0, kNaN, ""};
    // Only empty text is false, so "0" and "false" are true, and so are an empty list and an empty
    // object.
    const Value truthyValues[] = {true, 1, -1, "0", "false", Value::list(), Value::object()};
    for (const auto& v : falsy) EXPECT_FALSE(truthy(v)) << v.debugString();
    for (const auto& v : truthyValues) EXPECT_TRUE(truthy(v)) << v.debugString();
}
