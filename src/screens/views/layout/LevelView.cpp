/*
 * Turns a tap on the cabin sign into a scene change: the listener set in initDisplayList hands the
 * event to onCabinClick, which checks action, sign and target in turn before it asks the installed
 * level flow.
 */
#include "screens/views/layout/LevelView.hpp"

#include "runtime/Trace.hpp"
#include "scene/controllers/SceneController.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/interfaces/ILevelFlow.hpp"
#include "screens/views/layout/elements/TapWidgets.hpp"

namespace korvelo::screens {

void LevelView::initDisplayList() {
    SceneView::initDisplayList();
    sign_ = addEventListener(WidgetEvent::CABIN_CLICK, [this](rt::Event& e) {
        if (auto* tap = dynamic_cast<WidgetEvent*>(&e)) onCabinClick(*tap);
    });
}

void LevelView::onCabinClick(const WidgetEvent& event) {
    if (event.action != WidgetEvent::CABIN_AREA) return;
    auto sign = std::dynamic_pointer_cast<CabinSignUI>(event.ui);
    // The cast gives null for an empty ui or another kind of widget, so both end here.
    if (!sign || !sign->params()) return;
    const rt::Value& target = sign->params()->get("target");
    // Checked before the flow is asked, so gotoScene gets only names that getScene knows.
    if (!target.isText() || !scene::SceneController::getScene(target.asText())) {
        rt::trace("LevelView: the cabin sign leads to no scene:", target);
        return;
    }
    if (const auto& flow = ILevelFlow::installed())
        flow->gotoScene(target.asText());
    else
        rt::trace("LevelView: no level flow to go to", target);
}

void LevelView::dispose() {
    if (disposed()) return;
    removeEventListener(sign_);
    SceneView::dispose();
}

}  // namespace korvelo::screens
