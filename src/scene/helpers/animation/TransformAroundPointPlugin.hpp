#pragma once
// A tween property that changes a display object's scale, rotation and other
// properties while one point of it (the pivot) keeps its place in its
// parent, or travels where the value says. The display tree scales and turns
// objects about their own origin; the plugin moves the object after every
// update so that the pivot lands where it belongs.
//
// The value is an object:
//   point          required: the pivot {x, y}; without it the property is
//                  declined
//   pointIsLocal   true: `point` is in the target's own coordinates;
//                  otherwise in its parent's
//   scale          end value of both scaleX and scaleY
//   shortRotation  {<angle property>: end, ...}, each turned the shorter way
//   x, y           where the pivot travels, in the parent's coordinates (a
//                  number, or "+=n" / "-=n" from where it stands)
//   anything else  a plain property of the target (scaleX, alpha, the cell
//                  view's show, ...) tweened from its current value
//
// Both pivots are fixed when the tween starts. The plugin runs after every
// other property of its tween, plugins included. While the target has no
// parent it still sets the properties but does not correct the position. A
// tween that also animates the target's own x or y hands them to the plugin,
// so the target ends exactly there with the pivot rule kept on the way.
//
// For overwriting between tweens of one target the tween takes the plugin's
// own names, "x", "y", scaleX and scaleY for `scale`, every plain property
// and every angle of `shortRotation`; removing one of them (a later tween's
// overwrite, Tween::killTweensOf) stops the plugin driving it, "x" and "y"
// its correction of that axis. Rounding asked for "x" or "y" rounds that
// coordinate of the correction to whole numbers, halves away from 0.
//
// This class is registered under no name: the scene registers its two
// canvas forms (CanvasAroundPointPlugin, CanvasAroundCenterPlugin). The
// runtime's own "transformAroundPoint" serves the overlay.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/display/Geometry.hpp"
#include "runtime/tween/Tween.hpp"

namespace rt {
class DisplayObject;
}

namespace korvelo::scene {

class TransformAroundPointPlugin : public rt::TweenPlugin {
public:
    /// Below every plugin of the default priority, so its correction comes last.
    static constexpr int PRIORITY = -100;

    bool init(rt::TweenPluginContext& context, const rt::Value& value) override;
    void update(double ratio) override;
    void killProps(std::span<const std::string> names) override;
    void roundProps(std::span<const std::string> names) override;
    [[nodiscard]] int priority() const override { return PRIORITY; }

protected:
    struct Pivot {
        rt::Point point;
        bool local = false;
    };
    /// The names the tween takes besides "x", "y" and the animated ones.
    [[nodiscard]] virtual std::vector<std::string> ownNames() const {
        return {"transformAroundPoint", "transformAroundCenter"};
    }
    /// The pivot the value names; none declines the property.
    [[nodiscard]] virtual std::optional<Pivot> pivotOf(const rt::DisplayObject& target, const rt::Value& value) const;

private:
    struct Channel {
        rt::BoundProperty property;
        std::string name;
        double start = 0, end = 0;
        [[nodiscard]] double at(double ratio) const { return ratio >= 1 ? end : start + (end - start) * ratio; }
    };
    /// Sets every channel and the pivot for `ratio`; with `correct`, moves the
    /// target so that the local pivot lands on the parent pivot.
    void place(double ratio, bool correct);
    /// Hands the tween's own x and y to the pivot's travel.
    void takeOverPosition(rt::TweenPluginContext& context);

    rt::DisplayObject* target_ = nullptr;
    rt::Point local_;
    rt::Point from_, to_;
    std::vector<Channel> channels_;
    std::vector<Channel> shortRotation_;
    bool moveX_ = true, moveY_ = true;
    bool roundX_ = false, roundY_ = false;
};

}  // namespace korvelo::scene
