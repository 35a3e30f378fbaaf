// The named layer transitions and the layer animator: start and end values
// of every name of the catalogue, their durations and eases, when start
// values apply, the animator's states, and how a transition meets another
// one of the same layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "runtime/Trace.hpp"
#include "scene/helpers/animation/AnimGenerator.hpp"
#include "scene/helpers/animation/AnimFixture.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

constexpr double PI = std::numbers::pi;
// The fixture layer rests at (300, 400) and is 100 × 200 (a crate pivoted
// on its bottom centre).
constexpr double REST_X = 300, REST_Y = 400, W = 100, H = 200;

// An empty field means that the transition does not name the property. For the two flags the value
// from the mess is then expected to persist; for x, y and rotation expectValues makes no check.
// The rows fill the fields by position, so their order matters: touchable, shown, x, y, rotation.
struct Values {
    std::optional<bool> touchable;
    std::optional<bool> shown;
    std::optional<double> x, y, rotation;
};

// Picks the checks run on the sampled motion: overshooting the end, touching it and coming back,
// or going one way. None marks the zero-duration names, which are done with before any sampling.
enum class Feel { Elastic, Bounce, Sine, None };

// The seconds are those at a time factor of 1, without delay. Start and end name the same moving
// property, exactly one of x, y and rotation, except in the two empty rows, which name none;
// moved, startOf and endOf depend on this.
struct Row {
    const char* name;
    bool in;
    double seconds;
    Values start, end;
    Feel feel;
};

// Where the layer is put before a build, so that every start value the
// transition applies shows.
struct Mess {
    // Neither 77 nor 123 is a start or end value of a row (x uses 200, 300 and 400; y uses −200,
    // 400 and 600), so a coordinate left alone can be told from one that was set.
    double x = 77, y = 123, rotation = 0;
    bool shown, touchable;
};

// Built at first use and shared by reference afterwards. With the resting values put in, the pops
// move between 600 and 400, drop and lift between −200 and 400, and the slides between 300 and
// either 200 or 400. A new row needs one moving property on both sides, or else a Feel of None.
const std::vector<Row>& catalogue() {
    static const std::vector<Row> rows{
        {"PopUp", true, 0.75, {false, false, {}, REST_Y + H, {}}, {true, true, {}, REST_Y, {}}, Feel::Elastic},
        {"PopDown", false, 1, {true, true, {}, REST_Y, {}}, {false, false, {}, REST_Y + H, {}}, Feel::Bounce},
        {"FlipUp", true, 0.8, {{}, false, {}, {}, PI}, {true, true, {}, {}, 0}, Feel::Elastic},
        {"FlipDown", false, 0.8, {{}, true, {}, {}, 0}, {false, false, {}, {}, -PI}, Feel::Bounce},
        {"FlipUpCC", true, 0.8, {{}, false, {}, {}, -PI}, {true, true, {}, {}, 0}, Feel::Elastic},
        {"FlipDownCC", false, 0.8, {{}, true, {}, {}, 0}, {false, false, {}, {}, PI}, Feel::Bounce},
        {"DropDown", true, 0.65, {{}, false, {}, -H, {}}, {true, true, {}, REST_Y, {}}, Feel::Elastic},
        {"LiftUp", false, 0.65, {{}, true, {}, REST_Y, {}}, {false, false, {}, -H, {}}, Feel::Bounce},
        {"SlideLeftIn", true, 0.35, {{}, false, REST_X - W, {}, {}}, {true, true, REST_X, {}, {}}, Feel::Sine},
        {"SlideLeftOut", false, 0.35, {{}, true, REST_X, {}, {}}, {false, false, REST_X - W, {}, {}}, Feel::Sine},
        {"SlideRightIn", true, 0.35, {{}, false, REST_X + W, {}, {}}, {true, true, REST_X, {}, {}}, Feel::Sine},
        {"SlideRightOut", false, 0.35, {{}, true, REST_X, {}, {}}, {false, false, REST_X + W, {}, {}}, Feel::Sine},
        {"emptyIn", true, 0, {}, {{}, true, {}, {}, {}}, Feel::None},
        {"emptyOut", false, 0, {}, {{}, false, {}, {}, {}}, Feel::None},
    };
    return rows;
}

