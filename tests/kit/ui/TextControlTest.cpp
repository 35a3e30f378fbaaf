/*
 * Checks a control that wraps a text field: how it sizes the field to its label, when it renders
 * and sends events, and how labels pass through resource bundles and formats. Each test makes a
 * field, binds a control to it and reads results from both. The resource manager is global, so the
 * fixture empties it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/ui/controlers/TextFieldControl.hpp"
#include "runtime/text/ResourceBundle.hpp"

using namespace korvelo;

namespace {

class TextControl : public ::testing::Test {
protected:
    void SetUp() override { rt::ResourceManager::instance().clear(); }
    void TearDown() override { rt::ResourceManager::instance().clear(); }
    std::shared_ptr<rt::TextField> field(double w = 200, double h = 30) {
        auto f = std::make_shared<rt::TextField>(w, h);
        f->setPosition(12, 34);
        rt::TextFormat fmt;
        fmt.size = 16;
        f->setDefaultTextFormat(fmt);
        return f;
    }
};

}  // namespace

TEST_F(TextControl, AutoSizedFittingWithinLimits) {
    auto f = field(300, 20);
    f->setWordWrap(true);
    auto c = TextFieldControl::create(f, "", "center");
    // NaN stands for "not measured yet": auto-sizing has not been on so far.
    EXPECT_TRUE(std::isnan(c->textHeight()));
    std::vector<std::string> events;
    for (const char* t : {"resize", "render"}) c->addEventListener(t, [&events, t](rt::Event&) { events.push_back(t); });
    c->setMultiLine(true);
    c->setWordWarp(true);
    c->setMinHeight(25);
    c->setMaxHeight(132);
    // The list is emptied so that it holds only what setAutoSize() sends. Switching on gives a
    // resize before the render; switching off gives the render alone.
    events.clear();
    c->setAutoSize(true);
    EXPECT_EQ(events, (std::vector<std::string>{"resize", "render"}));
    events.clear();
    c->setAutoSize(false);
    EXPECT_EQ(events, std::vector<std::string>{"render"});
    c->setAutoSize(true);

    for (const char* text : {"Kısa", "Uzun bir soru: bu gömleğin başka rengi var mı, ya da bir beden büyüğü?",
                             "Satır\nSatır\nSatır\nSatır\nSatır\nSatır\nSatır\nSatır\nSatır\nSatır"}) {
        c->setLabel(text);
        // textHeight() includes 5 on top of the measured text. The field gets that sum held
        // between 25 and 132, while textHeight() itself is not limited.
        double measured = c->textHeight() - 5;
        EXPECT_GT(measured, 0) << text;
        double want = std::max(std::min(measured + 5, 132.0), 25.0);
        EXPECT_DOUBLE_EQ(f->height(), want) << text;
        EXPECT_EQ(f->x(), 12);  // every render starts from the remembered place
    }
    EXPECT_GT(c->textHeight(), 132);  // the long text measures past the greatest height
    EXPECT_EQ(f->height(), 132);
}

TEST_F(TextControl, FixedWidthAndNoAutoSize) {
    auto f = field(382, 24);
    auto c = TextFieldControl::create(f, "Merhaba", "center");
    // Equal limits leave auto-sizing no room in width, however long the label is.
    c->setMinWidth(382);
    c->setMaxWidth(382);
    c->setAutoSize(true);
    EXPECT_EQ(f->width(), 382);
    c->setLabel("Çok daha uzun bir yazı, yine de aynı genişlikte kalmalı.");
    EXPECT_EQ(f->width(), 382);
    double kept = c->textHeight();
    c->setAutoSize(false);
    EXPECT_EQ(c->textHeight(), kept);  // the last auto-sized values stay
    EXPECT_EQ(f->width(), 382);
    EXPECT_EQ(f->height(), 24);
}

TEST_F(TextControl, LabelChangesBundlesAndUpperCase) {
    auto f = field();
    auto c = TextFieldControl::create(f, "btn_ok");
    int changes = 0, renders = 0;
    // Attached after create(), so the first render is not counted and setting the same label again
    // must leave both counters at 0.
    c->addEventListener("change", [&](rt::Event&) { ++changes; });
    c->addEventListener("render", [&](rt::Event&) { ++renders; });
    EXPECT_EQ(f->text(), "btn_ok");  // no bundle string: shown literally
    c->setLabel("btn_ok");
    EXPECT_EQ(changes + renders, 0);
    c->setUpperCase(true);
    EXPECT_EQ(f->text(), "btn_ok");  // literal labels keep their letters
    // No call on the control follows: adding the bundle is enough to make it look its label up
    // again. Upper-casing applies now because the text comes from a bundle.
    rt::ResourceManager::instance().addBundle("tr_TR", "default", {{"btn_ok", "tamam işte"}});
    EXPECT_EQ(f->text(), "TAMAM İŞTE");  // the change notice rendered again, Turkish rules
    // Turkish pairs i with İ and ı with I, so the result depends on the locale passed in.
    EXPECT_EQ(toUpperCase("ılık çiğ öğün", "tr_TR"), "ILIK ÇİĞ ÖĞÜN");
    EXPECT_EQ(toUpperCase("i", "en_US"), "I");
}

TEST_F(TextControl, FormatShowsFromTheNextRenderUnlessAlsoTheDefault) {
    auto f = field();
    auto c = TextFieldControl::create(f, "A");
    // The control keeps this very object, so later changes to fmt reach it without another
    // setTextFormat() call, and the control in turn writes its alignment into it.
    auto fmt = std::make_shared<rt::TextFormat>();
    fmt->size = 9;
    c->setTextFormat(fmt);
    EXPECT_EQ(f->formatAt(0).size, 16);  // installed, shows from the next render
    EXPECT_EQ(fmt->align, rt::TextAlign::Left);  // the caller's object was given the alignment
    c->render();
    EXPECT_EQ(f->formatAt(0).size, 9);
    fmt->size = 7;
    f->setDefaultTextFormat(*fmt);
    c->render();
    EXPECT_EQ(f->formatAt(0).size, 7);
    c->setX(100);
    EXPECT_EQ(f->x(), 100);
    c->setAlign("right");
    EXPECT_EQ(fmt->align, rt::TextAlign::Left);  // only at the next render
    c->render();
    EXPECT_EQ(fmt->align, rt::TextAlign::Right);
}
