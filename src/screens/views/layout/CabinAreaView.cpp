/*
 * Turns the exit sign's event into a request to the installed level flow, through one listener
 * kept from initDisplayList to dispose.
 */
#include "screens/views/layout/CabinAreaView.hpp"

#include "runtime/Trace.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/interfaces/ILevelFlow.hpp"

namespace korvelo::screens {

void CabinAreaView::initDisplayList() {
    SceneView::initDisplayList();
    sign_ = addEventListener(WidgetEvent::EXIT_CLICK, [](rt::Event& e) {
        auto* tap = dynamic_cast<WidgetEvent*>(&e);
        // An event of this type that is not a WidgetEvent casts to null and is ignored.
        if (!tap || tap->action != WidgetEvent::LEVEL_AREA) return;
        if (const auto& flow = ILevelFlow::installed())
            flow->backToLevel();
        else
            rt::trace("CabinAreaView: no level flow to go back to the store");
    });
}

void CabinAreaView::dispose() {
    if (disposed()) return;
    removeEventListener(sign_);
    SceneView::dispose();
}

}  // namespace korvelo::screens