struct LayerAnims : AnimTest {
    // Returns the sole layer of a new scene. The animator takes over names and group when it is
    // constructed, so a test that wants others calls this again instead of editing the layer's
    // data.
    std::shared_ptr<BaseLayer> layerWith(const std::string& in, const std::string& out, int group = 1) {
        fresh(sceneXml(cell("c", 0, column("col", animatedLayer("l", in, out, group)))));
        return layerAt(0, 0, 0);
    }

    static void mess(LayerView& v, const Mess& m) {
        v.setPosition(m.x, m.y);
        v.setRotation(m.rotation);
        v.setVisible(m.shown);
        v.setTouchable(m.touchable);
    }

    /// The values a row names, checked on the view.
    static void expectValues(const LayerView& v, const Values& want, const Mess& otherwise, const std::string& when) {
        SCOPED_TRACE(when);
        // A flag the row leaves out must still hold what the mess gave it. FlipUp, for example,
        // names no touchability at its start, so false is expected there, the opposite of its end
        // value.
        EXPECT_EQ(v.touchable(), want.touchable.value_or(otherwise.touchable));
        EXPECT_EQ(v.visible(), want.shown.value_or(otherwise.shown));
        if (want.x) {
            EXPECT_NEAR(v.x(), *want.x, 1e-9);
        }
        if (want.y) {
            EXPECT_NEAR(v.y(), *want.y, 1e-9);
        }
        // The display keeps angles in (−π, π]: −π reads π.
        if (want.rotation) {
            // The remainder folds whole turns away: reading π where −π is wanted gives a
            // difference of 2π, which counts as 0.
            EXPECT_NEAR(std::remainder(v.rotation() - *want.rotation, 2 * PI), 0, 1e-9);
        }
    }

    /// The property a row moves, as read from the view.
    static double moved(const LayerView& v, const Row& r) {
        // The choice follows the row's start values, x before y before rotation, so that the
        // reading and both ends of the fraction concern the same property.
        return r.start.x ? v.x() : r.start.y ? v.y() : v.rotation();
    }
    // Dereferences the rotation when neither coordinate is named, so it must not be called for the
    // empty rows; the test leaves them before it gets here.
    static double startOf(const Row& r) { return r.start.x ? *r.start.x : r.start.y ? *r.start.y : *r.start.rotation; }
    static double endOf(const Row& r) { return r.end.x ? *r.end.x : r.end.y ? *r.end.y : *r.end.rotation; }
};

}  // namespace

