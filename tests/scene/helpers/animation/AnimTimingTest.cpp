// The ordering settings of the group transitions and their fluent accessors.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "scene/helpers/animation/AnimTiming.hpp"

using namespace korvelo::scene;

namespace {

// Checks that the settings of AnimTiming keep their values whatever the order in which they are
// written. A table holds one setter call per setting, chain() replays it in a given order, and
// same() compares two results field by field. The other tests cover the defaults, the conversion
// of align names, and the rule that a setter writes to its own object and also returns a separate
// copy.
bool same(const AnimTiming& a, const AnimTiming& b) {
    return a._layersStagger == b._layersStagger && a._layersAlign == b._layersAlign &&
           a._layersReverse == b._layersReverse && a._columnsStagger == b._columnsStagger &&
           a._columnsAlign == b._columnsAlign && a._columnsReverse == b._columnsReverse &&
           a._cellsStagger == b._cellsStagger && a._cellsAlign == b._cellsAlign &&
           a._cellsReverse == b._cellsReverse && a._groupStagger == b._groupStagger &&
           a._groupAlign == b._groupAlign && a._groupReverse == b._groupReverse;
}

using Step = std::function<AnimTiming(AnimTiming&)>;

// Every setting away from its default.
const std::vector<Step>& everySetting() {
    // The position in this list is the index chain() takes, so new entries belong at the end;
    // anywhere else they would shift the meaning of the index lists below. groupAlign gets "start"
    // because its default is already "sequence".
    static const std::vector<Step> steps{
        [](AnimTiming& t) { return t.layersStagger(0.1); },    [](AnimTiming& t) { return t.layersAlign("sequence"); },
        [](AnimTiming& t) { return t.layersReverse(true); },   [](AnimTiming& t) { return t.columnsStagger(0.2); },
        [](AnimTiming& t) { return t.columnsAlign("sequence"); }, [](AnimTiming& t) { return t.columnsReverse(true); },
        [](AnimTiming& t) { return t.cellsStagger(0.15); },    [](AnimTiming& t) { return t.cellsAlign("sequence"); },
        [](AnimTiming& t) { return t.cellsReverse(true); },    [](AnimTiming& t) { return t.groupStagger(0.3); },
        [](AnimTiming& t) { return t.groupAlign("start"); },   [](AnimTiming& t) { return t.groupReverse(true); },
    };
    return steps;
}

AnimTiming chain(const std::vector<std::size_t>& order) {
    AnimTiming t;
    // Each setter's return value replaces t, so the chain runs through the returned copies, and a
    // copy that dropped an earlier setting would show up in the comparison.
    for (std::size_t i : order) t = everySetting()[i](t);
    return t;
}

}  // namespace

TEST(AnimTiming, DefaultsPlaceEveryLevelTogetherAndTheGroupsInSequence) {
    const AnimTiming t;
    for (const std::string& align : {t.layersAlign(), t.columnsAlign(), t.cellsAlign()}) EXPECT_EQ(align, "start");
    EXPECT_EQ(t.groupAlign(), "sequence");
    for (double stagger : {t.layersStagger(), t.columnsStagger(), t.cellsStagger(), t.groupStagger()})
        EXPECT_EQ(stagger, 0);
    for (bool reverse : {t.layersReverse(), t.columnsReverse(), t.cellsReverse(), t.groupReverse()})
        EXPECT_FALSE(reverse);
    EXPECT_EQ(AnimTiming::align("sequence"), rt::Align::Sequence);
    EXPECT_EQ(AnimTiming::align("start"), rt::Align::Start);
    EXPECT_EQ(AnimTiming::align("normal"), rt::Align::Start);
}

TEST(AnimTiming, ChainsKeepEverySettingWhateverTheOrder) {
    // Each of the three lists names every index from 0 to 11 once. Comparing the doubles exactly
    // is fine, since the same literals are stored and nothing is computed.
    const AnimTiming forward = chain({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const AnimTiming backward = chain({11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    const AnimTiming mixed = chain({6, 0, 11, 3, 9, 1, 8, 4, 2, 10, 5, 7});
    EXPECT_TRUE(same(forward, backward));
    EXPECT_TRUE(same(forward, mixed));
    EXPECT_EQ(forward.layersStagger(), 0.1);
    EXPECT_EQ(forward.columnsAlign(), "sequence");
    EXPECT_TRUE(forward.cellsReverse());
    EXPECT_EQ(forward.groupStagger(), 0.3);
    EXPECT_EQ(forward.groupAlign(), "start");
    EXPECT_TRUE(forward.groupReverse());

    const AnimTiming example = AnimTiming().cellsReverse(true).cellsStagger(0.15);
    EXPECT_TRUE(example.cellsReverse());
    EXPECT_EQ(example.cellsStagger(), 0.15);
}

TEST(AnimTiming, AValueIsStoredHereAndACloneReturned) {
    // The indexes set layersStagger, layersReverse, cellsStagger, cellsReverse and groupReverse.
    // Writing 0 and false below therefore changes settings that were set before; on a fresh object
    // it would prove nothing.
    AnimTiming t = chain({0, 2, 6, 8, 11});
    AnimTiming copy = t.cellsStagger(0);
    EXPECT_EQ(t.cellsStagger(), 0) << "0 is a value";
    t.layersReverse(false);
    t.groupReverse(false);
    EXPECT_FALSE(t.layersReverse()) << "false is a value";
    EXPECT_FALSE(t.groupReverse());
    EXPECT_TRUE(copy.groupReverse()) << "the clone was made before";
    EXPECT_EQ(copy.cellsStagger(), 0);
    copy.columnsStagger(0.5);
    EXPECT_EQ(t.columnsStagger(), 0) << "the clone is a copy";

    const AnimTiming read = t.clone();
    (void)t.layersStagger();
    (void)t.cellsAlign();
    EXPECT_TRUE(same(t, read)) << "reading changes nothing";
}
