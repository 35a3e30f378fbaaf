/*
 * Checks random draws, list helpers, GUID and SHA-1 output, small text and number helpers, and
 * deep copies of records. Randomness is steered in two ways: a fixed seed makes the statistical
 * checks repeatable, while ScriptedRandom supplies chosen draws so that exact results can be
 * worked out by hand. Scripted draws are used up in call order, so reordering calls under a
 * multi-value script changes the expected results. The copy tests compare pointers as well as
 * contents, since a shallow copy would pass a check of contents alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "TestRecords.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/utils/ArrayUtils.hpp"
#include "data/utils/CloneData.hpp"
#include "data/utils/GUID.hpp"
#include "data/utils/Rnd.hpp"
#include "data/utils/StringUtils.hpp"
#include "runtime/Random.hpp"

using namespace korvelo::utils;
using rt::Value;

namespace {

// Turns a list into plain doubles, which can be compared whole and used as a map key. The value
// must hold a list.
std::vector<double> numbers(const Value& list) {
    std::vector<double> out;
    for (const auto& v : list.asList()->items) out.push_back(v.asNumber());
    return out;
}

}  // namespace

TEST(Rnd, RangesFromTheOneSource) {
    rt::seedRandom(7);
    std::set<int> oneToThree, fiveValues;
    // With 2000 draws the chance of missing one of five equally likely values is negligible, so
    // the sets below can be compared exactly.
    for (int i = 0; i < 2000; ++i) {
        oneToThree.insert(Rnd::integer(1, 3));
        fiveValues.insert(Rnd::integer(5));
        const int blink = Rnd::integer(3000, 5000);
        ASSERT_GE(blink, 3000);
        ASSERT_LT(blink, 5000);
        const double f = Rnd::float_(2);
        ASSERT_GE(f, 0);
        ASSERT_LT(f, 2);
        ASSERT_FALSE(Rnd::boolean(0));
        ASSERT_TRUE(Rnd::boolean(1));
    }
    // The upper bound is exclusive: integer(1, 3) gives 1 or 2, and integer(5) gives 0 to 4.
    EXPECT_EQ(oneToThree, (std::set<int>{1, 2}));
    EXPECT_EQ(fiveValues, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(Rnd::integer(20, 20), 20);
    {
        // The first draw, 0.25, goes to sign() and the second, 0.75, to bit(), so these two calls
        // must keep their order.
        rt::ScriptedRandom r({0.25, 0.75});
        EXPECT_EQ(Rnd::sign(), 1);
        EXPECT_EQ(Rnd::bit(), 0);
    }
    EXPECT_THROW(Rnd(3), std::logic_error);
}

TEST(Rnd, MaxIsNeverReachedAtTheSourcesLargestValue) {
    // The largest value below 1: random × (max − min) + min rounds up to max
    // for most ranges that do not start at 0.
    rt::ScriptedRandom r({std::nextafter(1.0, 0.0)});
    struct Case {
        double min, max;
        int integer;
    };
    // For 1 to 3 the exact sum is 3 - 2^-52, halfway between 3 and its lower neighbour, and
    // rounding to even gives 3; the result must still stay below 3. The range -3 to -1 tells
    // flooring from truncation: a value just under -1 floors to -2, but would truncate to -1, the
    // excluded maximum.
    for (const Case& c : {Case{1, 3, 2}, Case{3000, 5000, 4999}, Case{40, 99, 98}, Case{1, 2, 1},
                          Case{0.5, 2.5, 2}, Case{-5, 5, 4}, Case{-3, -1, -2}, Case{0, 7, 6}}) {
        EXPECT_EQ(Rnd::integer(c.min, c.max), c.integer) << c.min << ".." << c.max;
        EXPECT_LT(Rnd::float_(c.min, c.max), c.max) << c.min << ".." << c.max;
    }
    EXPECT_EQ(Rnd::integer(5), 4) << "one argument: 0 to n - 1";
    EXPECT_EQ(Rnd::integer(20, 20), 20) << "equal bounds give min";
}

TEST(Rnd, WeightedIndex) {
    // No running sum of {0, 0} rises above 0, and the expected answer is then the last index, 1.
    // An empty list has no index and gives -1.
    EXPECT_EQ(Rnd::randomIndexByWeights({0, 0}), 1);
    EXPECT_EQ(Rnd::randomIndexByWeights({5}), 0);
    EXPECT_EQ(Rnd::randomIndexByWeights({}), -1);
    {
        // r = random × total; the first running sum above r wins.
        rt::ScriptedRandom r({0.0, 0.44, 0.45, 0.83, 0.84, 0.999});
        std::vector<int> got;
        // The weights total 0.9 with running sums 0.4, 0.75 and 0.9. Draw 0.44 gives r = 0.396 and
        // index 0, 0.45 gives 0.405 and index 1, and 0.84 gives 0.756 and index 2.
        for (int i = 0; i < 6; ++i) got.push_back(Rnd::randomIndexByWeights({0.4, 0.35, 0.15}));
        EXPECT_THAT(got, testing::ElementsAre(0, 0, 1, 1, 2, 2));
    }
    rt::seedRandom(3);
    // A zero weight leaves the running sum unchanged: the sums are 1, 1 and 3, so any r that
    // passes the first also passes the second.
    for (int i = 0; i < 500; ++i) ASSERT_NE(Rnd::randomIndexByWeights({1, 0, 2}), 1);
}

TEST(ArrayUtils, ShuffleReachesEveryOrderUniformly) {
    rt::seedRandom(11);
    std::map<std::vector<double>, int> seen;
    const int runs = 6000;
    for (int i = 0; i < runs; ++i) {
        Value l = Value::list({1, 2, 3});
        EXPECT_EQ(ArrayUtils::shuffle(l).asList(), l.asList()) << "shuffles in place";
        ++seen[numbers(l)];
    }
    ASSERT_EQ(seen.size(), 6u) << "all 3! orders, identity included";
    for (const auto& [order, n] : seen) {
        // Each order is expected 1000 times, with a standard deviation of about 29, so the limits
        // of 850 and 1150 lie about five deviations away.
        EXPECT_GT(n, runs / 6 * 0.85);
        EXPECT_LT(n, runs / 6 * 1.15);
    }
    // Two items keep their order about half the time.
    int kept = 0;
    for (int i = 0; i < 1000; ++i) {
        Value l = Value::list({1, 2});
        ArrayUtils::shuffle(l);
        kept += l.at(0).asNumber() == 1;
    }
    EXPECT_GT(kept, 400);
    EXPECT_LT(kept, 600);
    Value empty = Value::list();
    Value one = Value::list({9});
    EXPECT_TRUE(ArrayUtils::shuffle(empty).asList()->items.empty());
    EXPECT_EQ(numbers(ArrayUtils::shuffle(one)), (std::vector<double>{9}));
}

TEST(ArrayUtils, PicksFillsSumsAndCopies) {
    EXPECT_TRUE(ArrayUtils::rnd(Value::list()).isNull());
    EXPECT_EQ(ArrayUtils::rnd(Value::list({"only"})).asText(), "only");
    {
        rt::ScriptedRandom r({0.99, 0.5});
        auto table = korvelo::db::DBTableScheme::create(Value::list({"a", "b", "c"}));
        // 0.99 × 3 = 2.97 picks index 2. The table is passed as a record, so rnd() has to accept
        // tables as well as lists.
        EXPECT_EQ(ArrayUtils::rnd(Value(std::static_pointer_cast<rt::Record>(table))).asText(), "c");
        // The second draw gives r = 0.5, which the first running sum, 0.5, equals but does not
        // exceed, so the choice moves on to "m".
        EXPECT_EQ(ArrayUtils::rnd(Value::list({"f", "m"}), std::vector<double>{0.5, 0.5}).asText(), "m");
    }
    EXPECT_EQ(numbers(ArrayUtils::createNullArray(3, 0)), (std::vector<double>{0, 0, 0}));
    EXPECT_TRUE(ArrayUtils::createNullArray(0).asList()->items.empty());
    EXPECT_TRUE(ArrayUtils::createNullArray(2).at(1).isNull());
    // NaN items are skipped; adding one would make the whole sum NaN.
    EXPECT_EQ(ArrayUtils::sum(Value::list({1, std::nan(""), 2.5})), 3.5);
    EXPECT_EQ(ArrayUtils::sum(Value::list()), 0);
    Value src = Value::list({1, 2});
    Value copy = ArrayUtils::clone(src);
    EXPECT_NE(copy.asList(), src.asList());
    EXPECT_EQ(numbers(copy), numbers(src));
    // Cloning an object gives a list of its values, without the keys.
    EXPECT_EQ(numbers(ArrayUtils::clone(Value::object({{"a", 5}, {"b", 6}}))), (std::vector<double>{5, 6}));
}

TEST(ArrayUtils, SortByKeyPattern) {
    auto z = [](double v) { return Value::object({{"zIndex", v}}); };
    // The pattern mirrors the shape of the items, and its leaf sets the direction: true sorts
    // ascending, false descending.
    auto asc = ArrayUtils::sortBy(Value::object({{"zIndex", true}}));
    auto desc = ArrayUtils::sortBy(Value::object({{"zIndex", false}}));
    EXPECT_EQ(asc(z(1), z(2)), -1);
    EXPECT_EQ(asc(z(2), z(2)), 0);
    EXPECT_EQ(asc(z(3), z(2)), 1);
    EXPECT_EQ(desc(z(1), z(2)), 1);
    EXPECT_EQ(desc(z(3), z(2)), -1);

    auto nested = ArrayUtils::sortBy(Value::object({{"data", Value::object({{"zIndex", 1}})}}));
    auto layer = [](double v) { return Value::object({{"data", Value::object({{"zIndex", v}})}}); };
    EXPECT_EQ(nested(layer(5), layer(9)), -1);
    EXPECT_EQ(nested(Value::object({{"data", Value()}}), layer(9)), -1) << "null on the way ends the path";

    // The key named first takes no precedence: a says less, b says greater, and the two cancel to
    // 0.
    auto two = ArrayUtils::sortBy(Value::object({{"a", 1}, {"b", 1}}));
    EXPECT_EQ(two(Value::object({{"a", 1}, {"b", 2}}), Value::object({{"a", 2}, {"b", 1}})), 0)
        << "ordered one way on one leaf, the other way on another";
}

TEST(GUID, FormatAndUniqueness) {
    const std::regex shape("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    std::set<std::string> made;
    // With the random part held constant, ids can differ only through something else, so this
    // covers more than luck of the draw.
    rt::ScriptedRandom sameRandom({0.5});  // even with the same draw each time
    const double before = GUID::counter;
    for (int i = 0; i < 200; ++i) {
        const std::string id = GUID::create();
        ASSERT_TRUE(std::regex_match(id, shape)) << id;
        made.insert(id);
    }
    EXPECT_EQ(made.size(), 200u);
    // Compared with the starting value, because the counter is shared and earlier calls may
    // already have raised it.
    EXPECT_EQ(GUID::counter, before + 200);
}

TEST(GUID, Sha1KnownDigests) {
    auto hex = [](std::string_view s) {
        std::string out;
        // Each byte gives two digits, high four bits first: 0xda becomes "da".
        for (auto b : sha1(s)) {
            static const char* d = "0123456789abcdef";
            out += d[b >> 4];
            out += d[b & 15];
        }
        return out;
    };
    EXPECT_EQ(hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // This text is 56 bytes long. With the padding byte and the 8-byte length it needs 65 bytes,
    // one more than a 64-byte block, so it exercises the path with a second block.
    EXPECT_EQ(hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(TextAndMath, UpperCaseFirstAndPowersOfTwo) {
    // The rest of the word is lowered as well, not just the first letter raised.
    EXPECT_EQ(StringUtils::upperCaseFirst("PANTS"), "Pants");
    EXPECT_EQ(StringUtils::upperCaseFirst("pants"), "Pants");
    EXPECT_EQ(StringUtils::upperCaseFirst("tshirt"), "Tshirt");
    EXPECT_EQ(StringUtils::upperCaseFirst(""), "");
    for (double x : {1.0, 2.0, 4.0, 8.0, 1024.0}) EXPECT_TRUE(MathUtils::is2Power(x)) << x;
    // Zero matters here: the usual bit test x & (x - 1) gives 0 for it, as for a real power of
    // two.
    for (double x : {0.0, 3.0, 6.0, 12.0}) EXPECT_FALSE(MathUtils::is2Power(x)) << x;
}

TEST(CloneData, CopyEqualsItsSourceAndSharesNothing) {
    auto holder = std::make_shared<testrec::Holder>();
    holder->holderName = "h";
    holder->spot->x = 7;  // already halved when it was read
    auto corner = std::make_shared<testrec::CornerSpot>();
    corner->x = 3;
    corner->corner = 2;
    // A derived record in a list typed "Spot" shows whether the copy follows the item's own type
    // or the declared element type.
    holder->spots->items.push_back(Value(corner));
    auto g = std::make_shared<testrec::Garment>();
    g->tags = Value::object({{"list", Value::list({1, 2})}});

    Value copy = cloneData(Value(holder));
    auto h2 = copy.recordAs<testrec::Holder>();
    ASSERT_TRUE(h2);
    EXPECT_NE(h2, holder);
    EXPECT_EQ(h2->holderName, "h");
    EXPECT_EQ(h2->spot->x, 7) << "copied as stored, not halved again";
    EXPECT_NE(h2->spot, holder->spot);
    ASSERT_EQ(h2->spots->items.size(), 1u);
    auto c2 = h2->spots->items[0].recordAs<testrec::CornerSpot>();
    ASSERT_TRUE(c2) << "items keep their own record type";
    EXPECT_EQ(c2->x, 3);
    EXPECT_EQ(c2->corner, 2);
    EXPECT_NE(c2, corner);
    EXPECT_EQ(h2->spots->elementType, "Spot");

    auto g2 = cloneData(Value(g)).recordAs<testrec::Garment>();
    // Different objects with equal contents, nested list included, mean that the JSON value was
    // copied in depth.
    EXPECT_NE(g2->tags.asObject(), g->tags.asObject());
    EXPECT_TRUE(g2->tags.deepEquals(g->tags));

    // The filter's answer replaces a value; `type` applies at the top only.
    Value filtered =
        cloneData(Value::list({1, "x"}), [](const Value& v) { return v.isText() ? Value("y") : Value(); });
    EXPECT_EQ(filtered.at(1).asText(), "y");
    // The given schema overrides the source's type: a plain Spot comes out as a CornerSpot that
    // keeps x.
    Value asCorner = cloneData(Value(holder->spot), {}, &testrec::CornerSpot::schema());
    EXPECT_TRUE(asCorner.recordAs<testrec::CornerSpot>());
    EXPECT_EQ(asCorner.recordAs<testrec::CornerSpot>()->x, 7);
}