// Takes each row through three builds: rendered at once and followed to its end, not rendered and
// followed just past the delay, and with a doubled time factor for the duration alone. The empty
// rows stop after the first build.
TEST_F(LayerAnims, EveryNameOfTheCatalogueFromItsStartValuesToItsEndValues) {
    for (const Row& r : catalogue()) {
        SCOPED_TRACE(r.name);
        const std::string name = r.name;
        // Flips are put at 0.3 radians, which is none of their start values 0, π and −π; the other
        // rows move no angle and get 0.
        const bool flip = name.find("Flip") != std::string::npos;
        // In rows start hidden, out rows shown. The empty rows name no start, so the negated end
        // value stands in: emptyIn ends shown, which gives false here.
        const bool shownAtStart = r.start.shown.value_or(!r.end.shown.value_or(true));
        // The mess is the opposite of the start values, touchability the
        // opposite of its end value, so that whatever stays shows.
        const Mess m{77, 123, flip ? 0.3 : 0.0, !shownAtStart, !r.end.touchable.value_or(r.in)};
        // Looks the layer up on each call, so it also serves the second layer, built further down
        // in a scene of its own.
        auto build = [&](const AnimParams& p) {
            auto anim = animOf(layerAt(0, 0, 0));
            return r.in ? anim->transitionIn(&p) : anim->transitonOut(&p);
        };

        // Rendered at once, after a delay of 0.25 s.
        auto l = layerWith(r.in ? name : "PopUp", r.in ? "PopDown" : name);
        auto v = l->view();
        auto anim = animOf(l);
        mess(*v, m);
        // Taken before the build, because the sampling loop counts the delay and the duration from
        // this moment.
        const double builtAt = now();
        auto tween = build(AnimParams(anim, 1, 0.25));
        ASSERT_NE(tween, nullptr);
        // The delay is not part of the duration: PopUp reports 0.75, not 1.
        EXPECT_DOUBLE_EQ(tween->duration(), r.seconds);
        const char* inProgress = r.in ? AnimTiming::IN_PROGRESS : AnimTiming::OUT_PROGRESS;
        const char* complete = r.in ? AnimTiming::IN_COMPLETE : AnimTiming::OUT_COMPLETE;
        // These names ignore the delay of 0.25 s in the parameters: the end values are checked
        // before the clock has moved at all.
        if (r.feel == Feel::None) {
            expectValues(*v, r.end, m, "a zero-duration transition is over as it is built");
            EXPECT_EQ(anim->state(), complete);
            EXPECT_DOUBLE_EQ(v->x(), m.x) << "nothing moves";
            // With no moving property in the row, startOf and endOf below would read empty
            // optionals.
            continue;
        }
        expectValues(*v, r.start, m, "right after the build");
        EXPECT_EQ(anim->state(), inProgress) << "set when built";
        run(0.25);
        expectValues(*v, r.start, m, "at the end of the delay");

        // Every step between the start and the end values, as a fraction.
        double highest = 0, lowest = 0;
        bool fell = false;
        double before = 0;
        // Stops about 10 ms short of the end, so PopUp is sampled up to about 0.99 s. The last 5
        // ms step can pass the limit by less than its own length, which keeps the state in
        // progress at each sample. It also keeps out FlipDown's final −π, which reads π and would
        // count as a fraction of −1.
        while (now() < builtAt + 0.25 + r.seconds - 0.01) {
            run(0.005);
            // 0 is the start and 1 the end, whichever way the layer moves. For PopUp, y = 390
            // gives (390 − 600) / (400 − 600) = 1.05, an overshoot.
            const double f = (moved(*v, r) - startOf(r)) / (endOf(r) - startOf(r));
            highest = std::max(highest, f);
            lowest = std::min(lowest, f);
            // Remembers a step backwards for good; the tolerance keeps rounding noise from
            // counting as one.
            fell = fell || f < before - 1e-9;
            before = f;
            EXPECT_EQ(anim->state(), inProgress);
        }
        run(0.01);
        expectValues(*v, r.end, m, "at the end");
        EXPECT_EQ(anim->state(), complete);
        // On a pop, a fraction of 1.02 lies 4 units beyond the end. The bounce has a lower bound
        // as well, since a motion that stalled early would also stay below 1.
        switch (r.feel) {
            case Feel::Elastic: EXPECT_GT(highest, 1.02) << "an elastic ease overshoots its end"; break;
            case Feel::Bounce:
                EXPECT_LE(highest, 1 + 1e-9) << "a bounce never passes its end";
                EXPECT_GT(highest, 0.95);
                EXPECT_TRUE(fell) << "and comes back from it";
                break;
            default:
                EXPECT_LE(highest, 1 + 1e-9);
                EXPECT_FALSE(fell) << "a sine ease goes one way";
        }
        EXPECT_GE(lowest, -1e-9) << "no ease starts backwards";

        // Not rendered: nothing changes until the tween starts.
        l = layerWith(r.in ? name : "PopUp", r.in ? "PopDown" : name);
        v = l->view();
        anim = animOf(l);
        mess(*v, m);
        // The last two arguments are paused and render. With render false the build must leave the
        // mess as it is, where the first build applied the start values immediately.
        AnimParams later(anim, 1, 0.25, false, false);
        tween = build(later);
        EXPECT_DOUBLE_EQ(v->x(), m.x);
        EXPECT_DOUBLE_EQ(v->y(), m.y);
        EXPECT_DOUBLE_EQ(v->rotation(), m.rotation);
        EXPECT_EQ(v->visible(), m.shown);
        run(0.25);
        EXPECT_DOUBLE_EQ(v->y(), m.y) << "still waiting";
        run(0.005);
        // The bound below tells the two origins apart: had PopUp set out from the mess, y = 123
        // would give (123 − 600) / (400 − 600) = 2.385.
        const double f = (moved(*v, r) - startOf(r)) / (endOf(r) - startOf(r));
        EXPECT_LT(std::abs(f), 0.1) << "begun from the start values";
        EXPECT_TRUE(v->visible()) << "shown from the first step, hidden only at the last";
        EXPECT_EQ(v->touchable(), r.start.touchable.value_or(m.touchable));

        // Twice the time.
        AnimParams slow(anim, 2);
        // No step is run, as the duration can be read once the tween is built: 1.5 s for PopUp.
        EXPECT_DOUBLE_EQ(build(slow)->duration(), 2 * r.seconds);
    }
}

