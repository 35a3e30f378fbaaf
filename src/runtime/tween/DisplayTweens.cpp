/*
 * Registers what tweens can animate on display objects: a table of named getter and setter pairs,
 * plus factories for three plugins whose effects need more than one plain property. Each plugin's
 * init() checks the value, records where the target stands and declares the property names it
 * drives; update() then computes every value from that record and the ratio r. Because nothing is
 * added onto the previous update, r may jump or overshoot without errors building up.
 */
#include "runtime/tween/DisplayTweens.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/tween/Tween.hpp"

namespace rt {

namespace {

DisplayObject* displayOf(const TweenTarget& target) { return dynamic_cast<DisplayObject*>(target.dispatcher()); }

// Mixes each 8-bit channel on its own. Halfway from 0xFF0000 to 0x0000FF, red and blue both come
// to 127.5 and round to 128, giving 0x800080. The clamp matters when r leaves [0, 1], as it can
// with an elastic ease: without it a channel could spill into its neighbour.
std::uint32_t mixColor(std::uint32_t from, std::uint32_t to, double r) {
    auto channel = [&](int shift) {
        double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        double v = std::round(a + (b - a) * r);
        return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

/// Tints towards a colour, or fades the tint out for null.
class TintPlugin final : public TweenPlugin {
public:
    bool init(TweenPluginContext& ctx, const Value& value) override {
        target_ = displayOf(ctx.target());
        if (!target_ || !(value.isNumber() || value.isNull())) return false;
        const auto& f = target_->filter();
        from_ = f ? f->tintColor : 0xFFFFFF;
        fromAmount_ = f ? f->tintAmount : 0;
        if (value.isNumber()) {
            to_ = static_cast<std::uint32_t>(value.asNumber()) & 0xFFFFFF;
            toAmount_ = 1;
            if (fromAmount_ == 0) from_ = to_;  // no tint yet: only the amount moves
        } else {
            // For null the colour is held and only the amount falls to 0.
            to_ = from_;
            toAmount_ = 0;
        }
        ctx.declare("tintAmount");
        return true;
    }
    void update(double r) override {
        auto& f = target_->colorFilter();
        f.tintColor = mixColor(from_, to_, r);
        f.tintAmount = fromAmount_ + (toAmount_ - fromAmount_) * r;
    }

private:
    DisplayObject* target_ = nullptr;
    std::uint32_t from_ = 0xFFFFFF, to_ = 0xFFFFFF;
    double fromAmount_ = 0, toAmount_ = 0;
};

/// Changes properties while a point of the parent's space stays put on the
/// object.
class TransformAroundPointPlugin final : public TweenPlugin {
public:
    bool init(TweenPluginContext& ctx, const Value& value) override {
        target_ = displayOf(ctx.target());
        const Value& point = value["point"];
        if (!target_ || !point["x"].isNumber() || !point["y"].isNumber()) return false;
        pivot_ = {point["x"].asNumber(), point["y"].asNumber()};
        // The same point in the object's own coordinates. It has to be taken before any property
        // changes, since update() asks where this local point has moved to.
        local_ = target_->transformationMatrix().inverted().apply(pivot_);
        if (!value.isObject()) return false;
        for (const auto& [name, v] : value.asObject()->entries()) {
            if (name == "point" || !v.isNumber()) continue;
            BoundProperty p = ctx.property(name);
            // x and y belong to the correction in update(), so end values given for them are
            // ignored.
            if (!p || name == "x" || name == "y") continue;
            double start = p.get();
            props_.push_back({p, start, v.asNumber() - start});
            ctx.declare(name);
        }
        ctx.declare("x");
        ctx.declare("y");
        return true;
    }
    // Sets the properties first, then measures how far the point drifted and shifts the object
    // back. For an unrotated object at x 0 with pivot 0 and the point at 10, scaleX going from 1
    // to 2 puts the point at 20, so x becomes 0 + (10 - 20) = -10.
    void update(double r) override {
        for (const auto& p : props_) p.property.set(p.start + p.change * r);
        if (!moveX_ && !moveY_) return;
        if (!target_->parent()) return;  // no correction without a parent
        Point now = target_->transformationMatrix().apply(local_);
        // The present position cancels out of this sum, so rounding in one update does not carry
        // into the next.
        double x = target_->x() + (pivot_.x - now.x), y = target_->y() + (pivot_.y - now.y);
        if (roundX_) x = std::round(x);
        if (roundY_) y = std::round(y);
        if (moveX_) target_->setX(x);
        if (moveY_) target_->setY(y);
    }
    // Killing x or y stops only the correction on that axis; the properties that remain go on
    // changing.
    void killProps(std::span<const std::string> names) override {
        for (const auto& n : names) {
            if (n == "x") moveX_ = false;
            if (n == "y") moveY_ = false;
            std::erase_if(props_, [&](const Prop& p) { return p.property.accessor->name == n; });
        }
    }
    void roundProps(std::span<const std::string> names) override {
        for (const auto& n : names) {
            if (n == "x") roundX_ = true;
            if (n == "y") roundY_ = true;
        }
    }

private:
    struct Prop {
        BoundProperty property;
        double start, change;
    };
    DisplayObject* target_ = nullptr;
    Point pivot_, local_;
    std::vector<Prop> props_;
    bool moveX_ = true, moveY_ = true, roundX_ = false, roundY_ = false;
};

/// Turns angle properties the shorter way round.
class ShortRotationPlugin final : public TweenPlugin {
public:
    // Names that are unknown or have no numeric end are skipped, and init() fails when none is
    // left.
    bool init(TweenPluginContext& ctx, const Value& value) override {
        if (!value.isObject()) return false;
        for (const auto& [name, v] : value.asObject()->entries()) {
            BoundProperty p = ctx.property(name);
            if (!p || !v.isNumber()) continue;
            const double start = p.get();
            props_.push_back({name, p, start, shortRotationDelta(start, v.asNumber())});
            ctx.declare(name);
        }
        return !props_.empty();
    }
    // The last value can differ from the requested end by full turns: from 3 to -3 the change is
    // about 0.283, so the angle ends near 3.283, which is -3 + 2π.
    void update(double r) override {
        for (const auto& p : props_) p.property.set(p.start + p.change * r);
    }
    void killProps(std::span<const std::string> names) override {
        std::erase_if(props_, [&](const Prop& p) { return std::find(names.begin(), names.end(), p.name) != names.end(); });
    }

private:
    struct Prop {
        std::string name;
        BoundProperty property;
        double start, change;
    };
    std::vector<Prop> props_;
};

}  // namespace

// fmod stays within one turn and keeps the sign of the difference, so a single correction by 2π is
// enough. The uneven comparisons turn a difference of exactly -π into +π.
double shortRotationDelta(double from, double to) {
    constexpr double pi = std::numbers::pi;
    double d = std::fmod(to - from, 2 * pi);
    if (d > pi) d -= 2 * pi;
    if (d <= -pi) d += 2 * pi;
    return d;
}

void registerDisplayTweens() {
    using D = DisplayObject;
    TweenProperties::define<D>("x", &D::x, &D::setX);
    TweenProperties::define<D>("y", &D::y, &D::setY);
    TweenProperties::define<D>("scaleX", &D::scaleX, &D::setScaleX);
    TweenProperties::define<D>("scaleY", &D::scaleY, &D::setScaleY);
    // Starts from scaleX alone, even when the two axes differ.
    TweenProperties::define<D>("scale", &D::scaleX, &D::setScale);
    TweenProperties::define<D>("rotation", &D::rotation, &D::setRotation);
    TweenProperties::define<D>("rotationDegrees", &D::rotationDegrees, &D::setRotationDegrees);
    TweenProperties::define<D>("skewX", &D::skewX, &D::setSkewX);
    TweenProperties::define<D>("skewY", &D::skewY, &D::setSkewY);
    TweenProperties::define<D>("pivotX", &D::pivotX, &D::setPivotX);
    TweenProperties::define<D>("pivotY", &D::pivotY, &D::setPivotY);
    TweenProperties::define<D>(
        "width", [](const D& d) { return d.width(); }, [](D& d, double v) { d.setWidth(v); });
    TweenProperties::define<D>(
        "height", [](const D& d) { return d.height(); }, [](D& d, double v) { d.setHeight(v); });
    TweenProperties::define<D>("alpha", &D::alpha, &D::setAlpha);
    // A hidden object reads as 0 whatever its alpha, so a fade-in starts from nothing.
    TweenProperties::define<D>(
        "autoAlpha", [](const D& d) { return d.visible() ? d.alpha() : 0.0; },
        [](D& d, double v) {
            d.setAlpha(v);
            d.setVisible(v > 0);
        });
    TweenProperties::define<D>("visible", &D::visible, &D::setVisible);
    TweenProperties::define<D>("touchable", &D::touchable, &D::setTouchable);
    // Without a filter the getters report the neutral value: 1 for brightness and saturation, 0
    // for tintAmount.
    TweenProperties::define<D>(
        "brightness", [](const D& d) { return d.filter() ? d.filter()->brightness : 1.0; },
        [](D& d, double v) { d.colorFilter().brightness = v; });
    TweenProperties::define<D>(
        "saturation", [](const D& d) { return d.filter() ? d.filter()->saturation : 1.0; },
        [](D& d, double v) { d.colorFilter().saturation = v; });
    TweenProperties::define<D>(
        "tintAmount", [](const D& d) { return d.filter() ? d.filter()->tintAmount : 0.0; },
        [](D& d, double v) { d.colorFilter().tintAmount = v; });

    // Plugins hold their target and start values as members, so each factory call makes a new one.
    Tween::registerPlugin(TINT_PLUGIN, [] { return std::make_unique<TintPlugin>(); });
    Tween::registerPlugin(TRANSFORM_AROUND_POINT_PLUGIN, [] { return std::make_unique<TransformAroundPointPlugin>(); });
    Tween::registerPlugin(SHORT_ROTATION_PLUGIN, [] { return std::make_unique<ShortRotationPlugin>(); });
}

}  // namespace rt
