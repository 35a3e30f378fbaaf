/*
 * Exercises DBTableScheme, a table of Values with queries by example, joins, ordering, aggregates,
 * set operations, grouping and printing. A typical test builds a small table from a list literal,
 * runs an operation and compares the ids or numbers of the rows that come out. Rows can be plain
 * objects, bare numbers or Garment records, and records are shared between a table and the results
 * taken from it. Two things reach beyond a single table: the static lastOrderedBy, which ties
 * thenBy to an earlier ordering, and the trace that print writes to.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestRecords.hpp"
#include "data/db/engine/DBTableScheme.hpp"
#include "data/db/engine/Errors.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo::db;
using rt::Value;
using testrec::Garment;
using testrec::Spot;

namespace {

// Sets only the fields that the tests below search, sort or compare; the others keep the defaults
// of Garment.
Value garment(double id, std::string name, std::string type, double price = 0) {
    auto g = std::make_shared<Garment>();
    g->garmentId = id;
    g->garmentName = std::move(name);
    g->garmentType = std::move(type);
    g->price = price;
    return Value(g);
}

// The tests depend on these values and their order. Of the two pants 40 stands before 41, so a
// search for one row finds 40, and the prices have their greatest at 40 and their least at 10.
// Each call builds new records, so a test may change them freely.
Table garments() {
    return DBTableScheme::create(Value::list({
        garment(10, "basic tee", "tshirt", 9.95),
        garment(40, "slim jeans", "pants", 39.95),
        garment(41, "cargo", "pants", 29.95),
        garment(50, "oxford", "shirt", 24.5),
    }));
}

// Fits Garment rows only; rows that are plain objects are read by key instead.
double idOf(const Value& row) {
    return row.recordAs<Garment>()->garmentId;
}

// Walks the table with its own iterator, so each use also checks iteration and row order. The rows
// must be numbers.
std::vector<double> numbers(const DBTableScheme& t) {
    std::vector<double> out;
    for (Value row : t) out.push_back(row.asNumber());
    return out;
}

}  // namespace

TEST(QueryByExample, CriteriaForms) {
    // One property holds different kinds from row to row: flag is 1, the text "1" and 0, n is 0, 3
    // and the text "0", and inner is null in the second row. This is what separates loose from
    // strict matching in the cases below.
    auto t = DBTableScheme::create(Value::list({
        Value::object(
            {{"id", 1}, {"kind", "pants"}, {"flag", 1}, {"n", 0}, {"inner", Value::object({{"a", 1}})}}),
        Value::object({{"id", 2}, {"kind", "shirt"}, {"flag", "1"}, {"n", 3}, {"inner", Value()}}),
        Value::object(
            {{"id", 3}, {"kind", "tshirt"}, {"flag", 0}, {"n", "0"}, {"inner", Value::object({{"a", 2}})}}),
    }));
    struct Case {
        const char* what;
        Value query;
        std::vector<double> expected;
    };
    // Criteria with several keys must all hold. In the last two cases id alone would match rows 1
    // and 2, but no kind is coat, so the result is empty whichever key is tried first. Empty text
    // equals the number 0 but not the text "0", since two texts are compared as texts.
    const Case cases[] = {
        {"empty query matches all", Value::object(), {1, 2, 3}},
        {"text criterion", Value::object({{"kind", "shirt"}}), {2}},
        {"true finds 1 and \"1\"", Value::object({{"flag", true}}), {1, 2}},
        {"empty text finds 0, not the text 0", Value::object({{"n", ""}}), {1}},
        {"list criterion: any item", Value::object({{"kind", Value::list({"pants", "tshirt"})}}), {1, 3}},
        {"empty list matches nothing", Value::object({{"kind", Value::list()}}), {}},
        {"nested query", Value::object({{"inner", Value::object({{"a", 2}})}}), {3}},
        {"nested query against null fails", Value::object({{"inner", Value::object({{"a", 1}})}}), {1}},
        {"nested query without keys matches null too",
         Value::object({{"inner", Value::object()}}),
         {1, 2, 3}},
        {"null inside a nested query matches any",
         Value::object({{"inner", Value::object({{"a", Value()}})}}),
         {1, 2, 3}},
        {"null criterion matches any", Value::object({{"inner", Value()}}), {1, 2, 3}},
        {"missing property against text", Value::object({{"nothing", "x"}}), {}},
        {"first list fails, second matches",
         Value::object({{"kind", Value::list({"coat"})}, {"id", Value::list({1, 2})}}),
         {}},
        {"same, keys swapped",
         Value::object({{"id", Value::list({1, 2})}, {"kind", Value::list({"coat"})}}),
         {}},
    };
    // Each query runs through both searches. findAllBy must give the expected ids in table order,
    // and findBy the first of them, or null when there is none.
    for (const auto& c : cases) {
        Value found = t->findAllBy(c.query);
        std::vector<double> got;
        for (const auto& row : found.asList()->items) got.push_back(row["id"].asNumber());
        EXPECT_EQ(got, c.expected) << c.what;
        Value first = t->findBy(c.query);
        if (c.expected.empty())
            EXPECT_TRUE(first.isNull()) << c.what;
        else
            EXPECT_EQ(first["id"].asNumber(), c.expected.front()) << c.what;
    }
}

TEST(QueryByExample, RecordRowsByFieldAndLooseNumber) {
    auto t = garments();
    // garmentId holds a number, yet the text "40" finds it just as the number does.
    EXPECT_EQ(idOf(t->findBy(Value::object({{"garmentId", "40"}}))), 40);
    EXPECT_EQ(idOf(t->findBy(Value::object({{"garmentId", 40}}))), 40);
    EXPECT_EQ(idOf(t->findBy(Value::object({{"garmentType", "pants"}}))), 40) << "earliest of two";
    EXPECT_TRUE(t->findBy(Value::object({{"garmentType", "coat"}})).isNull());
    // An empty query matches any row, but a table without rows has none to give, so the answer is
    // null as for a failed search.
    EXPECT_TRUE(DBTableScheme::create()->findBy(Value::object()).isNull());
    EXPECT_EQ(idOf(t->findBy(Value::object())), 10);
    // A list criterion of types, as an interaction step's parameters ask.
    Value all = t->findAllBy(Value::object({{"garmentType", Value::list({"shirt", "tshirt"})}}));
    ASSERT_EQ(all.asList()->items.size(), 2u);
    // The result follows the table and not the criterion: shirt is named first in the query, yet
    // the tshirt with id 10 comes first.
    EXPECT_EQ(idOf(all.asList()->items[0]), 10);
    EXPECT_EQ(idOf(all.asList()->items[1]), 50);
}

TEST(QueryByExample, FindAllByAppendsToGivenTypedList) {
    auto t = garments();
    Value into = Value(typedList("Garment"));
    into.asList()->items.push_back(garment(1, "kept", "x"));
    // The given list is filled and returned itself, not a copy. The row it held and the two pants
    // make three, and a search without a match leaves it as it is.
    Value same = t->findAllBy(Value::object({{"garmentType", "pants"}}), into);
    EXPECT_EQ(same.asList(), into.asList());
    EXPECT_EQ(into.asList()->items.size(), 3u);
    t->findAllBy(Value::object({{"garmentType", "coat"}}), into);
    EXPECT_EQ(into.asList()->items.size(), 3u);

    // The rows found are Garments, so a list typed for Spot refuses them. The type check of the
    // given list holds for search results as well.
    Value spots = Value(typedList("Spot"));
    EXPECT_THROW(t->findAllBy(Value::object(), spots), TypeError);
}

TEST(Table, ListBehaviour) {
    auto t = garments();
    // Reading outside the valid range of 0 to 3 gives null and does not throw, unlike writing with
    // set further down.
    EXPECT_TRUE((*t)[-1].isNull());
    EXPECT_TRUE((*t)[4].isNull());
    EXPECT_EQ(t->length(), 4u);
    // push returns the new length, so a call without rows gives the old 4 and one with two rows
    // gives 6.
    EXPECT_EQ(t->push(), 4u);
    EXPECT_EQ(t->push(garment(60, "a", "b"), garment(61, "c", "d")), 6u);
    // Index 6 equals the length, so set appends the row. Index 9 would leave a gap behind the
    // seven rows and is refused.
    t->set(6, garment(62, "e", "f"));
    EXPECT_EQ(t->size(), 7);
    EXPECT_THROW(t->set(9, garment(63, "g", "h")), DataError);

    // Iteration reads the length again before each step.
    auto grow = DBTableScheme::create(Value::list({1}));
    std::vector<double> seen;
    // The loop over one row pushes 2 after seeing 1 and 3 after seeing 2, then stops growing and
    // ends. An end fixed at the start would show the 1 only. v is a copy, so a push that moves the
    // rows in memory cannot leave it dangling.
    for (Value v : *grow) {
        seen.push_back(v.asNumber());
        if (seen.size() < 3) grow->push(v.asNumber() + 1);
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
}

TEST(Table, RowsAreShared) {
    auto t = garments();
    // The array holds the same records as the table and not clones, so the new name is seen
    // through the table too.
    t->toArray().asList()->items[1].recordAs<Garment>()->garmentName = "renamed";
    EXPECT_EQ((*t)[1].recordAs<Garment>()->garmentName, "renamed");
    // The result has one row, the very record at index 3 of t, so a price set through w is read
    // back there.
    auto w = t->where([](const Value& r, int) { return r.recordAs<Garment>()->garmentId == 50; });
    (*w)[0].recordAs<Garment>()->price = 1;
    EXPECT_EQ((*t)[3].recordAs<Garment>()->price, 1);
    // Held across empty to show that the list is cleared in place. Whoever keeps the row list sees
    // the rows go as well.
    const auto rows = t->rows();
    t->empty();
    EXPECT_EQ(t->size(), 0);
    EXPECT_EQ(t->rows(), rows) << "empty keeps the row list";
}

TEST(Table, TypedRowListsAcceptDerivedTypesOnly) {
    struct Typed : DBTableScheme {
        // The check on rows comes from the typed list handed to the base class; this struct adds
        // no rule of its own.
        Typed() : DBTableScheme(typedList("Spot")) {}
    };
    Typed t;
    EXPECT_NO_THROW(t.push(std::make_shared<Spot>()));
    EXPECT_NO_THROW(t.push(std::make_shared<testrec::CornerSpot>()));
    EXPECT_THROW(t.push(std::make_shared<Garment>()), TypeError);
    EXPECT_THROW(t.push(Value("text")), TypeError);
    // Null is not taken for a Spot either. The size after it shows that the three refused pushes
    // left nothing behind.
    EXPECT_THROW(t.push(Value()), TypeError);
    EXPECT_EQ(t.size(), 2);
}

TEST(Table, CopyFromValidatesBeforeReplacing) {
    struct Typed : DBTableScheme {
        Typed() : DBTableScheme(typedList("Spot")) {}
    };
    Typed t;
    t.push(std::make_shared<Spot>());
    const std::string message = "DBTableScheme.copyFrom(): copy source must be a numeric indexed array";
    // The sources are a text, a number, an object and a list whose first item fits but whose
    // second is the number 3. The list is refused as a whole, with the same message as a source
    // that is no list at all.
    for (const Value& bad :
         {Value("abc"), Value(5), Value::object(), Value::list({Value(std::make_shared<Spot>()), 3})}) {
        try {
            t.copyFrom(bad);
            ADD_FAILURE() << "accepted " << bad.debugString();
        } catch (const DataError& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_EQ(t.size(), 1) << "rows kept after refusing " << bad.debugString();
    }
    t.copyFrom(Value::list({Value(std::make_shared<Spot>()), Value(std::make_shared<Spot>())}));
    EXPECT_EQ(t.size(), 2);
    // Clearing the rows before reading the source would leave nothing to copy here, since source
    // and target are one table.
    t.copyFrom(t);
    EXPECT_EQ(t.size(), 2) << "copy from itself";
    // The constructor holds its source to the same demand: a text is no list of rows.
    EXPECT_THROW(DBTableScheme(Value("x")), DataError);
}

TEST(Join, PairsEveryMatchInInnerOrder) {
    auto steps = DBTableScheme::create(Value::list({
        Value::object({{"stepID", 1}, {"actionId", 7}}),
        Value::object({{"stepID", 2}, {"actionId", 8}}),
        Value::object({{"stepID", 3}, {"actionId", 99}}),
        Value::object({{"stepID", 4}, {"actionId", "7"}}),
    }));
    auto actions = DBTableScheme::create(Value::list({
        Value::object({{"actionID", 7}, {"actionDesc", "fold"}}),
        Value::object({{"actionID", 8}, {"actionDesc", "hang"}}),
        Value::object({{"actionID", 7}, {"actionDesc", "fold again"}}),
    }));
    // The key of the outer table is named first and that of the inner table second; the function
    // builds one result row from each pair. Step 1 meets action 7 twice and gives two rows, while
    // step 3 asks for 99, finds no partner and gives none.
    auto pairs = steps->join(*actions, "actionId", "actionID", [](const Value& s, const Value& a) {
        return Value::object({{"step", s["stepID"]}, {"desc", a["actionDesc"]}});
    });
    std::vector<std::string> got;
    for (Value p : *pairs) got.push_back(rt::numberToText(p["step"].asNumber()) + ":" + p["desc"].asText());
    EXPECT_THAT(got, testing::ElementsAre("1:fold", "1:fold again", "2:hang")) << "text \"7\" joins nothing";

    // The last argument replaces the strict comparison of keys. With looseEquals the text "7"
    // equals the number 7, so step 4 now joins both actions with that id and adds the two 4s.
    auto loose = steps->join(
        *actions, "actionId", "actionID", [](const Value& s, const Value&) { return s["stepID"]; },
        [](const Value& a, const Value& b) { return looseEquals(a, b); });
    EXPECT_EQ(numbers(*loose), (std::vector<double>{1, 1, 2, 4, 4}));
}

TEST(Ordering, OrderByAndThenByRuns) {
    auto t = DBTableScheme::create(Value::list({
        Value::object({{"g", 2}, {"n", "b"}, {"i", 0}}),
        Value::object({{"g", 1}, {"n", "z"}, {"i", 1}}),
        Value::object({{"g", 2}, {"n", "a"}, {"i", 2}}),
        Value::object({{"g", 1}, {"n", "c"}, {"i", 3}}),
        Value::object({{"g", 3}, {"n", "a"}, {"i", 4}}),
    }));
    auto order = [](const DBTableScheme& x) {
        std::vector<double> out;
        for (Value r : x) out.push_back(r["i"].asNumber());
        return out;
    };
    // lastOrderedBy is static and outlives the tables, so an ordering from another test would
    // still count here. An empty Selector clears it.
    DBTableScheme::lastOrderedBy = Selector();
    EXPECT_EQ(order(*t->thenBy("n")), order(*t)) << "no earlier ordering: unchanged copy";

    auto byG = t->orderBy("g");
    // Rows with equal g keep the order of the source: 1 before 3, and 0 before 2.
    EXPECT_EQ(order(*byG), (std::vector<double>{1, 3, 0, 2, 4}));
    // thenBy sorts only inside the runs of equal g. Where g is 1, c (row 3) moves before z (row
    // 1), and where g is 2, a (row 2) moves before b (row 0).
    EXPECT_EQ(order(*byG->thenBy("n")), (std::vector<double>{3, 1, 2, 0, 4}));
    // Only the keys are turned around. Ties still stand in source order, so this is not the
    // ascending result read backwards.
    EXPECT_EQ(order(*t->orderByDescending("g")), (std::vector<double>{4, 0, 2, 1, 3}));
    auto desc = t->orderBy("g")->thenByDescending("n");
    // Inside each run the greater name comes first, z before c and b before a, which here happens
    // to be the source order.
    EXPECT_EQ(order(*desc), (std::vector<double>{1, 3, 0, 2, 4}));
    EXPECT_EQ(order(*t), (std::vector<double>{0, 1, 2, 3, 4})) << "the source keeps its order";

    // A comparer's Boolean counts as 1 (true) or -1 (false).
    auto boolCmp =
        t->orderBy("i", [](const Value& a, const Value& b) { return Value(a.asNumber() < b.asNumber()); });
    // For 0 and 1 the comparer answers true, which counts as 1 and puts the first argument behind
    // the second. A less-than test given as a Boolean therefore sorts from greatest to least.
    EXPECT_EQ(order(*boolCmp), (std::vector<double>{4, 3, 2, 1, 0}));
}

TEST(Ordering, MergeSortSurvivesInconsistentComparators) {
    std::vector<Value> items;
    // The remainders run through 0 to 100, so 300 items contain duplicates, and losing one of
    // several equal items would show in the comparison below.
    for (int i = 0; i < 300; ++i) items.emplace_back((i * 37) % 101);
    // 7919 leaves 2 when divided by 3, so the comparer answers 1, 0, -1 in turn, whichever items
    // it is given.
    int calls = 0;
    // Answers at random, contradicting itself: std::sort would be undefined.
    mergeSort(items, [&](const Value&, const Value&) { return ((++calls * 7919) % 3) - 1; });
    // The order that comes out means nothing with such a comparer, so both sides are sorted and
    // only their contents compared.
    std::vector<double> sorted;
    for (const auto& v : items) sorted.push_back(v.asNumber());
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> expected;
    for (int i = 0; i < 300; ++i) expected.push_back((i * 37) % 101);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << "still a permutation of the input";

    // Mixed kinds under natural order (not a strict weak order) stay safe too.
    auto mixed = DBTableScheme::create(Value::list({"b", 3, "abc", Value(), 1, "2", true, "a"}));
    EXPECT_EQ(mixed->orderBy(Selector([](const Value& v) { return v; }))->size(), 8);
}

TEST(Aggregates, EmptyAndFilledTables) {
    auto none = DBTableScheme::create();
    // No rows gives different kinds of nothing: missing for aggregate, sum and pop, null for max,
    // min, first and last, and NaN for average. The seed 5 is not returned in their place.
    EXPECT_TRUE(none->aggregate([](const Value& a, const Value&) { return a; }, 5).isMissing());
    EXPECT_TRUE(none->sum().isMissing());
    EXPECT_TRUE(std::isnan(none->average("x")));
    EXPECT_TRUE(none->max().isNull());
    EXPECT_TRUE(none->min().isNull());
    EXPECT_TRUE(none->first().isNull());
    EXPECT_TRUE(none->last().isNull());
    EXPECT_TRUE(none->pop().isMissing());
    // all is true for a table without rows even when its test refuses everything, while any
    // without a test asks just whether there is a row.
    EXPECT_TRUE(none->all([](const Value&, int, const rt::List&) { return false; }));
    EXPECT_FALSE(none->any());

    auto t = DBTableScheme::create(Value::list({3, 9, 2, 9}));
    auto add = [](const Value& a, const Value& b) { return Value(a.asNumber() + b.asNumber()); };
    // 3 + 9 + 2 + 9 makes 23. A seed of 100 raises it to 123, and the doubling function in the
    // third call brings 23 to 46.
    EXPECT_EQ(t->aggregate(add).asNumber(), 23);
    EXPECT_EQ(t->aggregate(add, 100).asNumber(), 123);
    EXPECT_EQ(t->aggregate(add, Value(), [](const Value& v) { return Value(v.asNumber() * 2); }).asNumber(),
              46);
    EXPECT_EQ(t->sum().asNumber(), 23);
    // The sum of 23 divided by four rows.
    EXPECT_DOUBLE_EQ(t->average(), 5.75);
    // Adding turns into joining texts once a text is met: 1 and "a" give "1a", and the 2 is then
    // appended as a text.
    EXPECT_EQ(DBTableScheme::create(Value::list({1, "a", 2}))->sum().asText(), "1a2");
    EXPECT_EQ(t->count([](const Value& v) { return v.asNumber() > 2; }), 3u);

    auto rows = garments();
    // max and min return the whole row and not the price: 39.95 belongs to garment 40 and 9.95 to
    // garment 10.
    EXPECT_EQ(idOf(rows->max("price")), 40);
    EXPECT_EQ(idOf(rows->min("price")), 10);
    auto ties = DBTableScheme::create(
        Value::list({Value::object({{"v", 1}, {"i", 0}}), Value::object({{"v", 1}, {"i", 1}})}));
    EXPECT_EQ(ties->max("v")["i"].asNumber(), 0) << "the first of the greatest";
}

TEST(ElementAccess, SingleFirstLastSkipTake) {
    auto t = DBTableScheme::create(Value::list({1, 2, 3, 4}));
    const std::string single = "DBTableScheme.single(): sequence does not contain exactly one element";
    // is and over build predicates that look at the row only; the index is accepted because a
    // Predicate is called with both.
    auto is = [](double n) { return [n](const Value& v, int) { return v.asNumber() == n; }; };
    auto over = [](double n) { return [n](const Value& v, int) { return v.asNumber() > n; }; };
    EXPECT_EQ(t->single(is(3)).asNumber(), 3);
    // over(2) passes two rows and over(9) none. Both break the demand for exactly one and give the
    // same message.
    for (const Predicate& p : {Predicate(over(2)), Predicate(over(9))}) {
        try {
            (void)t->single(p);
            ADD_FAILURE();
        } catch (const DataError& e) {
            EXPECT_EQ(e.what(), single);
        }
    }
    EXPECT_THROW((void)DBTableScheme::create()->single(), DataError);
    EXPECT_TRUE(DBTableScheme::create()->singleOrDefault().isMissing());
    EXPECT_TRUE(t->singleOrDefault(over(9)).isMissing());
    // singleOrDefault forgives having no match but not having several: over(1) passes 2, 3 and 4.
    EXPECT_THROW((void)t->singleOrDefault(over(1)), DataError);

    auto even = [](const Value& v) { return static_cast<int>(v.asNumber()) % 2 == 0; };
    EXPECT_EQ(t->first(even).asNumber(), 2);
    EXPECT_EQ(t->last(even).asNumber(), 4);
    EXPECT_EQ(t->last().asNumber(), 4);
    // When rows exist but none passes the test the answer is missing, while first without a test
    // on an empty table gives null.
    EXPECT_TRUE(t->first([](const Value&) { return false; }).isMissing());
    // A negative number counts from the end: skip(-2) keeps the last two rows, and take(-1) leaves
    // out the last one. A take beyond the length gives all the rows.
    EXPECT_EQ(numbers(*t->skip(-2)), (std::vector<double>{3, 4}));
    EXPECT_EQ(numbers(*t->skip(1)), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(numbers(*t->take(-1)), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(numbers(*t->take(9)), (std::vector<double>{1, 2, 3, 4}));
    // Every row passes the test, so nothing is left after the skipping.
    EXPECT_EQ(numbers(*t->skipWhile(over(0))), (std::vector<double>{}));
    EXPECT_EQ(numbers(*t->takeWhile([](const Value& v, int) { return v.asNumber() < 3; })),
              (std::vector<double>{1, 2}));
    EXPECT_EQ(numbers(*t->reverse()), (std::vector<double>{4, 3, 2, 1}));
    // reverse works on a copy, and the source keeps its order.
    EXPECT_EQ(numbers(*t), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(numbers(*DBTableScheme::create()->defaultIfEmpty(7)), (std::vector<double>{7}));
}

TEST(SetOperations, EqualityRules) {
    auto a = DBTableScheme::create(Value::list({1, 2, 2, 3}));
    auto b = DBTableScheme::create(Value::list({2, 4}));
    EXPECT_EQ(numbers(*a->distinct()), (std::vector<double>{1, 2, 3}));
    // Duplicates are dropped here as in distinct, both within the first table and between the two.
    EXPECT_EQ(numbers(*a->union_(*b)), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(numbers(*a->except(*b)), (std::vector<double>{1, 3}));
    // intersect keeps the duplicates of the left table: both of its 2s are found in b and both
    // come out.
    EXPECT_EQ(numbers(*a->intersect(*b)), (std::vector<double>{2, 2}));
    EXPECT_TRUE(a->contains(3));
    EXPECT_FALSE(a->contains("3")) << "strict without a comparer";
    EXPECT_TRUE(a->sequenceEqual(*DBTableScheme::create(Value::list({1, 2, 2, 3}))));
    EXPECT_FALSE(a->sequenceEqual(*b));

    // Entry by entry against a value with own entries; by property name.
    auto objs = DBTableScheme::create(
        Value::list({Value::object({{"k", 1}, {"v", "a"}}), Value::object({{"k", 2}})}));
    // Two separate objects are equal when their entries agree. An object with k alone does not
    // equal the row that also has v, but with a property name given only that property counts, so
    // the extra z does no harm.
    EXPECT_TRUE(objs->contains(Value::object({{"k", 1}, {"v", "a"}})));
    EXPECT_FALSE(objs->contains(Value::object({{"k", 1}})));
    EXPECT_TRUE(objs->contains(Value::object({{"k", 2}, {"z", 0}}), "k"));
}

TEST(Grouping, GroupsInKeyOrderAndDictionaryErrors) {
    auto t = garments();
    auto groups = t->groupBy("garmentType");
    std::vector<std::string> keys;
    std::vector<int> sizes;
    // A group is an object whose value is itself a table of the rows sharing the key. The groups
    // come sorted by key; by first appearance tshirt would lead.
    for (Value g : *groups) {
        keys.push_back(g["key"].asText());
        sizes.push_back(g["value"].recordAs<DBTableScheme>()->size());
    }
    EXPECT_THAT(keys, testing::ElementsAre("pants", "shirt", "tshirt"));
    EXPECT_THAT(sizes, testing::ElementsAre(2, 1, 1));

    auto dict = t->toDictionary("garmentId", "garmentName");
    ASSERT_EQ(dict.size(), 4u);
    // The dictionary is a sequence of key and value pairs in row order, so 1 is a position here
    // and not a key.
    EXPECT_EQ(dict[1].second.asText(), "slim jeans");
    try {
        (void)t->toDictionary("garmentType");
        // Two garments have the type pants, and a repeated key throws instead of overwriting the
        // first entry.
        ADD_FAILURE();
    } catch (const DataError& e) {
        EXPECT_STREQ(e.what(), "DBTableScheme.toDictionary(): key <pants> allready in use");
    }

    auto types =
        DBTableScheme::create(Value::list({Value::object({{"t", "pants"}}), Value::object({{"t", "coat"}})}));
    auto joined = types->groupJoin(*t, "t", "garmentType", [](const Value& o, const Value& g) {
        return Value::object({{"t", o["t"]}, {"n", g.recordAs<DBTableScheme>()->size()}});
    });
    // An outer row without partners is kept and receives an empty table: coat counts 0, while
    // pants receives the garments 40 and 41.
    EXPECT_EQ((*joined)[0]["n"].asNumber(), 2);
    EXPECT_EQ((*joined)[1]["n"].asNumber(), 0);
}

TEST(Conversion, ProjectionsKeysAndPrint) {
    auto t = garments();
    auto picked = t->select(std::vector<std::string>{"garmentId", "garmentType"});
    EXPECT_EQ(rt::toJson((*picked)[0]), R"({"garmentId":10,"garmentType":"tshirt"})");
    auto objs = t->toArrayObject();
    EXPECT_EQ(objs.at(0)["garmentName"].asText(), "basic tee");
    EXPECT_EQ(t->ofType(Spot::schema())->size(), 0);
    EXPECT_EQ(t->ofType(Garment::schema())->size(), 4);
    // cast keeps each row's place and puts null where the record is of another type, whereas
    // ofType leaves such rows out.
    EXPECT_TRUE((*t->cast(Spot::schema()))[0].isNull());

    auto plain = DBTableScheme::create(Value::list({Value::object({{"b", 2}, {"a", "x"}}), 5}));
    // The keys come from the object row, as the bare 5 has none, and they are sorted although b is
    // written first.
    EXPECT_EQ(rt::toJson(plain->getElementKeys()), R"(["a","b"])");
    EXPECT_EQ(rt::toJson(plain->getElementKeysDescending()), R"(["b","a"])");
    EXPECT_EQ(numbers(*plain->primitives()), (std::vector<double>{5}));
    // print both returns its text and writes it to the trace, a line for each row, so the capture
    // has to be in place before the call.
    rt::TraceCapture trace;
    EXPECT_EQ(plain->print(), "a:x    \tb:2  \n5\n");
    EXPECT_EQ(trace.lines().size(), 2u);
    // A table without rows prints the word empty. The last argument turns the trace off, so the
    // count stays at the two lines of the earlier print.
    EXPECT_EQ(DBTableScheme::create()->print(std::nullopt, true, "", false), "empty\n");
    EXPECT_EQ(trace.lines().size(), 2u) << "no trace with outputDebug false";
}

TEST(Conversion, NotImplementedOperations) {
    auto t = DBTableScheme::create();
    struct Case {
        std::function<void()> call;
        const char* message;
    };
    // The lambdas hold t by reference and run in the loop below, while t is still alive.
    const Case cases[] = {
        {[&] { (void)t->asQueryable(); }, "DBTableScheme.asQueryable(): not implemented"},
        {[&] { (void)t->selectMany(); }, "DBTableScheme.selectMany(): not implemented"},
        {[&] { (void)t->toList(); }, "DBTableScheme.toList(): not implemented"},
        {[&] { (void)t->toLookup(); }, "DBTableScheme.toLookUp(): not implemented"},
        {[&] { (void)t->longCount(); }, "DBTableScheme.longCount(): not implemented"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const DataError& e) {
            // The text is compared letter for letter, so toLookup must name itself toLookUp in its
            // message.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