// Both kinds of name give a null tween and leave the state alone. They differ in the trace, where
// "none" is silent and an unknown name writes one line per request.
TEST_F(LayerAnims, NoneMakesNoTweenAndAnUnknownNameSaysSo) {
    auto l = layerWith("none", "none");
    auto anim = animOf(l);
    rt::TraceCapture trace;
    EXPECT_EQ(anim->transitionIn(), nullptr);
    EXPECT_EQ(anim->transitonOut(), nullptr);
    EXPECT_EQ(anim->state(), AnimTiming::TRANSITION_NONE);
    EXPECT_TRUE(trace.lines().empty());
    EXPECT_FALSE(anim->hasAnimIn());
    EXPECT_FALSE(anim->hasAnimOut());

    l = layerWith("Spin", "popDown");
    anim = animOf(l);
    // A state other than TRANSITION_NONE, so that a failed request which reset it would show.
    anim->setState(AnimTiming::IN_COMPLETE);
    EXPECT_EQ(anim->transitionIn(), nullptr);
    EXPECT_EQ(anim->transitonOut(), nullptr) << "names are compared with their letter case";
    EXPECT_EQ(anim->state(), AnimTiming::IN_COMPLETE);
    // Asserted because the lines are indexed next. The capture spans both scenes, so building the
    // second one must add no line either.
    ASSERT_EQ(trace.lines().size(), 2u);
    EXPECT_NE(trace.lines()[0].find("l:"), std::string::npos) << trace.lines()[0];
    EXPECT_NE(trace.lines()[0].find("'Spin'"), std::string::npos) << trace.lines()[0];
    EXPECT_NE(trace.lines()[1].find("'popDown'"), std::string::npos) << trace.lines()[1];
    EXPECT_TRUE(anim->hasAnimIn()) << "a name, though not one of the catalogue";

    // The generator knows "none" as a name that yields no tween, while "Spin" has no entry at all.
    EXPECT_EQ(AnimGenerator::GetAnim("Spin"), nullptr);
    EXPECT_NE(AnimGenerator::GetAnim("none"), nullptr);
}

TEST_F(LayerAnims, EmptyNamesShowAndHideAtOnceAndTakeShowFromRunningTweens) {
    auto l = layerWith("", "");
    auto v = l->view();
    auto anim = animOf(l);
    EXPECT_FALSE(anim->hasAnimIn()) << "the builders leave such layers alone";
    v->setVisible(false);
    auto in = anim->transitionIn();
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(v->visible());
    EXPECT_DOUBLE_EQ(v->y(), REST_Y);

    // A pop-down running when the layer is shown again: it still sinks,
    // but no longer hides the layer at its end.
    AnimParams params(anim);
    // Asked of the generator directly, since the layer's own out name is empty and would hide it
    // without sinking it.
    auto down = AnimGenerator::PopDown(params);
    run(0.5);
    // Comes 0.5 s into the pop-down's 1 s; the full second run next covers the remaining half.
    anim->transitionIn();
    run(1);
    EXPECT_DOUBLE_EQ(v->y(), REST_Y + H);
    EXPECT_TRUE(v->visible());
    EXPECT_FALSE(v->touchable()) << "only show was taken from it";

    anim->transitonOut();
    EXPECT_FALSE(v->visible());
}

