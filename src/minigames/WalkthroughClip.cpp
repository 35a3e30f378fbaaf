/*
 * Runs a walkthrough as a chain of stops: a frame script calls arm(), the click calls clicked(),
 * and that plays on or ends. At most one hot spot is armed, held in armed_ and listener_ together.
 */
#include "minigames/WalkthroughClip.hpp"

#include "minigames/MiniGameEvents.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::minigames {

WalkthroughClip::WalkthroughClip(std::span<const Stop> stops) : stops_(stops) {
    // The scripts keep references into the table, so it must outlive the clip; the static STOPS
    // arrays do.
    for (const Stop& s : stops_) addFrameScript(s.frame, [this, &s] { arm(s); });
}

void WalkthroughClip::arm(const Stop& stop) {
    this->stop();
    // Drops a listener left from a stop that was passed without a click, before listener_ is
    // overwritten.
    disarm();
    auto spot = child(stop.hotSpot);
    if (!spot) {
        rt::trace(symbolName() + ": no hot spot", stop.hotSpot, "on frame", stop.frame);
        return;
    }
    spot->handCursor = stop.handCursor;
    if (auto box = std::dynamic_pointer_cast<rt::DisplayObjectContainer>(spot)) box->setMouseChildren(false);
    armed_ = spot;
    listener_ = spot->addEventListener(rt::MouseEvent::CLICK, [this, &stop](rt::Event&) { clicked(stop); },
                                       {.guard = weak_from_this()});
}

void WalkthroughClip::disarm() {
    if (auto spot = armed_.lock()) spot->removeEventListener(listener_);
    armed_.reset();
    listener_ = 0;
}

void WalkthroughClip::clicked(const Stop& stop) {
    disarm();
    if (stop.onClick != OnClick::End) play();
    if (stop.onClick == OnClick::PlayOn) return;
    rt::Event end(MiniGameEvents::GAME_END, true);
    dispatchEvent(end);
}

void WalkthroughClip::dispose() {
    disarm();
    MiniGameModal::dispose();
}

}  // namespace korvelo::minigames
