// The store floor's and the cabin area's scene views: the signs' taps
// turned into the level flow's changes of scene, and everything else left
// alone.

#include <gtest/gtest.h>

#include "online/OnlineFixture.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/LayoutFixture.hpp"
#include "screens/PopUpFixture.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/views/layout/CabinAreaView.hpp"
#include "screens/views/layout/LevelView.hpp"
#include "screens/views/layout/elements/TapWidgets.hpp"

using namespace korvelo;
using namespace korvelo::screens;
using namespace screenstest;

namespace {

std::string sign(const std::string& name, const std::string& params, double x) {
    // The params land inside a double-quoted XML attribute, so callers write their JSON quotes as
    // entities. Empty params leave the attribute out entirely, which is how the sign "bare" comes
    // to have no params at all.
    return widget(name, "CabinSignUI", picture("btnCabin", "btnCabin"), "x=\"" + std::to_string(x) + "\" y=\"300\"",
                  params.empty() ? "" : "uiparams=\"" + params + "\"");
}

/// A store floor with a cabin sign per way its params can be written.
std::string storeFloor() {
    // The fixture registers cabinArea1 but not cabinArea9, so the first two signs differ just in
    // whether their target can be found. The third has a number for a target instead of text, the
    // fourth has params without a target.
    return widgetScene({sign("toCabin", "{&quot;target&quot;:&quot;cabinArea1&quot;}", 0) +
                            sign("toNowhere", "{&quot;target&quot;:&quot;cabinArea9&quot;}", 130) +
                            sign("numbered", "{&quot;target&quot;:3}", 260) + sign("noTarget", "{&quot;tone&quot;:2}", 390) +
                            sign("bare", "", 520)},
                       "level1");
}

std::string cabinArea() {
    return widgetScene({widget("exitSign", "ExitSignUI", picture("btnExit", "btnExit"), "x=\"300\" y=\"300\"")},
                       "cabinArea1");
}

class SceneViews : public PopUps, public testing_support::OnlineEnvironment {
protected:
    SceneViews() {
        // The cabin area the store's sign leads to, in the scene registry.
        scene::SceneController::addSceneData(sceneRecord(cabinArea()));
        // createScene is given just the id, so the record has to be registered first. The cabin
        // stays off the stage until a test calls showCabin().
        cabin = scene::SceneController::createScene("cabinArea1", sceneViewOf<CabinAreaView>());
    }
    /// Puts the cabin area on the stage, shown and enabled, as its arrival
    /// leaves it.
    void showCabin() {
        stage->scene()->addChild(cabin->view());
        cabin->view()->setHidden(false);
        cabin->setEnabled(true);
    }
    // The registry is reached through static calls and would otherwise carry the cabin area into
    // the next test. This body runs before the members are destroyed, so the cabin and the
    // recorded flow still exist during the reset.
    ~SceneViews() override { scene::SceneController::resetInstance(); }

    /// Raises a widget event on a widget as its tap would, without a touch.
    static void raise(const std::shared_ptr<scene::ContainerView>& widget, const char* type, const char* action) {
        // The widget itself travels as the event's ui and its components as the item. Dispatching
        // directly skips the touch, so a test can send pairs of type and action that the sign's
        // own tap would not send.
        WidgetEvent event(type, action, widget, widget->components());
        widget->dispatchEvent(event);
    }

    // Members are built in this order, so the content root is set before the scenes are made and
    // is dropped after them.
    rt::io::ScopedContentRoot root{KORVELO_CONTENT_DIR};
    WidgetScenes scenes{stage};
    std::shared_ptr<scene::BaseScene> cabin;
};

}  // namespace