TEST_F(LayerAnims, GroupBitsAndEffectsAreFixedAtConstruction) {
    // The bit is 2 shifted left by the group. Writing 0 into the data afterwards would turn the 8
    // of group 2 into 2 if the animator read the data again.
    for (auto [group, bit] : {std::pair{0, 2u}, {1, 4u}, {2, 8u}}) {
        auto l = layerWith("PopUp", "PopDown", group);
        EXPECT_EQ(animOf(l)->groupId(), bit) << "group " << group;
        l->data()->animGroup = 0;
        l->data()->animIn = "DropDown";
        EXPECT_EQ(animOf(l)->groupId(), bit);
        EXPECT_EQ(animOf(l)->animInFx, "PopUp");
        EXPECT_EQ(animOf(l)->animOutFx, "PopDown");
    }
}

TEST_F(LayerAnims, WithoutDefaultPositionALayerHalfWayOutComesBackFromWhereItStands) {
    auto l = layerWith("PopUp", "PopDown");
    auto v = l->view();
    auto anim = animOf(l);
    anim->transitonOut();
    run(0.3);
    const double halfWay = v->y();
    ASSERT_GT(halfWay, REST_Y + 20);
    ASSERT_LT(halfWay, REST_Y + H);

    // The null pointer asks for default parameters; false leaves out the start values, which would
    // put y at 600 and hide the layer.
    anim->transitionIn(nullptr, false);
    EXPECT_DOUBLE_EQ(v->y(), halfWay) << "no start values";
    EXPECT_EQ(anim->state(), AnimTiming::IN_PROGRESS);
    run(0.01);
    EXPECT_NEAR(v->y(), halfWay, 30) << "not from the pop-up's start below";
    run(0.75);
    EXPECT_DOUBLE_EQ(v->y(), REST_Y);
    EXPECT_TRUE(v->visible());
    // By now 1.06 s have passed since the pop-down began, more than its 1 s, so had it survived it
    // would have set OUT_COMPLETE and hidden the layer.
    EXPECT_EQ(anim->state(), AnimTiming::IN_COMPLETE) << "the out-tween was overwritten, not completed";
}

TEST_F(LayerAnims, TheRestingPlaceIsReadWhenTheTweenIsBuilt) {
    auto l = layerWith("SlideRightIn", "PopDown");
    auto v = l->view();
    auto anim = animOf(l);
    anim->transitionIn();
    run(0.1);
    // Changed 0.1 s into the slide, when the build has already fixed 300 as its end. The 0.4 s run
    // altogether cover its 0.35 s.
    v->coordinate()->setAbsoluteX(500);
    run(0.3);
    EXPECT_DOUBLE_EQ(v->x(), REST_X);

    // The layout puts a view on whole units, and the transitions end there.
    fresh(sceneXml(cell("c", 0, column("col", animatedLayer("l", "PopUp", "SlideRightOut", 1, "crate",
                                                             R"(<LayoutData x="300.6" y="400.7" pivotX="center" pivotY="bottom"/>)")))));
    auto l2 = layerAt(0, 0, 0);
    ASSERT_DOUBLE_EQ(l2->view()->y(), 400);
    animOf(l2)->transitionIn();
    run(0.8);
    EXPECT_DOUBLE_EQ(l2->view()->x(), 300);
    EXPECT_DOUBLE_EQ(l2->view()->y(), 400);
    animOf(l2)->transitonOut();
    EXPECT_DOUBLE_EQ(l2->view()->x(), 300);
    run(0.4);
    EXPECT_DOUBLE_EQ(l2->view()->x(), 300 + W);
}

TEST_F(LayerAnims, ASecondRequestStartsOverFromTheStartValues) {
    auto l = layerWith("DropDown", "LiftUp");
    auto v = l->view();
    auto anim = animOf(l);
    auto first = anim->transitionIn();
    run(0.3);
    ASSERT_GT(v->y(), 0);
    run(0.5);
    ASSERT_EQ(anim->state(), AnimTiming::IN_COMPLETE);

    first = anim->transitionIn();
    run(0.2);
    // Requested 0.2 s into the first tween's 0.65 s. The call itself applies the start values,
    // invisibility included, before the clock moves.
    auto second = anim->transitionIn();
    EXPECT_DOUBLE_EQ(v->y(), -H) << "back to the start at once";
    EXPECT_FALSE(v->visible());
    EXPECT_EQ(anim->state(), AnimTiming::IN_PROGRESS);
    run(0.01);
    EXPECT_LT(v->y(), 0) << "the first tween no longer drives the layer";
    EXPECT_TRUE(first->killed());
    run(0.65);
    EXPECT_DOUBLE_EQ(v->y(), REST_Y);
    EXPECT_EQ(anim->state(), AnimTiming::IN_COMPLETE);
}

