/*
 * Starts a view's set-up from its first "addedToStage", and turns a missing or wrongly typed child
 * into an error that names its path.
 */
#include "hud/views/gui/HudClip.hpp"

namespace korvelo {

HudClip::HudClip() {
    addEventListener("addedToStage", [this](rt::Event& e) {
        if (setUp_ || e.target() != this) return;
        // Set before the call, so that an event raised during setUp cannot start it again.
        setUp_ = true;
        setUp();
    });
}

std::shared_ptr<rt::DisplayObject> HudClip::objectAt(const std::string& path) const {
    auto c = child(path);
    if (!c) throw rt::ClipError(symbol() ? symbol()->file : "", 0, symbolName(), "no child " + path);
    return c;
}

std::shared_ptr<rt::MovieClip> HudClip::clipAt(const std::string& path) const {
    auto c = std::dynamic_pointer_cast<rt::MovieClip>(objectAt(path));
    if (!c) throw rt::ClipError(symbol() ? symbol()->file : "", 0, symbolName(), path + " is not a clip");
    return c;
}

void GaugeClip::recordSize() {
    // Measured in the clip's own coordinates, since width() and height() multiply by the scale
    // themselves.
    auto b = getBounds(this);
    drawnW_ = b.width;
    drawnH_ = b.height;
}

}  // namespace korvelo
