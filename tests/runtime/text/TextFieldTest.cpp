/*
 * Tests the text stack from font lookup and line layout through drawing and typed input to
 * translated strings. Setters on a TextField only change its state; reading lines or sizes, or
 * rasterizing, shows the layout that results. Typed text, keys and presses go in through a Stage,
 * which passes them to the focused field. The input backend and the ResourceManager are shared by
 * the whole process, so the tests using them put them back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/Shapes.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/Fonts.hpp"
#include "runtime/text/ResourceBundle.hpp"
#include "runtime/text/TextField.hpp"

using namespace rt;

namespace {

// Twelve letters of two UTF-8 bytes each, so code that counts bytes as characters goes wrong on
// them.
const char* kTurkish = "ğĞşŞıİöÖüÜçÇ";

TEST(Fonts, ShippedFamilyCoversTurkish) {
    for (bool bold : {false, true}) {
        const Font& f = Fonts::instance().get("Noto Sans", bold, 20);
        EXPECT_EQ(f.family(), "Noto Sans");
        std::string_view s = kTurkish;
        for (std::size_t i = 0; i < s.size();) {
            std::size_t at = i;
            // decodeUtf8 moves i past the character, which ends the loop and leaves its bytes
            // between at and i. The first letter takes i from 0 to 2.
            std::uint32_t cp = decodeUtf8(s, i);
            EXPECT_TRUE(f.hasGlyph(cp)) << "U+" << std::hex << cp << " bold " << bold;
            EXPECT_GT(f.measure(s.substr(at, i - at)), 0);
        }
    }
    // Unknown families fall back to the default one.
    EXPECT_EQ(Fonts::instance().get("Nowhere Sans", false, 12).family(), "Noto Sans");
}

// Columns of a picture that hold ink (alpha above half).
std::vector<int> inkColumns(const PixelMap& pm) {
    // A column is added once, at its first inked pixel, and columns come in rising order, so
    // front() and back() are the edges of the ink.
    std::vector<int> cols;
    for (int x = 0; x < pm.width(); ++x)
        for (int y = 0; y < pm.height(); ++y)
            if ((pm.getPixel32(x, y) >> 24) > 128) {
                cols.push_back(x);
                break;
            }
    return cols;
}

// Scans row by row from the top, so the first hit is the highest ink; -1 means there is none.
int topInkRow(const PixelMap& pm) {
    for (int y = 0; y < pm.height(); ++y)
        for (int x = 0; x < pm.width(); ++x)
            if ((pm.getPixel32(x, y) >> 24) > 128) return y;
    return -1;
}

TEST(TextField, TurkishLettersAreMeasuredAndDrawn) {
    TextField dotted(200, 60), plain(200, 60);
    dotted.setDefaultTextFormat({.size = 40, .color = 0x2B2D42});
    plain.setDefaultTextFormat({.size = 40, .color = 0x2B2D42});
    dotted.setText("İ");
    plain.setText("I");
    // Same width, but the dot stands above the capital.
    EXPECT_NEAR(dotted.textWidth(), plain.textWidth(), 1);
    auto a = dotted.rasterize(), b = plain.rasterize();
    EXPECT_LT(topInkRow(a), topInkRow(b) - 3);
    // The breve of ğ and the cedilla of ç give ink outside g's and c's shapes.
    for (auto [tr, en] : {std::pair{"ğ", "g"}, std::pair{"ç", "c"}, std::pair{"ş", "s"}, std::pair{"ö", "o"}}) {
        dotted.setText(tr);
        plain.setText(en);
        auto pa = dotted.rasterize(), pb = plain.rasterize();
        int diff = 0;
        // Both fields have the same box, so one pair of bounds serves both pictures. A pixel
        // counts when its alpha differs by more than half, which passes over small differences at
        // smooth edges.
        for (int y = 0; y < pa.height(); ++y)
            for (int x = 0; x < pa.width(); ++x)
                diff += std::abs(int(pa.getPixel32(x, y) >> 24) - int(pb.getPixel32(x, y) >> 24)) > 128;
        EXPECT_GT(diff, 10) << tr;
    }
    TextField line(400, 60);
    line.setDefaultTextFormat({.size = 40, .color = 0x2B2D42});
    line.setText(kTurkish);
    auto full = line.rasterize();
    auto cols = inkColumns(full);
    ASSERT_FALSE(cols.empty());
    // The ink may differ a little from the measured width, because letters have space of their own
    // at both ends of the line.
    EXPECT_NEAR(cols.back() - cols.front() + 1, line.textWidth(), 6);
    // The ink is drawn in the format's colour.
    bool inked = false;
    // Looks for the first fully opaque pixel, where no blending can disturb the colour, and stops
    // there. The flag makes a picture without such a pixel fail.
    for (int y = 0; y < full.height() && !inked; ++y)
        for (int x = 0; x < full.width() && !inked; ++x)
            if (full.getPixel32(x, y) >> 24 == 255) {
                EXPECT_EQ(full.getPixel32(x, y) & 0xFFFFFF, 0x2B2D42u);
                inked = true;
            }
    EXPECT_TRUE(inked);
}

TEST(TextField, WordWrapKeepsLinesInsideTheBox) {
    TextField tf(120, 200);
    tf.setDefaultTextFormat({.size = 16});
    tf.setWordWrap(true);
    tf.setMultiline(true);
    const std::string words = "Mağazada bugün çok müşteri var ve reyonlar dağınık görünüyor";
    tf.setText(words);
    ASSERT_GT(tf.numLines(), 2);
    std::string joined;
    for (const auto& ln : tf.lines()) {
        // Lines have 4 less than the box's width, so 116 of 120.
        EXPECT_LE(ln.width, 120 - 4) << ln.text;
        EXPECT_EQ(ln.text.front() == ' ' || ln.text.back() == ' ', false) << "'" << ln.text << "'";
        // The space at which a line was wrapped belongs to neither line. Putting one back between
        // lines must give the original text, which shows that no word was lost or repeated.
        joined += (joined.empty() ? "" : " ") + ln.text;
    }
    EXPECT_EQ(joined, words);
    // Each line is as full as it can be: the next word would not fit.
    for (int i = 0; i + 1 < tf.numLines(); ++i) {
        const auto& next = tf.lines()[i + 1].text;
        // When the next line is a single word, find gives npos and substr takes the whole line.
        std::string first = next.substr(0, next.find(' '));
        // The probe does not wrap, so it measures the line and the following word as if they stood
        // together.
        TextField probe(1000, 50);
        probe.setDefaultTextFormat({.size = 16});
        probe.setText(tf.lines()[i].text + " " + first);
        EXPECT_GT(probe.textWidth(), 116) << tf.lines()[i].text << " + " << first;
    }
    // A word longer than the line breaks between letters.
    tf.setText("Çokuzunbirkelimeçokuzunbirkelime");
    EXPECT_GT(tf.numLines(), 1);
    for (const auto& ln : tf.lines()) EXPECT_LE(ln.width, 116);
    // Without word wrap the text runs on in one line.
    tf.setWordWrap(false);
    tf.setText(words);
    EXPECT_EQ(tf.numLines(), 1);
    EXPECT_GT(tf.textWidth(), 120);
    // Line breaks always break; heights add up.
    tf.setText("bir\niki\n\nüç");
    // The two breaks in a row leave an empty line, which counts and has the full line height.
    EXPECT_EQ(tf.numLines(), 4);
    EXPECT_NEAR(tf.textHeight(), tf.lines()[0].height * 4, 0.01);
}

TEST(TextField, AutoSizeFollowsTheTextFromItsAnchor) {
    struct Case {
        AutoSize mode;
        double expectDx;  // × the width change
    };
    for (auto c : {Case{AutoSize::Left, 0}, Case{AutoSize::Center, 0.5}, Case{AutoSize::Right, 1}}) {
        TextField tf(300, 40);
        tf.setPosition(100, 10);
        tf.setDefaultTextFormat({.size = 14});
        tf.setText("Kısa");
        tf.setAutoSize(c.mode);
        double w = tf.textWidth() + 4;
        EXPECT_DOUBLE_EQ(tf.width(), w);
        EXPECT_DOUBLE_EQ(tf.height(), tf.textHeight() + 4);
        // The anchor is the edge or middle that stays put. If w were 40, 260 of the width would
        // go: Left keeps x at 100, Center moves it to 230 (middle still 250) and Right to 360
        // (right edge still 400).
        EXPECT_NEAR(tf.x(), 100 + (300 - w) * c.expectDx, 1e-9);
        EXPECT_EQ(tf.y(), 10);
    }
    // With word wrap the width stays and the height follows.
    TextField wrap(80, 10);
    wrap.setWordWrap(true);
    wrap.setAutoSize(AutoSize::Left);
    wrap.setText("bir iki üç dört beş altı yedi");
    EXPECT_EQ(wrap.width(), 80);
    EXPECT_GT(wrap.numLines(), 1);
    EXPECT_DOUBLE_EQ(wrap.height(), wrap.textHeight() + 4);
    // Width and height set the box, never the scale.
    wrap.setAutoSize(AutoSize::None);
    wrap.setWidth(200);
    EXPECT_EQ(wrap.scaleX(), 1);
    EXPECT_EQ(wrap.width(), 200);
    // The wider box wraps the text anew, and it now fits on one line.
    EXPECT_EQ(wrap.numLines(), 1);
}

// A field whose box does not follow its text is laid out when it is next
// read, so that a run of setters lays it out once. Each run below is played
// on two fields: one read after every setter, as if each had laid it out,
// and one read only at the end. Both must end alike: lines, text size, box
// and place (an auto-sized field moves as its box follows the text).
TEST(TextField, ARunOfSettersEndsAsIfEachSetterHadLaidItOut) {
    using Step = std::function<void(TextField&)>;
    const std::string sentence = "Bu gömlek size çok yakışır, bir de mavisini deneyin mi?";
    // Steps that use the sentence capture it by reference, so it is declared before the list. Some
    // steps read width() or height() themselves: there the lazy field is read in mid-run too, and
    // must already count the setters before it or the two boxes drift apart.
    const std::vector<std::pair<const char*, std::vector<Step>>> runs = {
        {"wrapped text narrowed and set again",
         {[&](TextField& t) { t.setWordWrap(true); }, [&](TextField& t) { t.setText(sentence); },
          [](TextField& t) { t.setWidth(90); }, [](TextField& t) { t.setHeight(30); },
          [](TextField& t) { t.setText("Tabii, hemen bakıyorum."); }}},
        {"centred auto size on and off between box changes",
         {[&](TextField& t) { t.setText(sentence); }, [](TextField& t) { t.setAutoSize(AutoSize::Center); },
          [](TextField& t) { t.setWidth(t.width() + 10); }, [](TextField& t) { t.setHeight(t.height() + 10); },
          [](TextField& t) { t.setAutoSize(AutoSize::None); }, [](TextField& t) { t.setWidth(150); },
          [](TextField& t) { t.setHeight(40); }, [](TextField& t) { t.setAutoSize(AutoSize::Right); }}},
        {"wrapped auto size with a new size of text (the answer fitting's run)",
         {[](TextField& t) { t.setWordWrap(true); }, [&](TextField& t) { t.setText(sentence); },
          [](TextField& t) { t.setAutoSize(AutoSize::Center); }, [](TextField& t) { t.setHeight(t.height() + 10); },
          [](TextField& t) { t.setWidth(t.width() + 10); }, [](TextField& t) { t.setAutoSize(AutoSize::None); },
          [](TextField& t) { t.setWidth(140); }, [](TextField& t) { t.setHeight(56); },
          [](TextField& t) { t.setDefaultTextFormat({.size = 11}); }, [&](TextField& t) { t.setText(sentence); }}},
        {"formats, alignment and a password mask",
         {[](TextField& t) { t.setMultiline(true); }, [](TextField& t) { t.setText("bir\n\niki üç"); },
          [](TextField& t) { t.setTextFormat({.size = 20, .align = TextAlign::Center}, 0, 3); },
          [](TextField& t) { t.setDisplayAsPassword(true); }, [](TextField& t) { t.setWidth(60); },
          [](TextField& t) { t.setDisplayAsPassword(false); }, [](TextField& t) { t.setTextColor(0x336699); }}},
    };
    for (const auto& [name, steps] : runs) {
        TextField eager(200, 40), lazy(200, 40);
        for (TextField* t : {&eager, &lazy}) {
            t->setPosition(30, 12);
            t->setDefaultTextFormat({.size = 14, .align = TextAlign::Center});
        }
        for (const auto& step : steps) {
            // The discarded numLines() is what makes this field eager, since reading it forces the
            // layout. The lazy field gets the same step with no such read.
            step(eager);
            (void)eager.numLines();
            step(lazy);
        }
        // Stops on a difference, since the loop below uses one count to index the lines of both
        // fields.
        ASSERT_EQ(lazy.numLines(), eager.numLines()) << name;
        for (int i = 0; i < eager.numLines(); ++i) {
            const auto &a = lazy.lines()[i], &b = eager.lines()[i];
            EXPECT_EQ(a.text, b.text) << name << " line " << i;
            EXPECT_EQ(a.x, b.x) << name << " line " << i;
            EXPECT_EQ(a.y, b.y) << name << " line " << i;
            EXPECT_EQ(a.width, b.width) << name << " line " << i;
        }
        EXPECT_EQ(lazy.textWidth(), eager.textWidth()) << name;
        EXPECT_EQ(lazy.textHeight(), eager.textHeight()) << name;
        EXPECT_EQ(lazy.width(), eager.width()) << name;
        EXPECT_EQ(lazy.height(), eager.height()) << name;
        EXPECT_EQ(lazy.x(), eager.x()) << name;
        EXPECT_EQ(lazy.y(), eager.y()) << name;
        // Comparing the pictures also covers what the numbers above cannot show, such as the text
        // colour set at the end of the last run.
        EXPECT_EQ(lazy.rasterize().bytes(), eager.rasterize().bytes()) << name;
    }
}

// Drawing lays out what the setters left, with no read before it.
TEST(TextField, DrawingShowsTheLatestSetters) {
    // Alpha is the fourth byte of a pixel, hence the start at 3 and the step of 4. Here even faint
    // ink counts.
    auto inked = [](const PixelMap& pm) {
        std::size_t n = 0;
        for (std::size_t i = 3; i < pm.bytes().size(); i += 4) n += pm.bytes()[i] != 0;
        return n;
    };
    TextField tf(200, 40);
    tf.setText("Merhaba");
    const std::size_t one = inked(tf.rasterize());
    EXPECT_GT(one, 0u);
    tf.setText("Merhaba Merhaba");
    // A picture kept from the first text would give the same count, not a larger one.
    EXPECT_GT(inked(tf.rasterize()), one);
    tf.setText("");
    // Emptying the text must also clear the ink drawn before.
    EXPECT_EQ(inked(tf.rasterize()), 0u);
}

TEST(TextField, HtmlSubset) {
    TextField tf(400, 100);
    tf.setDefaultTextFormat({.size = 14, .color = 0x2B2D42});
    tf.setHtmlText("<b>Kalın</b> ve <font color=\"#FF6F59\" size=\"20\">kırmızı</font><br>satır &lt;2&gt; &amp; <i>eğik</i>");
    EXPECT_EQ(tf.text(), "Kalın ve kırmızı\nsatır <2> & eğik");
    EXPECT_EQ(tf.numLines(), 2);
    struct Case {
        int at;
        bool bold;
        std::uint32_t color;
        double size;
    };
    // Positions count characters, not bytes: Kalın is 0 to 4 although it has six bytes, so 5 is
    // the plain space after it. 9 starts the coloured word, and 17 is the first letter after the
    // line break at 16, where the default format is back.
    for (auto c : {Case{0, true, 0x2B2D42, 14}, Case{4, true, 0x2B2D42, 14}, Case{5, false, 0x2B2D42, 14},
                   Case{9, false, 0xFF6F59, 20}, Case{17, false, 0x2B2D42, 14}}) {
        auto f = tf.formatAt(c.at);
        EXPECT_EQ(f.bold, c.bold) << c.at;
        EXPECT_EQ(f.color, c.color) << c.at;
        EXPECT_EQ(f.size, c.size) << c.at;
    }
    // The bigger font makes its line taller.
    EXPECT_GT(tf.lines()[0].height, tf.lines()[1].height);
    // Paragraph alignment.
    tf.setHtmlText("<p align=\"center\">orta</p><p align=\"right\">sağ</p>");
    // The two paragraphs give two lines, with no empty one after the last.
    ASSERT_EQ(tf.numLines(), 2);
    EXPECT_NEAR(tf.lines()[0].x, (396 - tf.lines()[0].width) / 2, 1e-9);
    EXPECT_NEAR(tf.lines()[1].x, 396 - tf.lines()[1].width, 1e-9);
    // Bold measures wider than regular.
    TextField bold(400, 40), regular(400, 40);
    bold.setHtmlText("<b>Mağaza</b>");
    regular.setHtmlText("Mağaza");
    EXPECT_GT(bold.textWidth(), regular.textWidth());
}

TEST(TextField, DefaultFormatAppliesToTextSetLater) {
    TextField tf(200, 40);
    tf.setText("a");
    tf.setDefaultTextFormat({.size = 30, .bold = true});
    // Text already in the field keeps its old format, here the initial size of 12; the new default
    // reaches only text that is appended or set afterwards.
    EXPECT_EQ(tf.formatAt(0).size, 12);
    tf.appendText("b");
    EXPECT_EQ(tf.formatAt(0).size, 12);
    EXPECT_EQ(tf.formatAt(1).size, 30);
    tf.setText("yeni");
    EXPECT_EQ(tf.formatAt(0).size, 30);
    EXPECT_TRUE(tf.formatAt(3).bold);
    // The end of the range is exclusive, so this colours characters 1 and 2. Only the fields given
    // are changed: the size stays 30.
    tf.setTextFormat({.color = 0xFF0000}, 1, 3);
    EXPECT_EQ(tf.formatAt(0).color, 0u);
    EXPECT_EQ(tf.formatAt(1).color, 0xFF0000u);
    EXPECT_EQ(tf.formatAt(2).color, 0xFF0000u);
    EXPECT_EQ(tf.formatAt(3).color, 0u);
    EXPECT_EQ(tf.formatAt(2).size, 30);
    // Recolours the whole text and also the format for later text, as the appended character
    // shows; the size is left alone.
    tf.setTextColor(0x1F7A8C);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tf.formatAt(i).color, 0x1F7A8Cu) << i;
    tf.appendText("!");
    EXPECT_EQ(tf.formatAt(4).color, 0x1F7A8Cu);
    EXPECT_EQ(tf.formatAt(4).size, 30);
}

// Stands in for the platform's text input and notes when it is started and stopped. The callbacks
// hold this, so the object must stay where it was built. Tests declare it before the stage, so it
// is destroyed after the stage and calls made during the stage's teardown still find it.
struct RecordingInput {
    std::vector<std::string> calls;
    // The lower part of a stage 540 high: 300 + 240 = 540.
    Rectangle keyboard{0, 300, 960, 240};
    RecordingInput() {
        setTextInputBackend({[this](const Rectangle&) { calls.push_back("start"); }, [this] { calls.push_back("stop"); },
                             [this] { return keyboard; }});
    }
    // Removes the callbacks, which would otherwise point at a dead object in the next test.
    ~RecordingInput() { setTextInputBackend({}); }
};

// Puts an input field over x 10 to 210 and y 10 to 40 of the stage; the pointer tests rely on
// these numbers.
std::shared_ptr<TextField> inputField(const std::shared_ptr<Stage>& stage) {
    auto tf = make<TextField>(200, 30);
    tf->setType(TextFieldType::Input);
    tf->setPosition(10, 10);
    stage->overlay()->addChild(tf);
    return tf;
}

TEST(TextInput, RestrictAndMaxCharsFilterWhatIsTyped) {
    struct Case {
        const char* restrict;
        int maxChars;
        const char* typed;
        const char* expect;
    };
    // An empty pattern allows everything and a limit of 0 means none. A leading ^ allows all but
    // what follows, a later ^ takes characters out of the ranges before it, and an escaped hyphen
    // stands for itself. In the first case the a is dropped before counting, so the limit of 4
    // still lets 1234 through.
    const Case cases[] = {
        {"0-9", 4, "12a345", "1234"},
        {"", 0, "Şifre ğüı", "Şifre ğüı"},
        {"^ ", 0, "a b c", "abc"},
        {"A-Za-zğüşıöçĞÜŞİÖÇ", 0, "Çağrı 42!", "Çağrı"},
        {"a-z^x", 0, "xyzax", "yza"},
        {"0-9\\-", 0, "12-34+5", "12-345"},
    };
    RecordingInput input;
    auto stage = Stage::create(960, 540);
    for (const auto& c : cases) {
        auto tf = inputField(stage);
        tf->setRestrict(c.restrict);
        tf->maxChars = c.maxChars;
        tf->focus();
        stage->textInput(c.typed);
        EXPECT_EQ(tf->text(), c.expect) << c.restrict << " / " << c.typed;
        tf->removeFromParent();
    }
}

TEST(TextInput, EditingKeysPasswordMaskAndChangeEvents) {
    RecordingInput input;
    auto stage = Stage::create(960, 540);
    auto tf = inputField(stage);
    tf->setDisplayAsPassword(true);
    int changes = 0;
    tf->addEventListener("change", [&](Event&) { ++changes; });
    tf->focus();
    stage->textInput("gizli");
    EXPECT_EQ(tf->text(), "gizli");
    ASSERT_EQ(tf->numLines(), 1);
    EXPECT_EQ(tf->lines()[0].text, "*****");
    // Backspace leaves gizl with the caret at 4, and two steps left bring it to 2. The ş goes in
    // there and moves the caret to 3, so Delete then removes the z behind it.
    stage->keyDown(Keys::BACKSPACE);
    stage->keyDown(Keys::LEFT);
    stage->keyDown(Keys::LEFT);
    stage->textInput("ş");
    EXPECT_EQ(tf->text(), "gişzl");
    EXPECT_EQ(tf->caretIndex(), 3);
    stage->keyDown(Keys::DELETE_KEY);
    EXPECT_EQ(tf->text(), "gişl");
    // One star per character: ş has two bytes but shows as one.
    EXPECT_EQ(tf->lines()[0].text, "****");
    // The four are the typed word, the backspace, the ş and the delete. A string typed in one call
    // counts once, and moving the caret does not count.
    EXPECT_EQ(changes, 4);
    tf->setText("kod");  // setting from code is no user change
    EXPECT_EQ(changes, 4);
}

TEST(TextInput, EnterIsKey13AndBreaksOnlyMultilineFields) {
    RecordingInput input;
    auto stage = Stage::create(960, 540);
    auto tf = inputField(stage);
    std::vector<int> heard;
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) { heard.push_back(static_cast<KeyboardEvent&>(e).keyCode); });
    tf->focus();
    stage->textInput("ad");
    // A single-line field takes no break from Enter, yet the stage's listener still hears the key.
    stage->keyDown(Keys::ENTER);
    EXPECT_EQ(tf->text(), "ad");
    tf->setMultiline(true);
    stage->keyDown(Keys::ENTER);
    stage->textInput("soyad");
    EXPECT_EQ(tf->text(), "ad\nsoyad");
    EXPECT_EQ(tf->numLines(), 2);
    EXPECT_EQ(heard, (std::vector<int>{13, 13}));
}

TEST(TextInput, FocusRaisesTheSoftKeyboardAndAPressElsewhereDropsIt) {
    RecordingInput input;
    auto stage = Stage::create(960, 540);
    auto tf = inputField(stage);
    auto other = make<Quad>(100, 100);
    // Covers x 500 to 600 and y 100 to 200, so the later press at 550, 150 lands on it and not on
    // the field.
    other->setPosition(500, 100);
    stage->overlay()->addChild(other);
    std::vector<std::string> events;
    std::vector<Rectangle> rects;
    for (const char* t : {SoftKeyboardEvent::ACTIVATING, SoftKeyboardEvent::ACTIVATE, SoftKeyboardEvent::DEACTIVATE})
        tf->addEventListener(t, [&](Event& e) {
            events.push_back(e.type());
            rects.push_back(static_cast<SoftKeyboardEvent&>(e).keyboardRect);
        });
    stage->pointerDown(0, 20, 20);
    stage->pointerUp(0, 20, 20);
    EXPECT_TRUE(tf->focused());
    EXPECT_EQ(stage->focus(), tf);
    stage->textInput("x");
    EXPECT_EQ(tf->text(), "x");
    // A press inside the text puts the caret at the nearest boundary.
    tf->setText("abcd");
    // Measures ab in the same default format, to find where the boundary between b and c lies.
    TextField ab(200, 30);
    ab.setText("ab");
    double half = ab.textWidth();
    // The field's x, the margin of 2 and the width of ab, plus 0.4 to land just past the boundary,
    // which is still the nearest one.
    stage->pointerDown(0, 10 + 2 + half + 0.4, 20);
    stage->pointerUp(0, 10 + 2 + half + 0.4, 20);
    EXPECT_EQ(tf->caretIndex(), 2);
    // Inside the box but right of the text, so the caret goes to the end. It is checked before the
    // release because the press alone places it.
    stage->pointerDown(0, 10 + 190, 20);
    EXPECT_EQ(tf->caretIndex(), 4);
    stage->pointerUp(0, 10 + 190, 20);
    stage->textInput("!");
    EXPECT_EQ(tf->text(), "abcd!");
    tf->setText("x");
    stage->pointerDown(0, 550, 150);
    EXPECT_FALSE(tf->focused());
    EXPECT_EQ(stage->focus(), nullptr);
    stage->textInput("y");  // no longer focused: nothing typed
    EXPECT_EQ(tf->text(), "x");
    // One of each, although the field was pressed three times: presses on a focused field do not
    // raise the keyboard again.
    EXPECT_EQ(events, (std::vector<std::string>{"softKeyboardActivating", "softKeyboardActivate", "softKeyboardDeactivate"}));
    EXPECT_EQ(rects[1], (Rectangle{0, 300, 960, 240}));
    EXPECT_EQ(input.calls, (std::vector<std::string>{"start", "stop"}));
    // A dynamic field takes no focus.
    auto label = make<TextField>(100, 20);
    stage->overlay()->addChild(label);
    // The type was left at its default, so the request for focus is ignored.
    label->focus();
    EXPECT_FALSE(label->focused());
}

TEST(ResourceBundle, LookupByBundleAndKeyWithChangeNotice) {
    auto& rm = ResourceManager::instance();
    rm.clear();
    int changes = 0;
    // Added after clear(), so only the changes below are counted. The id is needed at the end,
    // because the listener refers to a local variable and must be gone before the test returns.
    auto id = rm.addEventListener(ResourceManager::CHANGE, [&](Event&) { ++changes; });
    EXPECT_EQ(rm.getString("default", "Capt_Play"), std::nullopt);
    rm.addBundle("tr_TR", "default", {{"Capt_Play", "Oyna"}, {"Hello", "Merhaba {0}, {1} puan {2}"}});
    rm.addBundle("en_US", "default", {{"Capt_Play", "Play"}, {"Only", "English"}});
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rm.getString("default", "Capt_Play"), "Oyna");
    // A locale given in the call is used in place of the chain.
    EXPECT_EQ(rm.getString("default", "Capt_Play", {}, std::string("en_US")), "Play");
    // The key exists in en_US alone, which is not in the chain yet.
    EXPECT_EQ(rm.getString("default", "Only"), std::nullopt);
    EXPECT_EQ(rm.getString("other", "Capt_Play"), std::nullopt);
    // {0} and {1} take the arguments in order; {2} has none and stays as written.
    EXPECT_EQ(rm.getString("default", "Hello", {"Ayşe", "12"}), "Merhaba Ayşe, 12 puan {2}");
    rm.setLocaleChain({"tr_TR", "en_US"});
    EXPECT_EQ(changes, 3);
    // The chain is searched in order, so a key that tr_TR lacks is now found in en_US.
    EXPECT_EQ(rm.getString("default", "Only"), "English");
    rm.removeEventListener(id);
    rm.clear();
}

}  // namespace
