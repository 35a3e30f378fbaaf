/*
 * Tweens properties of a display object and then shifts the object so that its pivot lands on a
 * chosen point of the parent. At the start, init expresses the pivot both in the object's own
 * coordinates and in the parent's, and records a start and end for each property. Every update
 * goes through place, which sets the properties first and corrects the position last, as the
 * correction is measured from the resulting matrix. Names removed or rounded later only change
 * flags and channel lists that the next update reads.
 */
#include "scene/helpers/animation/TransformAroundPointPlugin.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runtime/Trace.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/tween/DisplayTweens.hpp"

namespace korvelo::scene {

namespace {

/// An end value: a number, a Boolean, or "+=n" / "-=n" from `current`.
std::optional<double> endValue(const rt::Value& v, double current) {
    if (v.isNumber()) return v.asNumber();
    if (v.isBool()) return v.asBool() ? 1.0 : 0.0;
    if (!v.isText()) return std::nullopt;
    const std::string& s = v.asText();
    // From 30, "+=20" gives 50 and "-=20" gives 10. Text without the prefix, such as "20", yields
    // nothing, and so does trailing text as in "+=5px", because the number must use up the whole
    // rest.
    if (s.size() < 3 || (s[0] != '+' && s[0] != '-') || s[1] != '=') return std::nullopt;
    double n = 0;
    auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return current + (s[0] == '-' ? -n : n);
}

bool named(std::span<const std::string> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::optional<TransformAroundPointPlugin::Pivot> TransformAroundPointPlugin::pivotOf(const rt::DisplayObject&,
                                                                                     const rt::Value& value) const {
    const rt::Value& point = value["point"];
    if (!point["x"].isNumber() || !point["y"].isNumber()) return std::nullopt;
    return Pivot{{point["x"].asNumber(), point["y"].asNumber()}, value["pointIsLocal"].truthy()};
}

bool TransformAroundPointPlugin::init(rt::TweenPluginContext& context, const rt::Value& value) {
    target_ = dynamic_cast<rt::DisplayObject*>(context.target().dispatcher());
    if (!target_ || !value.isObject()) return false;
    const auto pivot = pivotOf(*target_, value);
    if (!pivot) return false;
    const rt::Matrix& m = target_->transformationMatrix();
    // Either branch fills both forms of the pivot from the matrix as it is now. For an unscaled,
    // unturned object at (100, 50), the local point (10, 10) gives (110, 60) in the parent, and
    // the inverse leads back.
    if (pivot->local) {
        local_ = pivot->point;
        from_ = m.apply(local_);
    } else {
        from_ = pivot->point;
        local_ = m.inverted().apply(from_);
    }
    // Without x or y in the value the travel has no length, so the pivot stays where it is.
    to_ = from_;

    auto channel = [&](std::vector<Channel>& into, std::string_view name, const rt::Value& end, bool shortWay) {
        rt::BoundProperty property = context.property(name);
        // An unknown property costs only its own channel; the rest of the value is still applied.
        if (!property) {
            rt::trace("tween: no property", std::string(name), "on", context.target().typeName());
            return;
        }
        const double start = property.get();
        const auto to = endValue(end, start);
        if (!to) return;
        // The shorter turn is added to the start, so the stored end can differ from the one asked
        // for. From seven eighths of a turn to 0, it becomes one full turn.
        into.push_back({property, std::string(name), start, shortWay ? start + rt::shortRotationDelta(start, *to) : *to});
        context.declare(name);
    };
    for (const auto& [key, v] : value.asObject()->entries()) {
        if (key == "point" || key == "pointIsLocal") continue;
        if (key == "x" || key == "y") {
            double& coordinate = key == "x" ? to_.x : to_.y;
            // Relative values count from the pivot, not from the object's position: a pivot at 110
            // with "+=20" travels to 130. An unreadable value leaves that axis in place.
            if (auto end = endValue(v, coordinate)) coordinate = *end;
        } else if (key == "scale") {
            // Each axis measures a relative value from its own start, so "+=0.5" takes scales of 1
            // and 2 to 1.5 and 2.5.
            channel(channels_, "scaleX", v, false);
            channel(channels_, "scaleY", v, false);
        } else if (key == "shortRotation") {
            if (v.isObject())
                for (const auto& [angle, end] : v.asObject()->entries()) channel(shortRotation_, angle, end, true);
        } else {
            channel(channels_, key, v, false);
        }
    }
    for (const auto& name : ownNames()) context.declare(name);
    context.declare("x");
    context.declare("y");
    // Needs the channels and the pivot's travel to be complete, since it tries out the end pose.
    takeOverPosition(context);
    return true;
}

void TransformAroundPointPlugin::takeOverPosition(rt::TweenPluginContext& context) {
    const auto x = context.takeOver("x");
    const auto y = context.takeOver("y");
    if (!x && !y) return;
    // Where the pivot rule alone would put the target at the end, to move
    // the pivot's travel by what the tween asked beyond it.
    const double startX = target_->x(), startY = target_->y();
    // The end pose is applied for real to see where the target would come to rest. If that is x 80
    // and the tween asked for 100, the pivot's end moves by 20.
    place(1, true);
    if (x) to_.x += *x - target_->x();
    if (y) to_.y += *y - target_->y();
    // Puts the channels back to their start values without correction; the saved position is then
    // restored separately, leaving the target as it was.
    place(0, false);
    target_->setPosition(startX, startY);
}

void TransformAroundPointPlugin::place(double ratio, bool correct) {
    auto set = [ratio](const Channel& c) {
        // Boolean properties have no values in between, so they keep the start value until the
        // ratio reaches 1.
        c.property.set(c.property.accessor->boolean ? (ratio >= 1 ? c.end : c.start) : c.at(ratio));
    };
    for (const auto& c : channels_) set(c);
    for (const auto& c : shortRotation_) set(c);
    if (!correct || (!moveX_ && !moveY_)) return;
    const rt::Point pivot = ratio >= 1 ? to_ : rt::Point{from_.x + (to_.x - from_.x) * ratio, from_.y + (to_.y - from_.y) * ratio};
    // Read after the channels are set, so it shows where the new scale and rotation have carried
    // the pivot. Doubling an object at (0, 0) around (10, 10) moves that point to (20, 20), so the
    // object shifts by -10 on each axis.
    const rt::Point now = target_->transformationMatrix().apply(local_);
    double x = target_->x() + (pivot.x - now.x), y = target_->y() + (pivot.y - now.y);
    if (roundX_) x = std::round(x);
    if (roundY_) y = std::round(y);
    if (moveX_) target_->setX(x);
    if (moveY_) target_->setY(y);
}

// The parent is checked on every update, so the correction begins as soon as the target is added
// to one.
void TransformAroundPointPlugin::update(double ratio) { place(ratio, target_->parent() != nullptr); }

void TransformAroundPointPlugin::killProps(std::span<const std::string> names) {
    if (named(names, "x")) moveX_ = false;
    if (named(names, "y")) moveY_ = false;
    auto gone = [&](const Channel& c) { return named(names, c.name); };
    // Channels are stored under real property names, so removing "scaleX" ends only that half of a
    // `scale` value. The property keeps the value it had last.
    std::erase_if(channels_, gone);
    // Once its last angle is gone the short-rotation part is gone with it.
    std::erase_if(shortRotation_, gone);
}

void TransformAroundPointPlugin::roundProps(std::span<const std::string> names) {
    if (named(names, "x")) roundX_ = true;
    if (named(names, "y")) roundY_ = true;
}

}  // namespace korvelo::scene