TEST_F(LayerAnims, KillFreezesTheLayerWhereItStands) {
    auto l = layerWith("PopUp", "PopDown");
    auto v = l->view();
    auto anim = animOf(l);
    auto tween = anim->transitionIn();
    run(0.2);
    const double y = v->y();
    // Neither completes the tween nor rewinds it: the layer keeps the height reached at 0.2 s, and
    // the state becomes TRANSITION_NONE, not IN_COMPLETE.
    anim->kill();
    EXPECT_EQ(anim->state(), AnimTiming::TRANSITION_NONE);
    run(1);
    EXPECT_DOUBLE_EQ(v->y(), y);
    EXPECT_TRUE(v->visible());
    EXPECT_FALSE(v->touchable()) << "its end value never came";
    EXPECT_TRUE(tween->killed());
}

TEST_F(LayerAnims, AnEaseByNameReplacesTheDefaultUnlessItIsUnknown) {
    auto l = layerWith("PopUp", "PopDown");
    auto v = l->view();
    auto anim = animOf(l);
    AnimParams linear(anim);
    linear.setEase("linear");
    anim->transitionIn(&linear);
    // Half of PopUp's 0.75 s, where a linear ease has covered half the way: 600 − 100 = 500.
    run(0.375);
    EXPECT_NEAR(v->y(), REST_Y + H / 2, 1e-9);

    AnimParams unknown(anim);
    unknown.setEase("wobbly");
    anim->transitionIn(&unknown);
    // Both runs are read 0.2 s after their build, and a new request starts over from the start
    // values, so equal heights mean equal eases.
    run(0.2);
    const double wobbly = v->y();
    anim->transitionIn();
    run(0.2);
    EXPECT_DOUBLE_EQ(v->y(), wobbly) << "the default ease";
}

TEST_F(LayerAnims, ParametersDefaultToOneTimeNoDelayRunningAndRendered) {
    const AnimParams p;
    EXPECT_EQ(p.target(), nullptr);
    EXPECT_DOUBLE_EQ(p.time(), 1);
    EXPECT_DOUBLE_EQ(p.delay(), 0);
    EXPECT_FALSE(p.paused());
    EXPECT_TRUE(p.render());
    EXPECT_TRUE(p.ease().empty());
    EXPECT_EQ(AnimGenerator::PopUp(p), nullptr) << "no target, no tween";

    auto l = layerWith("PopUp", "PopDown");
    // The fourth argument is paused. Rendering stays on by default, so the start height of 600 is
    // applied although the tween does not advance.
    AnimParams paused(animOf(l), 1, 0, true);
    auto tween = animOf(l)->transitionIn(&paused);
    run(0.5);
    EXPECT_DOUBLE_EQ(l->view()->y(), REST_Y + H) << "held at its start";
    // The 0.5 s spent paused do not count; the 0.8 s run from here cover the whole 0.75 s.
    tween->play();
    run(0.8);
    EXPECT_DOUBLE_EQ(l->view()->y(), REST_Y);
}

TEST_F(LayerAnims, DisposingTheLayerStopsItsTransition) {
    auto l = layerWith("PopUp", "PopDown");
    auto tween = animOf(l)->transitionIn();
    // Made without the animator, to show that disposal also reaches other tweens of the layer's
    // view.
    auto camera = rt::Tween::to(rt::TweenTarget(l->view()), 1, {{"alpha", 0.5}});
    l->dispose();
    EXPECT_TRUE(tween->killed());
    EXPECT_TRUE(camera->killed());
    run(1);
    EXPECT_EQ(rt::TweenEngine::instance().size(), 0u);
}
