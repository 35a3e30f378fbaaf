/*
 * Small helpers that turn numbers into display text and write text, frames and visibility into
 * named children of a clip. Each setter looks its child up first and skips the change when the
 * lookup gives null, so one call can serve symbols that lack the part.
 */
#include "screens/views/gui/modals/PopUpTexts.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/Value.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo::screens {

std::string percentText(double percent) {
    return std::string("%").append(rt::numberToText(percent));
}

double roundHalfUp(double v) {
    // The tolerance is far below a hundredth of a percent and far above the
    // error of a ratio read from text and multiplied by 100.
    return std::floor(v + 0.5 + 1e-9 * std::max(1.0, std::abs(v)));
}

double wholePart(double v) {
    // Infinities give 0 as well as NaN; trunc alone would hand both through unchanged.
    return std::isfinite(v) ? std::trunc(v) : 0.0;
}

std::string bonusText(double v) {
    return std::string(v > 0 ? "+" : "").append(rt::numberToText(v));
}

void setText(const rt::MovieClip& clip, const std::string& path, const std::string& text) {
    if (auto field = clip.childAs<rt::TextField>(path)) field->setText(text);
}

void showFrame(const rt::MovieClip& clip, const std::string& path, int frame) {
    if (auto c = clip.childAs<rt::MovieClip>(path)) c->gotoAndStop(frame);
}

void showStars(const rt::MovieClip& clip, const std::string& path, int stars) {
    // Clamping before the + 1 keeps the frame within 1..6: 7 stars stop on frame 6, -2 on frame 1.
    showFrame(clip, path, std::clamp(stars, 0, 5) + 1);
}

void showTick(const rt::MovieClip& clip, const std::string& path, bool met) {
    showFrame(clip, path, met ? 1 : 2);
}

void setShown(const rt::MovieClip& clip, const std::string& path, bool shown) {
    if (auto c = clip.child(path)) c->setVisible(shown);
}

}  // namespace korvelo::screens
