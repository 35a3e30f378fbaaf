#pragma once
// Hover effects: an Effect describes one animated change of a display node
// (target values by property name, a duration and an offset in a
// timeline); EffectLibrary makes the ready-made ones; FXlitle binds effects
// to a node as a paused timeline played forward on roll-over and backward
// on roll-out.
//
// Property sets name tween properties directly ("alpha") or nest a filter's
// values under the filter: {"colorMatrixFilter": {"brightness": 1.25}},
// {"blurFilter": {"blurX": 3, "blurY": 3}}.

#include <memory>
#include <vector>

#include "runtime/Value.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/signals/Signals.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

class Effect {
public:
    explicit Effect(rt::Object fx) : _fx(std::move(fx)) {}
    virtual ~Effect() = default;

    [[nodiscard]] double duration() const { return _duration; }
    void setDuration(double s) { _duration = s; }
    [[nodiscard]] const rt::Object& fx() const { return _fx; }
    void setFx(rt::Object fx) { _fx = std::move(fx); }
    [[nodiscard]] double offset() const { return _offset; }
    void setOffset(double s) { _offset = s; }

    /// The property set flattened to tween properties.
    [[nodiscard]] rt::Object tweenVars() const;

protected:
    double _duration = 0.25;
    rt::Object _fx;
    double _offset = 0;
};

class EffectLibrary : public Effect {
public:
    /// Only the library's own token is accepted; anything else throws
    /// std::invalid_argument("You can make instance of this class").
    class SingletonEnforcer;
    EffectLibrary(rt::Object fx, const SingletonEnforcer* token);

    static std::shared_ptr<Effect> LIGHT_FX() { return createLightFx(); }
    static std::shared_ptr<Effect> ALPHA_FX() { return createAlphaFx(); }
    static std::shared_ptr<Effect> BLUR_FX() { return createBlurFx(); }
    static std::shared_ptr<Effect> BLACK_WHITE_FX() { return createBWFx(); }

    static std::shared_ptr<Effect> createLightFx(double duration = 0.35, double strengh = 1.25);
    static std::shared_ptr<Effect> createAlphaFx(double duration = 0.35, double strengh = 0.25);
    static std::shared_ptr<Effect> createBlurFx(double duration = 0.35, double strenghX = 3, double strenghY = 3);
    static std::shared_ptr<Effect> createBWFx(double duration = 0.35, double strengh = 0);

private:
    static std::shared_ptr<Effect> make(rt::Object fx, double duration);
};

class FXlitle {
public:
    using Effects = std::vector<std::shared_ptr<Effect>>;
    /// Binds effects to a node (roll-over plays forward, roll-out backward)
    /// and returns the node's signal set.
    static rt::PointerSignalSet& addButtonFX(const std::shared_ptr<rt::DisplayObject>& node, const Effects& effects);
    /// The same on "mouseOver"/"mouseOut", hand cursor only.
    static rt::PointerSignalSet& appendButtonFX(const std::shared_ptr<rt::DisplayObject>& node,
                                                const Effects& effects);
    /// Unbinds: empties the signal set, restores the look, kills the timeline.
    /// Nothing for a node without an entry.
    static void removeButtonFX(const std::shared_ptr<rt::DisplayObject>& node);
    /// The node's timeline, or null when unbound.
    [[nodiscard]] static std::shared_ptr<rt::Timeline> timelineOf(const rt::DisplayObject* node);

    /// One bound node (public for the binder's own table only).
    struct Entry;

private:
    static Entry& entryFor(const std::shared_ptr<rt::DisplayObject>& node);
    static rt::PointerSignalSet& bind(const std::shared_ptr<rt::DisplayObject>& node, const Effects& effects,
                                      bool rollSignals);
};

}  // namespace korvelo
