/*
 * Checks how row and column groups place their items and measure themselves. A group writes
 * positions into its items that include its own x and y, so moving it moves them, and a nested
 * group lays out its own items again when its parent places it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/ui/controlers/GroupControl.hpp"
#include "kit/ui/shapes/Rect.hpp"

using namespace korvelo;

namespace {
std::shared_ptr<Rect> rect(double w, double h) { return std::make_shared<Rect>(w, h); }
}  // namespace

TEST(LayoutGroups, EmptyGroupsMeasureTheirPaddings) {
    for (std::shared_ptr<GroupControl> g : {std::shared_ptr<GroupControl>(std::make_shared<HGroupControl>()),
                                            std::shared_ptr<GroupControl>(std::make_shared<VGroupControl>())}) {
        g->setPaddingLeft(3);
        g->setPaddingTop(4);
        g->setPaddingRight(5);
        g->setPaddingBottom(6);
        // With no items only the paddings count: 3 + 5 = 8 and 4 + 6 = 10.
        EXPECT_EQ(g->width(), 8);
        EXPECT_EQ(g->height(), 10);
    }
}

TEST(LayoutGroups, ColumnWithNegativeGapOverlapsPanels) {
    auto col = std::make_shared<VGroupControl>();
    auto a = rect(200, 100), b = rect(100, 80);
    col->setGap(-60);
    col->addItems({a, b});
    EXPECT_EQ(a->y(), 0);
    // The second panel starts at 100 − 60 = 40 and ends at 120, which is the column's height.
    EXPECT_EQ(b->y(), 40);
    EXPECT_EQ(col->height(), 120);
    EXPECT_EQ(b->x(), 50);  // centred on the widest
}

TEST(LayoutGroups, RowCentresOnPaddingTopAndClosesUpHiddenItems) {
    auto row = std::make_shared<HGroupControl>();
    auto a = rect(10, 30), b = rect(20, 20), c = rect(30, 40);
    row->setPaddingTop(50);
    row->setY(100);
    row->addItems({a, b, c});
    EXPECT_EQ(row->height(), 50);
    // The items share a centre line at 100 + 50 / 2 = 125, so the 30-high one starts at 110. The
    // top padding is not added to the tallest item: the row is 50 high, not 90.
    EXPECT_EQ(a->y(), 110);
    EXPECT_EQ(b->y(), 115);
    EXPECT_EQ(c->y(), 105);
    EXPECT_EQ(c->x(), 30);
    b->setVisible(false);
    EXPECT_EQ(c->x(), 30);  // nothing moves without invalidate
    row->invalidate();
    // Without the hidden 20-wide item, c follows a directly.
    EXPECT_EQ(c->x(), 10);
    EXPECT_EQ(row->width(), 40);
}

TEST(LayoutGroups, DuplicatesFlatteningAndNulls) {
    auto row = std::make_shared<HGroupControl>();
    auto a = rect(10, 10), b = rect(10, 10), c = rect(10, 10);
    // Nested lists are flattened; the null and the second a are skipped and not counted.
    EXPECT_EQ(row->addItems({a, {b, {c, nullptr}}, a}), 3);
    EXPECT_EQ(row->items().size(), 3u);
    EXPECT_TRUE(row->addItem(a).empty());  // already held
    row->addItemAt(a, 99);  // no check: held twice, placed twice
    EXPECT_EQ(row->items().size(), 4u);
    // An index past the end appends. The later placement wins, so a ends up in the fourth slot, at
    // 30.
    EXPECT_EQ(a->x(), 30);
    EXPECT_EQ(row->width(), 40);
    EXPECT_TRUE(row->removeItemAt(17).empty());
}

TEST(LayoutGroups, ResizeOnlyWhenTheSizeChangesAndNestedRows) {
    auto row = std::make_shared<HGroupControl>();
    int resizes = 0;
    row->addEventListener("resize", [&](rt::Event&) { ++resizes; });
    auto a = rect(10, 10), b = rect(20, 10);
    row->addItems({a, b});
    // Both items are added in one call and cause one event. Moving the row raises none, though its
    // items move along.
    EXPECT_EQ(resizes, 1);
    row->setX(100);
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(a->x(), 100);
    EXPECT_EQ(b->x(), 110);

    auto col = std::make_shared<VGroupControl>();
    auto top = rect(60, 20);
    col->addItems({top, row});
    EXPECT_EQ(row->y(), 20);  // the column wrote the row's origin...
    EXPECT_EQ(a->y(), 20);    // ...and the row laid itself out there
    EXPECT_EQ(row->x(), 15);  // centred: (60 − 30) / 2
}

TEST(LayoutGroups, FanOutToItems) {
    auto row = std::make_shared<HGroupControl>();
    auto a = rect(10, 10), b = rect(10, 10);
    row->addItems({a, b});
    row->setProperty("alpha", 0.5);
    EXPECT_EQ(a->alpha(), 0.5);
    EXPECT_EQ(b->alpha(), 0.5);
    auto values = row->getProperty("alpha");
    ASSERT_EQ(values.size(), 2u);
    // The result has one pair per item, in item order, with the value in second.
    EXPECT_EQ(values[1].second.asNumber(), 0.5);
    EXPECT_TRUE(row->hasProperty("visible"));
    a->props().set("tag", 1);
    // One item having the property is not enough. Reading it gives null for the item without it,
    // while deleting succeeds even though only a had it.
    EXPECT_FALSE(row->hasProperty("tag"));
    EXPECT_TRUE(row->getProperty("tag")[1].second.isNull());
    EXPECT_TRUE(row->deleteProperty("tag"));
    EXPECT_FALSE(a->props().has("tag"));
}