TEST_F(SceneViews, ACabinSignLeadsToTheCabinAreaItsParamsNameAndNowhereElse) {
    auto store = scenes.show(storeFloor(), sceneViewOf<LevelView>());
    ASSERT_TRUE(std::dynamic_pointer_cast<LevelView>(store->view()));
    struct Case {
        const char* sign;
        std::vector<std::string> calls;
        const char* traced;  // a fragment of the trace, or null for none
    };
    // Having no params is a silent case, whereas params without a usable target are traced: "bare"
    // expects no line, "noTarget" expects one.
    const Case cases[] = {
        {"toCabin", {"gotoScene cabinArea1"}, nullptr},
        {"toNowhere", {}, "cabinArea9"},
        {"numbered", {}, "leads to no scene"},
        {"noTarget", {}, "leads to no scene"},
        {"bare", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        scenes.flow->calls.clear();
        traces.clear();
        scenes.tapOn(*WidgetScenes::pictureOf(*store, c.sign, "btnCabin"));
        EXPECT_EQ(scenes.flow->calls, c.calls);
        // A null fragment demands an empty trace. The message calls front() only when the check
        // has failed, so it never reads from an empty list.
        if (c.traced)
            EXPECT_TRUE(traces.contains(c.traced));
        else
            EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
    }
}

TEST_F(SceneViews, EachViewHearsOnlyItsOwnSignsActionAndEvenWhileItsSceneIsDisabled) {
    auto store = scenes.show(storeFloor(), sceneViewOf<LevelView>());
    auto toCabin = store->findContainer("toCabin")->view();
    showCabin();
    auto exit = cabin->findContainer("exitSign")->view();
    auto& calls = scenes.flow->calls;

    struct Case {
        std::shared_ptr<scene::ContainerView> widget;
        const char* type;
        const char* action;
        std::vector<std::string> calls;
    };
    // Each widget gets its right pair first, then the right type with the other sign's action,
    // then the other sign's event whole. The exit sign raising CABIN_CLICK with CABIN_AREA shows
    // that a pair which works in the store does nothing in the cabin.
    const Case cases[] = {
        {toCabin, WidgetEvent::CABIN_CLICK, WidgetEvent::CABIN_AREA, {"gotoScene cabinArea1"}},
        {toCabin, WidgetEvent::CABIN_CLICK, WidgetEvent::LEVEL_AREA, {}},
        {toCabin, WidgetEvent::EXIT_CLICK, WidgetEvent::LEVEL_AREA, {}},
        {exit, WidgetEvent::EXIT_CLICK, WidgetEvent::LEVEL_AREA, {"backToLevel"}},
        {exit, WidgetEvent::EXIT_CLICK, WidgetEvent::CABIN_AREA, {}},
        {exit, WidgetEvent::CABIN_CLICK, WidgetEvent::CABIN_AREA, {}},
    };
    for (bool enabled : {true, false}) {
        store->setEnabled(enabled);
        cabin->setEnabled(enabled);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.type) + " " + c.action + (enabled ? "" : " disabled"));
            calls.clear();
            raise(c.widget, c.type, c.action);
            EXPECT_EQ(calls, c.calls);
        }
    }

    // The exit sign's own tap goes the same way.
    cabin->setEnabled(true);
    calls.clear();
    scenes.tapOn(*WidgetScenes::pictureOf(*cabin, "exitSign", "btnExit"));
    EXPECT_EQ(calls, std::vector<std::string>{"backToLevel"});
}

TEST_F(SceneViews, WithoutALevelFlowTheSignsAreTracedAndADisposedViewHearsThemNoMore) {
    auto store = scenes.show(storeFloor(), sceneViewOf<LevelView>());
    showCabin();
    // The recorder stays alive in scenes.flow while no flow is installed, so it can be put back
    // below and asked whether anything reached it.
    ILevelFlow::install(nullptr);
    traces.clear();
    scenes.tapOn(*WidgetScenes::pictureOf(*store, "toCabin", "btnCabin"));
    scenes.tapOn(*WidgetScenes::pictureOf(*cabin, "exitSign", "btnExit"));
    EXPECT_TRUE(traces.contains("no level flow to go to cabinArea1"));
    EXPECT_TRUE(traces.contains("no level flow to go back"));

    ILevelFlow::install(scenes.flow);
    // Holding the view keeps it alive past the dispose, so its listeners can still be asked about.
    auto view = store->view();
    EXPECT_TRUE(view->hasEventListener(WidgetEvent::CABIN_CLICK));
    store->dispose();
    EXPECT_FALSE(view->hasEventListener(WidgetEvent::CABIN_CLICK));
    auto exitView = cabin->view();
    EXPECT_TRUE(exitView->hasEventListener(WidgetEvent::EXIT_CLICK));
    scene::SceneController::killScene(cabin);
    EXPECT_FALSE(exitView->hasEventListener(WidgetEvent::EXIT_CLICK));
    EXPECT_TRUE(scenes.flow->calls.empty());
}
