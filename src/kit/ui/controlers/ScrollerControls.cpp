/*
 * Builds the two scrollbars: each factory puts a new bar under a shared_ptr before it attaches the
 * clip, so attach runs on an object that already has an owner.
 */
#include "kit/ui/controlers/HScrollerControl.hpp"
#include "kit/ui/controlers/VScrollerControl.hpp"

namespace korvelo {

std::shared_ptr<VScrollerControl> VScrollerControl::create(const std::shared_ptr<rt::DisplayObject>& barClip) {
    auto bar = std::shared_ptr<VScrollerControl>(new VScrollerControl());
    bar->attach(barClip);
    return bar;
}

std::shared_ptr<HScrollerControl> HScrollerControl::create(const std::shared_ptr<rt::DisplayObject>& barClip) {
    auto bar = std::shared_ptr<HScrollerControl>(new HScrollerControl());
    bar->attach(barClip);
    return bar;
}

}  // namespace korvelo
