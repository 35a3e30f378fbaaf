/*
 * Checks clips built from XML packs, from parsing and playing timelines to drawing them and
 * reading packs spread over several files. Most tests parse a pack, create a clip from a named
 * symbol, move its playhead and look at the children the new frame gives it. Playing is driven by
 * calling advance or ClipClock::tick, so no test waits for frames. Rendering tests draw into an
 * offscreen picture and probe pixels. The last tests write packs to a temporary folder and expect
 * errors to name the file and line at fault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "runtime/FrameLoop.hpp"
#include "runtime/Trace.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/ClipTools.hpp"
#include "runtime/clips/Glow.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/display/PixelMap.hpp"
#include "runtime/display/SdlRenderer.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"
#include "support/PictureFiles.hpp"

using namespace rt;

namespace {

// A panel of 20 frames: a background that never changes, a star tweened
// from (0, 0) to (100, 50) over frames 1-11, a caption present on frames
// 5-7, and a fill masked by a window.
const char* kPack = R"(<clips>
  <symbol name="McStar" frames="4">
    <layer><key frame="1"><poly points="0,0 10,0 5,8" color="#FFC857"/></key></layer>
  </symbol>
  <symbol name="McPanel" frames="20">
    <label name="State1" frame="1"/>
    <label name="State2" frame="2"/>
    <label name="State3" frame="19"/>
    <layer name="bg"><key frame="1"><rect name="mcBg" width="100" height="50" color="#FFFFFF" radius="12"/></key></layer>
    <layer name="mover">
      <key frame="1" tween="motion"><clip name="mcStar" symbol="McStar"/></key>
      <key frame="11"><clip name="mcStar" symbol="McStar" x="100" y="50" alpha="0"/></key>
    </layer>
    <layer name="late">
      <key frame="1"/>
      <key frame="5"><text name="txtLabel" width="80" height="20">Merhaba</text></key>
      <key frame="8"/>
    </layer>
    <layer name="window" mask="true"><key frame="1"><rect name="mcWindow" x="10" width="30" height="50" color="#000000"/></key></layer>
    <layer name="fill" maskedBy="window"><key frame="1"><rect name="mcFill" width="100" height="50" color="#1F7A8C"/></key></layer>
  </symbol>
  <symbol name="McOuter">
    <layer><key frame="1"><clip name="mcPage1" symbol="McPanel" x="5"/></key></layer>
  </symbol>
</clips>)";

std::shared_ptr<ClipLibrary> lib() {
    // Parsed once, on first use, and shared by the tests in this file. Each create gives a new
    // clip, so moving one playhead does not disturb another test.
    static auto l = ClipLibrary::parse(kPack, "test.xml");
    return l;
}

TEST(ClipPack, LabelsCoverTheFramesUpToTheNextLabel) {
    auto mc = lib()->create("McPanel");
    EXPECT_EQ(mc->totalFrames(), 20);
    EXPECT_EQ(mc->currentLabels(), (std::vector<FrameLabel>{{"State1", 1}, {"State2", 2}, {"State3", 19}}));
    struct Case {
        int frame;
        const char* label;
        const char* onFrame;
    };
    // Frame 10 separates the two questions: currentLabel still gives State2, the latest label
    // passed, while currentFrameLabel is empty because no label starts there. State1 covers a
    // single frame, since State2 begins on the next.
    for (auto c : {Case{1, "State1", "State1"}, Case{2, "State2", "State2"}, Case{10, "State2", ""}, Case{18, "State2", ""},
                   Case{19, "State3", "State3"}, Case{20, "State3", ""}}) {
        mc->gotoAndStop(c.frame);
        EXPECT_EQ(mc->currentLabel(), c.label) << "frame " << c.frame;
        EXPECT_EQ(mc->currentFrameLabel(), c.onFrame) << "frame " << c.frame;
    }
    EXPECT_TRUE(mc->hasLabel("State3"));
    // Label names are matched with their case.
    EXPECT_FALSE(mc->hasLabel("state3"));
}

TEST(ClipPack, MotionTweenInterpolatesBetweenKeysAndHoldsAfterTheLast) {
    auto mc = lib()->create("McPanel");
    auto star = mc->child("mcStar");
    ASSERT_TRUE(star);
    struct Case {
        int frame;
        double x, y, alpha;
    };
    // The keys at 1 and 11 lie ten steps apart. Frame 6 is five steps in, so half of x 100 and y
    // 50 and half of the fade; frame 10 is nine steps in, giving 90, 45 and an alpha of 0.1. From
    // frame 11 on the last key holds.
    for (auto c : {Case{1, 0, 0, 1}, Case{6, 50, 25, 0.5}, Case{10, 90, 45, 0.1}, Case{11, 100, 50, 0}, Case{20, 100, 50, 0}}) {
        mc->gotoAndStop(c.frame);
        EXPECT_NEAR(star->x(), c.x, 1e-9) << "frame " << c.frame;
        EXPECT_NEAR(star->y(), c.y, 1e-9) << "frame " << c.frame;
        EXPECT_NEAR(star->alpha(), c.alpha, 1e-9) << "frame " << c.frame;
        EXPECT_EQ(mc->child("mcStar"), star) << "the tweened star stays one instance";
    }
}

TEST(ClipPack, NestedSymbolsAreClipsReachableByPath) {
    auto outer = lib()->create("McOuter");
    auto page = outer->childAs<MovieClip>("mcPage1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->symbolName(), "McPanel");
    EXPECT_EQ(page->x(), 5);
    EXPECT_EQ(outer->child("mcPage1.mcBg"), page->child("mcBg"));
    EXPECT_TRUE(outer->childAs<MovieClip>("mcPage1.mcStar"));
    EXPECT_EQ(outer->child("mcPage1.nothing"), nullptr);
    // A path that goes on past a child without children of its own gives null, as an unknown last
    // name does, so callers test the result instead of catching an exception.
    EXPECT_EQ(outer->child("mcPage1.mcBg.deeper"), nullptr);
}

TEST(ClipPack, InstancesKeepIdentityAndCodeSetStateWhileTheyContinue) {
    auto mc = lib()->create("McPanel");
    auto bg = mc->child("mcBg");
    bg->setX(33);  // set from code: the timeline holds still, so it stays
    bg->props().set("mark", 7);
    // The caption's layer starts with an empty key, so the child does not exist before frame 5.
    EXPECT_EQ(mc->child("txtLabel"), nullptr);
    mc->gotoAndStop(5);
    // Kept to the end of the test. Holding it also means a later instance cannot reuse its
    // address, so the comparison by pointer below is meaningful.
    auto label = mc->childAs<TextField>("txtLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Merhaba");
    label->setText("Değişti");
    // Frames 5 to 7 belong to the same key, so the instance and the text set from code both carry
    // on.
    mc->gotoAndStop(7);
    EXPECT_EQ(mc->child("txtLabel"), label);
    EXPECT_EQ(label->text(), "Değişti");
    // The empty key at frame 8 ends the run: the caption leaves its parent as well as the name
    // lookup.
    mc->gotoAndStop(8);
    EXPECT_EQ(mc->child("txtLabel"), nullptr);
    EXPECT_EQ(label->parent(), nullptr);
    mc->gotoAndStop(6);  // a new run of the key makes a new instance
    auto again = mc->childAs<TextField>("txtLabel");
    ASSERT_TRUE(again);
    EXPECT_NE(again, label);
    EXPECT_EQ(again->text(), "Merhaba");
    // The background's key was never left during these jumps, so its instance, position and props
    // are the ones set at the start.
    EXPECT_EQ(mc->child("mcBg"), bg);
    EXPECT_EQ(bg->x(), 33);
    EXPECT_EQ(bg->props().get("mark").asNumber(), 7);
    // Layer order: background at the bottom, the caption above the star.
    EXPECT_EQ(mc->getChildIndex(bg.get()), 0);
    EXPECT_GT(mc->getChildIndex(again.get()), mc->getChildIndex(mc->child("mcStar").get()));
}

TEST(ClipPack, AKeyThatDrawsSomethingElseMakesANewShape) {
    auto l = ClipLibrary::parse(R"(<clips><symbol name="B">
      <layer>
        <key frame="1"><rect name="body" width="10" height="10" color="#FF6F59"/><text name="txtLabel">up</text></key>
        <key frame="2"><rect name="body" width="10" height="10" color="#FF6F59" y="2"/><text name="txtLabel" y="2">up</text></key>
        <key frame="3"><rect name="body" width="10" height="10" color="#1F7A8C"/><text name="txtLabel">up</text></key>
      </layer></symbol></clips>)");
    // Keys 1 and 2 differ only in y, while key 3 changes the colour of the rectangle. The caption
    // has the same name and text in all three, which lets one clip show both outcomes side by
    // side.
    auto mc = l->create("B");
    auto body = mc->child("body");
    auto label = mc->childAs<TextField>("txtLabel");
    label->setText("Tamam");
    mc->gotoAndStop(2);  // the same look moved: the same shape
    EXPECT_EQ(mc->child("body"), body);
    EXPECT_EQ(body->y(), 2);
    mc->gotoAndStop(3);  // another colour: another shape; the caption stays
    EXPECT_NE(mc->child("body"), body);
    EXPECT_EQ(mc->child("txtLabel"), label);
    EXPECT_EQ(label->text(), "Tamam");
    // Key 3 names no y for the caption, so it returns to 0 instead of staying at the 2 of the key
    // before.
    EXPECT_EQ(label->y(), 0);
}

// An auto-sized field shrinks or grows to its text, but the edge or centre it is aligned to must
// stay where the width in the pack puts it.
TEST(ClipPack, FittedTextFieldsFitFromTheirPlace) {
    auto l = ClipLibrary::parse(R"(<clips><symbol name="T"><layer><key>
      <text name="txtC" x="100" y="10" width="200" height="30" size="14" autoSize="center">Orta</text>
      <text name="txtR" x="100" y="50" width="200" height="30" size="14" autoSize="right" align="right">Sağ</text>
      <text name="txtIn" x="10" y="90" width="150" height="24" input="true" password="true" maxChars="8" restrict="0-9">12</text>
    </key></layer></symbol></clips>)");
    auto mc = l->create("T");
    auto c = mc->childAs<TextField>("txtC"), r = mc->childAs<TextField>("txtR");
    ASSERT_TRUE(c && r);
    // The box runs from 100 over 200, so its centre is 100 + 200 / 2 = 200 whatever width the text
    // takes.
    EXPECT_NEAR(c->x() + c->width() / 2, 200, 1e-9);
    // Right-sized text keeps the right edge, 100 + 200 = 300.
    EXPECT_NEAR(r->x() + r->width(), 300, 1e-9);
    EXPECT_EQ(c->y(), 10);
    auto in = mc->childAs<TextField>("txtIn");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->type(), TextFieldType::Input);
    EXPECT_TRUE(in->displayAsPassword());
    EXPECT_EQ(in->maxChars, 8);
    EXPECT_EQ(in->restrict(), "0-9");
    // The text is 12, two characters, and a password field lays out one asterisk for each.
    EXPECT_EQ(in->lines()[0].text, "**");
}

TEST(ClipPack, MaskLayerMasksTheLayersThatNameIt) {
    auto mc = lib()->create("McPanel");
    // The masking layer is named by the masked one, and the result is a link between the two
    // children themselves. Layers that name no mask get none.
    EXPECT_EQ(mc->child("mcFill")->mask(), mc->child("mcWindow"));
    EXPECT_EQ(mc->child("mcBg")->mask(), nullptr);
}

TEST(ClipPlayhead, GotoClampsAndResolvesLabels) {
    auto mc = lib()->create("McPanel");
    // Frame numbers out of range are brought to the nearest end, here the last of 20 frames,
    // rather than refused. Unknown labels, further down, do throw.
    mc->gotoAndStop(999);
    EXPECT_EQ(mc->currentFrame(), 20);
    EXPECT_FALSE(mc->isPlaying());
    mc->gotoAndStop(-3);
    EXPECT_EQ(mc->currentFrame(), 1);
    mc->gotoAndPlay("State2");
    EXPECT_EQ(mc->currentFrame(), 2);
    EXPECT_TRUE(mc->isPlaying());
    mc->gotoAndStop("State3");
    EXPECT_EQ(mc->currentFrame(), 19);
    // Caught by hand instead of with EXPECT_THROW, so that the message and the symbol carried by
    // the error can be checked too.
    try {
        mc->gotoAndStop("Nope");
        FAIL() << "an unknown label must throw";
    } catch (const ClipError& e) {
        EXPECT_NE(std::string(e.what()).find("Nope"), std::string::npos);
        EXPECT_EQ(e.symbol(), "McPanel");
    }
    // The failed goto left the playhead where it was.
    EXPECT_EQ(mc->currentFrame(), 19);
}

TEST(ClipPlayhead, FrameScriptsRunOnEntryByPlayOrGoto) {
    auto mc = lib()->create("McPanel");
    std::vector<int> ran;
    // The frame number is captured by value because it changes with each round of the loop, while
    // the list is shared by all three scripts.
    for (int f : {1, 3, 20}) mc->addFrameScript(f, [&, f] { ran.push_back(f); });
    // The frame it was built on is shown for one tick before its script runs.
    mc->advance();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(mc->currentFrame(), 1);
    mc->advance();  // 2
    mc->advance();  // 3
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // A script belongs to entering a frame, so a goto to the current frame does not run it again.
    // Without this, a script that goes to its own frame could call itself endlessly.
    mc->gotoAndStop(3);  // already there: nothing runs again
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // A goto runs the target's script before it returns, with no tick in between.
    mc->gotoAndStop(20);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 20}));
    // Playing past the last frame loops to the first and runs its script.
    mc->play();
    // The goto had stopped the clip, which is why play comes first. From frame 20 one step wraps
    // round to frame 1.
    mc->advance();
    EXPECT_EQ(mc->currentFrame(), 1);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 20, 1}));
    // A script may redirect the playhead; the redirection's script runs too.
    mc->addFrameScript(2, [&] { mc->gotoAndStop(20); });
    // Entering frame 2 runs the new script, which goes to 20 and stops there. The step must end on
    // 20, not on the frame it was first heading for.
    mc->advance();
    EXPECT_EQ(mc->currentFrame(), 20);
    EXPECT_FALSE(mc->isPlaying());
    EXPECT_EQ(ran.back(), 20);
}

TEST(ClipPlayhead, StopAllStopsNestedTimelines) {
    auto outer = lib()->create("McOuter");
    auto page = outer->childAs<MovieClip>("mcPage1");
    auto star = outer->childAs<MovieClip>("mcPage1.mcStar");
    ASSERT_TRUE(page && star);
    // Nested clips play from the moment they are built, without being started one by one.
    EXPECT_TRUE(page->isPlaying());
    EXPECT_TRUE(star->isPlaying());
    outer->stopAll();
    EXPECT_FALSE(outer->isPlaying());
    EXPECT_FALSE(page->isPlaying());
    EXPECT_FALSE(star->isPlaying());
    // Five ticks are enough to move any clip that still played off frame 1.
    for (int i = 0; i < 5; ++i) ClipClock::tick();
    EXPECT_EQ(page->currentFrame(), 1);
    EXPECT_EQ(star->currentFrame(), 1);
}

TEST(ClipPlayhead, ClockFollowsThePackRateAgainstTheDisplayRate) {
    // The loop is shared by the process, and the numbers below depend on its display rate, so a
    // rate left by another test must not remain.
    FrameLoop::instance().reset();
    auto fast = lib()->create("McPanel");  // pack without fps: one frame per display frame
    // The frames attribute alone gives the timeline its length; no layer is needed.
    auto slow = ClipLibrary::parse(R"(<clips fps="30"><symbol name="A" frames="9"/></clips>)")->create("A");
    ASSERT_EQ(FrameLoop::instance().fps(), 60);
    for (int i = 0; i < 7; ++i) ClipClock::tick();
    // The first tick runs the frame-1 script; then one frame a tick, or one per two.
    EXPECT_EQ(fast->currentFrame(), 7);
    // At 30 frames on a 60 frame display, seven ticks hold three whole steps. The first runs the
    // frame-1 script and the other two move, giving frame 3. The fast clip has seven steps, six of
    // them moves.
    EXPECT_EQ(slow->currentFrame(), 3);
}

TEST(ClipPack, ClassesRegisteredForSymbolsAreUsedForNestedInstances) {
    struct Page : MovieClip {
        int built = 42;
    };
    // Registered before the outer clip is created, because the class is chosen while the nested
    // instances are being built.
    ClipLibrary::registerClass("McPanel", [] { return std::make_shared<Page>(); });
    auto outer = lib()->create("McOuter");
    // The registration is not tied to one library object and would reach other tests that create
    // McPanel. A clip already made keeps its class.
    ClipLibrary::unregisterClass("McPanel");
    auto page = outer->childAs<Page>("mcPage1");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->built, 42);
    // The registered class is filled from the symbol like a plain clip, so its children are there.
    EXPECT_TRUE(page->child("mcBg"));
    EXPECT_FALSE(std::dynamic_pointer_cast<Page>(lib()->create("McPanel")));
}

TEST(ClipPack, MissingSymbolAtRunTimeIsAClearError) {
    try {
        (void)lib()->create("McNowhere");
        FAIL();
    } catch (const ClipError& e) {
        EXPECT_STREQ(e.what(), "test.xml: no symbol named McNowhere");
    }
    EXPECT_FALSE(lib()->has("McNowhere"));
    {
        TraceCapture trace;
        // The forgiving form returns null and traces the same message that create throws. The
        // capture in this inner block keeps that line for the check.
        EXPECT_EQ(lib()->tryCreate("McNowhere"), nullptr);
        EXPECT_EQ(trace.lines(), (std::vector<std::string>{"test.xml: no symbol named McNowhere"}));
    }
    EXPECT_TRUE(lib()->tryCreate("McStar"));
    EXPECT_TRUE(lib()->has("McStar"));
}

TEST(ClipPack, BrokenPacksNameFileLineAndSymbol) {
    struct Case {
        const char* xml;
        int line;
        const char* symbol;
        const char* message;
    };
    // Line breaks in the texts place each mistake on a known line, counted from 1. In the first
    // case the missing symbol is named on the fourth line, so the error must say 4 and not the
    // line where the enclosing symbol begins.
    const Case cases[] = {
        {"<clips>\n<symbol name=\"A\">\n<layer><key frame=\"1\">\n<clip symbol=\"Missing\"/>\n</key></layer></symbol></clips>", 4,
         "A", "missing symbol Missing"},
        {"<clips>\n<symbol name=\"A\">\n<layer>\n<key frame=\"x1\"/></layer></symbol></clips>", 4, "A", "frame=\"x1\" is not a number"},
        {"<clips>\n<symbol name=\"A\">\n<lyer/></symbol></clips>", 3, "A", "unknown element <lyer>"},
        {"<clips>\n<symbol name=\"A\"/>\n<symbol name=\"A\"/></clips>", 3, "A", "defined twice"},
        {"<clips>\n<symbol name=\"A\">\n<layer name=\"m\"/>\n<layer maskedBy=\"m\"/></symbol></clips>", 4, "A",
         "not a mask layer"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key frame=\"3\"/>\n<key frame=\"2\"/></layer></symbol></clips>", 4, "A",
         "must go forward"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key>\n<rect width=\"5\" height=\"5\" colour=\"#fff\"/></key></layer></symbol></clips>",
         4, "A", "unknown attribute colour"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key>\n<rect width=\"5\" height=\"5\" color=\"#ffff\"/></key></layer></symbol></clips>",
         4, "A", "not a colour"},
        {"<clips>\n<symbol name=\"A\"><layer><key><clip symbol=\"B\"/></key></layer></symbol>\n<symbol name=\"B\"><layer><key>\n"
         "<clip symbol=\"A\"/></key></layer></symbol></clips>",
         4, "B", "contains itself"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key><image src=\"kit:btn\"/></key></layer></symbol></clips>", 3, "A", "no atlas kit"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key frame=\"1\" tween=\"motion\"/></layer></symbol></clips>", 3, "A",
         "no key to go to"},
        {"<clips>\n<symbol name=\"A\">\n</clips>", 3, "", "malformed XML"},
        {"<clips>\n<symbol name=\"A\" frames=\"4e9\"/></clips>", 2, "A", "frames is out of range"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key>\n<text width=\"1e9\">x</text></key></layer></symbol></clips>", 4, "A",
         "width must be above 0"},
        {"<clips>\n<symbol name=\"A\">\n<layer><key>\n<rect width=\"0\" height=\"4\" color=\"#FFFFFF\"/></key></layer></symbol></clips>",
         4, "A", "width must be above 0"},
    };
    for (const auto& c : cases) {
        try {
            ClipLibrary::parse(c.xml, "broken.xml");
            // Adds a failure without leaving the loop, so one accepted pack does not hide the
            // results of the others.
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ClipError& e) {
            std::string what = e.what();
            EXPECT_EQ(e.file(), "broken.xml");
            EXPECT_EQ(e.line(), c.line) << what;
            EXPECT_EQ(e.symbol(), c.symbol) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            if (c.line > 0) {
                // With a start of 0, rfind tries only the beginning of the text, so this holds
                // just when the message opens with file and line.
                EXPECT_EQ(what.rfind("broken.xml:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            }
        }
    }
}

TEST(ClipTools, DragKeepsTheGrabOffsetAndItsBounds) {
    auto stage = Stage::create(400, 300);
    // The parent is moved away from the stage's origin, so that the test notices if stage and
    // parent coordinates are mixed up.
    auto box = make<Sprite>();
    box->setPosition(100, 100);
    stage->overlay()->addChild(box);
    auto mc = lib()->create("McPanel");
    mc->setPosition(40, 40);
    box->addChild(mc);
    stage->pointerDown(0, 150, 150);  // 10, 10 into the panel
    Drag::start(mc);
    stage->pointerMove(0, 170, 190);
    // The pointer at 170 less the parent's 100 and the grab offset of 10 gives 60; likewise 190 -
    // 100 - 10 = 80.
    EXPECT_EQ(mc->x(), 60);
    EXPECT_EQ(mc->y(), 80);
    // The bounds are in the parent's coordinates and limit the clip's position. This second start
    // replaces the first drag and takes its offset from the pointer's present place, which is
    // still 10, 10 into the panel.
    Drag::start(mc, false, Rectangle{0, 0, 50, 50});
    stage->pointerMove(0, 300, 120);
    // Unbounded, x would be 300 - 100 - 10 = 190, so it is held at 50, while y comes to 10 and
    // needs no limit.
    EXPECT_EQ(mc->x(), 50);
    EXPECT_EQ(mc->y(), 10);
    Drag::stop();
    stage->pointerMove(0, 10, 10);
    EXPECT_EQ(mc->x(), 50);
    EXPECT_EQ(Drag::target(), nullptr);
}

TEST(ClipTools, DepthChanges) {
    auto p = make<Sprite>();
    auto a = make<Sprite>(), b = make<Sprite>(), c = make<Sprite>(), d = make<Sprite>();
    for (auto& s : {a, b, c}) p->addChild(s);
    bringToFront(a);
    EXPECT_EQ(p->children(), (std::vector<std::shared_ptr<DisplayObject>>{b, c, a}));
    // Moving within one parent: a leaves the top and takes the place of b, which shifts up along
    // with c.
    insertBelow(a, b);
    EXPECT_EQ(p->children(), (std::vector<std::shared_ptr<DisplayObject>>{a, b, c}));
    insertBelow(c, b);
    EXPECT_EQ(p->children(), (std::vector<std::shared_ptr<DisplayObject>>{a, c, b}));
    // Here d has no parent yet, so the call also adds it to the parent of c.
    insertBelow(d, c);
    EXPECT_EQ(p->children(), (std::vector<std::shared_ptr<DisplayObject>>{a, d, c, b}));
}

// Compares alpha, red, green and blue one at a time, allowing each to differ by tol. The bytes
// become int before the subtraction; in unsigned arithmetic 0x10 - 0x12 would wrap to a huge
// number and count as far apart.
bool near(std::uint32_t argb, std::uint32_t want, int tol = 10) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((argb >> s) & 0xff) - int((want >> s) & 0xff)) > tol) return false;
    return true;
}

TEST(ClipRender, OffscreenProbesOfARenderedClip) {
    auto stage = Stage::create(200, 100);
    auto mc = lib()->create("McPanel");
    mc->gotoAndStop(6);  // star tweened to (50, 25) at half alpha
    mc->setPosition(20, 10);
    stage->overlay()->addChild(mc);
    auto r = SdlRenderer::offscreen(200, 100);
    ASSERT_TRUE(r);
    // Opaque black behind the clip makes places where nothing was drawn easy to tell from the
    // white card.
    stage->render(*r, 0xFF000000);
    auto px = r->readPixels();
    ASSERT_TRUE(px);
    // The fill shows only through the mask's window (x 10..40 of the panel).
    EXPECT_TRUE(near(px->getPixel32(20 + 25, 10 + 40), 0xFF1F7A8C)) << std::hex << px->getPixel32(45, 50);
    // Panel point 80, 40 lies inside the fill but outside the window, so the white background
    // shows there.
    EXPECT_TRUE(near(px->getPixel32(20 + 80, 10 + 40), 0xFFFFFFFF)) << std::hex << px->getPixel32(100, 50);
    // Rounded corner: the very corner of the card stays clear.
    EXPECT_TRUE(near(px->getPixel32(20, 10), 0xFF000000)) << std::hex << px->getPixel32(20, 10);
    // The half-transparent star over the white card.
    std::uint32_t star = px->getPixel32(20 + 55, 10 + 27);
    // Panel point 55, 27 is 5, 2 within the star. Half of FFC857 over white gives (200 + 255) / 2
    // = 227, or E3, for green and (87 + 255) / 2 = 171, or AB, for blue. The wider tolerance
    // leaves room for rounding in the blend.
    EXPECT_TRUE(near(star, 0xFFFFE3AB, 24)) << std::hex << star;
    EXPECT_TRUE(near(px->getPixel32(0, 0), 0xFF000000));

    // A snapshot of the clip is its own picture, without the stage around it.
    mc->setAlpha(0.5);
    // Taken at half alpha on purpose: the white probe below must still be opaque, and the clip
    // must have its alpha of 0.5 afterwards.
    auto shot = snapshot(*mc);
    EXPECT_EQ(shot.width(), 100);
    EXPECT_EQ(shot.height(), 50);
    // Probes now use the panel's own coordinates, without the 20, 10 by which it is placed on the
    // stage.
    EXPECT_TRUE(near(shot.getPixel32(80, 40), 0xFFFFFFFF)) << std::hex << shot.getPixel32(80, 40);
    // Masks inside the clip clip the picture as they clip the stage.
    EXPECT_TRUE(near(shot.getPixel32(25, 40), 0xFF1F7A8C)) << std::hex << shot.getPixel32(25, 40);
    EXPECT_TRUE(near(shot.getPixel32(60, 40), 0xFFFFFFFF)) << std::hex << shot.getPixel32(60, 40);
    // The shift leaves the alpha byte. Outside the rounded corner the snapshot is transparent,
    // where the stage showed its black.
    EXPECT_EQ(shot.getPixel32(0, 0) >> 24, 0u);
    EXPECT_EQ(mc->alpha(), 0.5);
}

}  // namespace

namespace {

TEST(ClipRender, GlowDrawsASoftHaloBehindTheObject) {
    installGlow();
    auto stage = Stage::create(120, 120);
    auto slot = lib()->create("McPanel");  // a 100 × 50 card
    slot->gotoAndStop(1);
    // Places the card at x 10 to 110 and y 35 to 85, leaving room above it for the halo and for a
    // far probe that must stay dark.
    slot->setPosition(10, 35);
    stage->overlay()->addChild(slot);
    auto r = SdlRenderer::offscreen(120, 120);
    ASSERT_TRUE(r);
    // Returns the picture by value, so the plain frame can still be compared after the stage has
    // been drawn again.
    auto frame = [&] {
        stage->render(*r, 0xFF000000);
        return *r->readPixels();
    };
    auto plain = frame();
    slot->setGlow(GlowFilter{0xFFFFFF, 1, 15, 2});
    auto glowing = frame();
    // Adds up red, green and blue, so black is 0 and white 765. Alpha is left out.
    auto lum = [](std::uint32_t p) { return int((p >> 16) & 0xff) + int((p >> 8) & 0xff) + int(p & 0xff); };
    // Just outside the card it is lit, fading with distance; far away it stays dark.
    EXPECT_EQ(lum(plain.getPixel32(60, 32)), 0);
    // The card's top edge is at 35. Row 33 is two pixels above it and must be brighter than row
    // 29, six above; row 5, thirty above, gets no light.
    EXPECT_GT(lum(glowing.getPixel32(60, 33)), 300);
    EXPECT_GT(lum(glowing.getPixel32(60, 33)), lum(glowing.getPixel32(60, 29)));
    EXPECT_EQ(lum(glowing.getPixel32(60, 5)), 0);
    // The card itself is drawn over its halo, unchanged.
    EXPECT_EQ(glowing.getPixel32(80, 75), plain.getPixel32(80, 75));
    // Taking the glow off must clear the halo on the next frame, with nothing left from the
    // glowing one.
    slot->setGlow(std::nullopt);
    EXPECT_EQ(lum(frame().getPixel32(60, 33)), 0);
}

}  // namespace

namespace {

TEST(SimpleButton, ShowsItsStatesOnThePointerAndHitsOnItsHitFrame) {
    // The steps below show frame 1 at rest, 2 under the pointer and 3 while pressed. Frame 4 is
    // never shown; its rectangle, larger by 10 on each side than the drawn ones, is where the
    // button reacts.
    auto l = ClipLibrary::parse(R"(<clips><symbol name="MyButton" button="true" frames="4">
      <layer>
        <key frame="1"><rect width="40" height="20" color="#FF6F59"/></key>
        <key frame="2"><rect width="40" height="20" color="#FF8A78"/></key>
        <key frame="3"><rect width="40" height="20" color="#CC5947"/></key>
        <key frame="4"><rect x="-10" y="-10" width="60" height="40" color="#000000"/></key>
      </layer></symbol></clips>)");
    auto stage = Stage::create(200, 200);
    // The button attribute in the pack decides the class, so create returns a SimpleButton behind
    // its base pointer.
    auto btn = std::dynamic_pointer_cast<SimpleButton>(l->create("MyButton"));
    ASSERT_TRUE(btn);
    // The drawing now covers 50 to 90 by 50 to 70 on the stage, and the hit area 40 to 100 by 40
    // to 80.
    btn->setPosition(50, 50);
    stage->overlay()->addChild(btn);
    for (int i = 0; i < 3; ++i) ClipClock::tick();
    EXPECT_EQ(btn->currentFrame(), 1);  // it does not play
    int clicks = 0;
    btn->addEventListener("click", [&](Event&) { ++clicks; });
    struct Step {
        const char* what;
        double x, y;
        int frame;
    };
    // The order matters, since each step starts from the state the last one left. The first press
    // is released over the button. The second is dragged off before its release, so the button
    // falls back to frame 1 and stays there.
    const Step steps[] = {{"move", 45, 45, 2},  // inside the hit frame, outside the drawing
                          {"down", 45, 45, 3}, {"up", 45, 45, 2}, {"move", 150, 150, 1}, {"down", 60, 60, 3},
                          {"move", 150, 150, 1}, {"up", 150, 150, 1}};
    for (const auto& s : steps) {
        std::string w = s.what;
        if (w == "move") stage->pointerMove(0, s.x, s.y);
        if (w == "down") stage->pointerDown(0, s.x, s.y);
        if (w == "up") stage->pointerUp(0, s.x, s.y);
        EXPECT_EQ(btn->currentFrame(), s.frame) << s.what << " " << s.x;
    }
    // Of two presses only the one released over the button counts as a click.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(stage->wantsHandCursor() == false);
    stage->pointerMove(0, 55, 55);
    EXPECT_TRUE(stage->wantsHandCursor());
    btn->setEnabled(false);
    // Leaving and coming back makes the next move a fresh entry, which would show frame 2 if the
    // button were still enabled.
    stage->pointerMove(0, 150, 150);
    stage->pointerMove(0, 55, 55);
    stage->pointerDown(0, 55, 55);
    EXPECT_EQ(btn->currentFrame(), 1);
}

}  // namespace

namespace {

// A pack folder on disk: files written by the test, removed afterwards.
class PackFolder {
public:
    PackFolder() {
        // The counter separates folders within one process and the process id those of test
        // programs running at the same time.
        static int n = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("korvelo-pack-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        // Made up front because writeAtlas saves its picture into this folder before anything is
        // written through write.
        std::filesystem::create_directories(dir_ / "content" / "clips");
    }
    // Removes the folder with whatever a test put into it. A copy of this object would do so too
    // when it goes, which is why the helpers take it by reference.
    ~PackFolder() { std::filesystem::remove_all(dir_); }
    // Paths are relative to the temporary folder, not to content, so a test can also place a file
    // outside the pack. Missing parent folders are created.
    void write(const std::string& rel, const std::string& text) const {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        // Binary mode stores the bytes as given, and the stream closes with the statement, so the
        // file is complete when a load follows.
        std::ofstream(p, std::ios::binary) << text;
    }
    [[nodiscard]] std::string content() const { return (dir_ / "content").string(); }
    [[nodiscard]] std::string path(const std::string& rel) const { return (dir_ / rel).string(); }

private:
    std::filesystem::path dir_;
};

// A 4 × 2 picture and its atlas description with two regions.
void writeAtlas(const PackFolder& f, const std::string& relXml) {
    PixelMap pm(4, 2, 0xFF1F7A8C);
    auto xmlPath = std::filesystem::path(f.path(relXml));
    // Saved beside the XML, since imagePath names the picture without a folder.
    pm.savePng((xmlPath.parent_path() / "icons.png").string());
    f.write(relXml, R"(<TextureAtlas imagePath="icons.png">
      <SubTexture name="left" x="0" y="0" width="2" height="2"/>
      <SubTexture name="right" x="2" y="0" width="2" height="2"/>
    </TextureAtlas>)");
}

// A pack of three files: library.xml includes clips/hud.xml, which
// includes garments.xml with the pack's atlas.
void writeThreeFilePack(const PackFolder& f) {
    writeAtlas(f, "content/clips/icons.xml");
    f.write("content/library.xml", R"(<clips fps="24">
      <include file="clips/hud.xml"/>
      <symbol name="McMain"><layer><key><clip name="mcGauge" symbol="McGauge"/></key></layer></symbol>
    </clips>)");
    f.write("content/clips/hud.xml", R"(<clips>
      <include file="garments.xml"/>
      <symbol name="McGauge"><layer><key><clip name="mcIcon" symbol="McIcon"/></key></layer></symbol>
    </clips>)");
    // An included file's own atlas, named from beside it, serves the whole pack.
    f.write("content/clips/garments.xml", R"(<clips>
      <atlas id="icons" file="icons.xml"/>
      <symbol name="McIcon"><layer><key><image name="pic" src="icons:right"/></key></layer></symbol>
    </clips>)");
}

}  // namespace

TEST(ClipPack, IncludedFilesJoinOneLibrary) {
    PackFolder f;
    writeThreeFilePack(f);
    auto l = ClipLibrary::load(f.path("content/library.xml"));
    // Names come out in alphabetical order, whichever of the three files defined them.
    EXPECT_EQ(l->symbolNames(), (std::vector<std::string>{"McGauge", "McIcon", "McMain"}));
    EXPECT_EQ(l->fps(), 24);
    // A symbol remembers its file as a path from the main file's folder, the form that errors use
    // too.
    EXPECT_EQ(l->symbol("McIcon")->file, "clips/garments.xml");
    EXPECT_EQ(l->symbol("McMain")->file, "library.xml");
    auto pic = l->create("McMain")->child("mcGauge.mcIcon.pic");
    ASSERT_TRUE(pic);
    // The picture is 4 wide, but the image shows the region named right, which is 2.
    EXPECT_EQ(pic->width(), 2);
}

// The builder spreads the same load over steps: the main file, each
// included file and atlas in the order they are named, the symbols file by
// file, then the references; a problem stops it at the step that meets it.
TEST(ClipPack, BuilderReadsOneFileOrPicturePerStep) {
    PackFolder f;
    writeThreeFilePack(f);
    std::ifstream in(f.path("content/library.xml"), std::ios::binary);
    // The extra parentheses around the first argument matter: without them C++ would read this as
    // the declaration of a function.
    const std::string main((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto picture = std::filesystem::file_size(f.path("content/clips/icons.png"));
    ClipPackBuilder b(main, "library.xml", f.path("content"));
    std::vector<std::size_t> steps;
    while (!b.done()) {
        // The library is withheld until the last step, so nobody can use symbols whose references
        // have not been checked.
        EXPECT_FALSE(b.library());
        steps.push_back(b.step());
    }
    // main, hud.xml, garments.xml, its atlas, three files' symbols, references.
    ASSERT_EQ(steps.size(), 8u);
    // A step that reads files returns their bytes plus one, so a caller can spread work by size
    // and even an empty file would count.
    EXPECT_EQ(steps[0], main.size() + 1);
    const auto size = [&](const char* rel) { return std::filesystem::file_size(f.path(rel)); };
    EXPECT_EQ(steps[2], size("content/clips/garments.xml") + 1);
    EXPECT_EQ(steps[3], size("content/clips/icons.xml") + picture + 1) << "an atlas step reads its picture";
    // Once the work is done, further calls do nothing and return 0.
    EXPECT_EQ(b.step(), 0u);
    auto l = b.library();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->symbolNames(), (std::vector<std::string>{"McGauge", "McIcon", "McMain"}));
    EXPECT_EQ(l->fps(), 24);
    EXPECT_TRUE(l->create("McMain")->child("mcGauge.mcIcon.pic"));

    f.write("content/clips/garments.xml", "<clips>\n<atlas id=\"icons\" file=\"missing.xml\"/></clips>");
    // Uses the same main text as before; only the file on disk has changed, and the builder reads
    // it when its turn comes.
    ClipPackBuilder broken(main, "library.xml", f.path("content"));
    int before = 0;
    try {
        while (!broken.done()) {
            broken.step();
            // Counts the steps that returned. The atlas step throws, so the count stays at 3.
            ++before;
        }
        ADD_FAILURE() << "accepted a missing atlas";
    } catch (const ClipError& e) {
        EXPECT_EQ(e.file(), "clips/garments.xml");
        EXPECT_EQ(e.line(), 2);
    }
    EXPECT_EQ(before, 3) << "the main file and both includes came first";
    // A failed builder counts as done, so a loop like the one above ends, but it never hands out a
    // library.
    EXPECT_TRUE(broken.done());
    EXPECT_EQ(broken.step(), 0u);
    EXPECT_FALSE(broken.library());
}

// The pack's pictures are checked as it loads, so a missing or broken one
// stops the load at the element naming it; a good one waits undecoded
// until it is drawn or the pack's pictures are prepared.
TEST(ClipPack, PicturesAreCheckedAtLoadAndDecodedWhenPrepared) {
    struct Case {
        const char* what;
        testing_support::Bytes bytes;  // the picture's file; empty what: missing
    };
    std::vector<Case> cases;
    // Each broken picture is tried by both routes below, through an atlas and as a plain bitmap.
    for (auto& b : testing_support::brokenPictures(PixelMap(4, 2, 0xFF1F7A8C))) cases.push_back({b.what, b.bytes});
    cases.push_back({"missing", {}});
    for (const bool inAtlas : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(inAtlas ? "atlas picture " : "bitmap ") + c.what);
            PackFolder f;
            writeAtlas(f, "content/clips/icons.xml");
            const auto picture = std::filesystem::path(f.path("content/clips/icons.png"));
            // The good picture written by writeAtlas is removed or overwritten here; the rest of
            // the pack stays valid, so the picture alone can cause the error.
            if (std::string(c.what) == "missing") std::filesystem::remove(picture);
            else testing_support::writeBytes(picture, c.bytes);
            f.write("content/library.xml", std::string("<clips>\n<include file=\"clips/hud.xml\"/></clips>"));
            f.write("content/clips/hud.xml", inAtlas ? "<clips>\n\n<atlas id=\"icons\" file=\"icons.xml\"/></clips>"
                                                     : "<clips>\n\n<bitmap id=\"icons\" file=\"icons.png\"/></clips>");
            try {
                ClipLibrary::load(f.path("content/library.xml"));
                ADD_FAILURE() << "loaded";
            } catch (const ClipError& e) {
                EXPECT_EQ(e.file(), "clips/hud.xml");
                EXPECT_EQ(e.line(), 3);
                EXPECT_NE(std::string(e.what()).find(inAtlas ? "cannot load atlas picture icons.png"
                                                             : "cannot load picture icons.png"),
                          std::string::npos)
                    << e.what();
            }
        }
    }

    PackFolder f;
    writeThreeFilePack(f);
    auto l = ClipLibrary::load(f.path("content/library.xml"));
    auto pic = l->create("McIcon")->childAs<Image>("pic");
    ASSERT_TRUE(pic);
    const auto& source = pic->texture()->source();
    // Four is the width of the whole picture, not the 2 of the region shown, and it is known while
    // the pixels are still undecoded.
    EXPECT_EQ(source->pixelWidth(), 4) << "the size comes from the picture's header";
    EXPECT_FALSE(source->decoded());
    l->preparePictures();
    ASSERT_TRUE(source->decoded());
    ASSERT_TRUE(source->pixels());
    // PNG keeps colours exactly, so the bytes can be compared with a map made the same way.
    EXPECT_EQ(source->pixels()->bytes(), PixelMap(4, 2, 0xFF1F7A8C).bytes());
}

TEST(ClipPack, BrokenIncludesNameTheFileAndBothPlaces) {
    struct Case {
        const char* hud;    // content/clips/hud.xml
        const char* other;  // content/clips/other.xml
        const char* file;   // the file the error names
        int line;
        const char* message;
    };
    // The main file includes hud.xml first and other.xml second, which settles which of two places
    // is the first. In the case where the two include each other, the second include of hud.xml is
    // refused, so a circle ends with an error instead of endless reading.
    const Case cases[] = {
        // A symbol defined in two files names the first place.
        {"<clips>\n<symbol name=\"McA\"/></clips>", "<clips>\n\n<symbol name=\"McA\"/></clips>", "clips/other.xml", 3,
         "defined twice (first in clips/hud.xml:2)"},
        {"<clips>\n<include file=\"../../outside.xml\"/></clips>", "<clips/>", "clips/hud.xml", 2, "leaves the pack's folder"},
        {"<clips>\n<include file=\"/etc/hostname\"/></clips>", "<clips/>", "clips/hud.xml", 2, "must be relative"},
        {"<clips>\n<include file=\"other.xml\"/>\n<include file=\"other.xml\"/></clips>", "<clips/>", "clips/hud.xml", 3,
         "included twice"},
        {"<clips>\n<include file=\"other.xml\"/></clips>", "<clips>\n<include file=\"hud.xml\"/></clips>", "clips/other.xml", 2,
         "included twice"},
        {"<clips>\n<include file=\"missing.xml\"/></clips>", "<clips/>", "clips/hud.xml", 2, "cannot read included file"},
        {"<clips fps=\"60\">\n</clips>", "<clips/>", "clips/hud.xml", 1, "unknown attribute fps"},
        {"<clips>\n<symbol name=\"McB\">\n<layer><key><clip symbol=\"McNone\"/></key></layer></symbol></clips>", "<clips/>",
         "clips/hud.xml", 3, "missing symbol McNone"},
        {"<clips>\n<include file=\"other.xml\"/>\n<symbol name=\"McB\">\n</clips>", "<clips/>", "clips/hud.xml", 4,
         "malformed XML"},
    };
    for (const auto& c : cases) {
        PackFolder f;
        // This file really exists, so the include that climbs out of the folder must be refused
        // for its path and not because nothing is found there.
        f.write("outside.xml", "<clips/>");
        f.write("content/library.xml", "<clips>\n<include file=\"clips/hud.xml\"/>\n<include file=\"clips/other.xml\"/>\n</clips>");
        f.write("content/clips/hud.xml", c.hud);
        f.write("content/clips/other.xml", c.other);
        try {
            ClipLibrary::load(f.path("content/library.xml"));
            ADD_FAILURE() << "accepted: " << c.hud;
        } catch (const ClipError& e) {
            std::string what = e.what();
            EXPECT_EQ(e.file(), c.file) << what;
            EXPECT_EQ(e.line(), c.line) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}
