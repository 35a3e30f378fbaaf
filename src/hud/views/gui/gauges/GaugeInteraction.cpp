/*
 * Counts waiting requests through weak pointers and shows the number. Adding, removing and
 * clearing all go through setCount, which redraws and raises the change event only when the number
 * differs.
 */
#include "hud/views/gui/gauges/GaugeInteraction.hpp"

#include <algorithm>

#include "hud/events/GaugeEvent.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "runtime/Value.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

namespace {
bool same(const std::weak_ptr<const void>& a, const GaugeInteraction::Request& b) {
    // Compares ownership without locking, so a request whose object has already gone can still be
    // found and removed.
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

std::shared_ptr<GaugeInteraction> GaugeInteraction::create(const ClipPack& pack) {
    auto g = makeView<GaugeInteraction>(pack, "McGaugeInteraction");
    g->cacheAsBitmap = true;
    return g;
}

void GaugeInteraction::setUp() {
    // A kit button whose click does nothing, disabled: no pointer input, the
    // disabled look. The clip keeps both once the button has gone.
    AbstractButton::create(self())->setDisabled(true);
    redraw();
}

void GaugeInteraction::addInteraction(const Request& request) {
    // Duplicates are kept: a request added twice counts as 2 and needs two removals. An expired
    // one stays counted until it is removed or cleared.
    requests_.push_back(request);
    setCount(static_cast<double>(requests_.size()));
}

void GaugeInteraction::removeInteraction(const Request& request) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [&](const auto& r) { return same(r, request); });
    if (it != requests_.end()) requests_.erase(it);
    setCount(static_cast<double>(requests_.size()));
}

void GaugeInteraction::clear() {
    requests_.clear();
    setCount(0);
}

void GaugeInteraction::setCount(double v) {
    v = std::max(0.0, v);
    if (v == count_) return;
    count_ = v;
    // Before set-up only the number is stored, and setUp draws it. Drawing comes before the event,
    // so listeners find the new count on screen.
    if (isSetUp()) redraw();
    GaugeEvent e(GaugeEvent::STATE_CHANGED, nullptr, false);
    dispatchEvent(e);
}

void GaugeInteraction::redraw() {
    setAlpha(count_ > 0 ? 1 : 0);
    if (auto t = childAs<rt::TextField>("txtCount")) t->setText(rt::numberToText(count_));
}

}  // namespace korvelo
