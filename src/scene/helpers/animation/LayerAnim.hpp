#pragma once
// The transition animator of one layer: its named in- and out-transition
// (the record's animIn and animOut), its group bit and its animation state.
// The layer's view makes it with the layer model, hands it out as
// `animation` and disposes it.
//
// Its tween properties read and write the layer view: "animX", "animY",
// "animRotation", "show" (shown whenever not 0) and "touchable".
//
// Building a transition (`transitionIn`, `transitonOut`): the record's name,
// or "emptyIn" / "emptyOut" when it is empty, is looked up in AnimGenerator
// and called with the given parameters (or the animator's own) and
// defaultPositon as startAt. When that makes a tween, the state becomes
// "STATE_IN_P" / "STATE_OUT_P" at once, and the tween's completion sets
// "STATE_IN_C" / "STATE_OUT_C" (a zero-duration tween, done as it is built,
// sets it at once). A tween stopped before its end, or jumped to its end
// with handlers suppressed, leaves the in-progress state. "none" makes no
// tween and leaves the state; a name the catalogue lacks does the same and
// writes one trace line. No sound: the column builder adds it.

#include <memory>
#include <string>

#include "scene/helpers/animation/AnimParams.hpp"
#include "scene/interfaces/IAnimative.hpp"

namespace korvelo::scene {

class BaseLayer;
class LayerView;

class LayerAnim : public IAnimative, public std::enable_shared_from_this<LayerAnim> {
public:
    /// Only LayerAnim::create makes animators.
    class Key {
        Key() = default;
        friend class LayerAnim;
    };

    LayerAnim(Key, const std::shared_ptr<BaseLayer>& layer);
    /// An animator of the layer, its own parameter objects naming it.
    static std::shared_ptr<LayerAnim> create(const std::shared_ptr<BaseLayer>& layer);

    [[nodiscard]] std::shared_ptr<PhiLayout> layout() const override;
    [[nodiscard]] double animWidth() const override;
    [[nodiscard]] double animHeight() const override;
    [[nodiscard]] double animX() const override;
    void setAnimX(double x) override;
    [[nodiscard]] double animY() const override;
    void setAnimY(double y) override;
    [[nodiscard]] double animRotation() const override;
    void setAnimRotation(double radians) override;
    [[nodiscard]] bool touchable() const override;
    void setTouchable(bool touchable) override;
    /// 1 while the view's visible wish is on, else 0.
    [[nodiscard]] double show() const override;
    void setShow(double show) override;

    std::shared_ptr<rt::Tween> transitionIn(const AnimParams* params = nullptr, bool defaultPositon = true) override;
    std::shared_ptr<rt::Tween> transitonOut(const AnimParams* params = nullptr, bool defaultPositon = true) override;
    /// The in- or out-transition built from the animator's own parameters
    /// but held (paused): for a builder that places it in a timeline, so
    /// that even a zero-duration one ("emptyIn", "emptyOut") takes effect
    /// only when that timeline reaches it. Start values still apply at once.
    std::shared_ptr<rt::Tween> heldTransition(bool in, bool defaultPositon = true);

    [[nodiscard]] const std::string& state() const override { return state_; }
    void setState(std::string state) override { state_ = std::move(state); }
    [[nodiscard]] unsigned groupId() const override { return groupId_; }

    /// The record's animIn is neither empty nor "none".
    [[nodiscard]] bool hasAnimIn() const;
    /// The record's animOut is neither empty nor "none".
    [[nodiscard]] bool hasAnimOut() const;

    /// Stops every tween of the animator and of the layer view; the view
    /// keeps the values they reached. The state becomes "none".
    void kill() override;
    /// kill(), then lets go of the layer and the parameter objects.
    void dispose();

    [[nodiscard]] std::shared_ptr<BaseLayer> model() const { return layer_.lock(); }
    [[nodiscard]] std::shared_ptr<LayerView> view() const;

    /// The record's animIn and animOut as they were at construction: the
    /// effects the column builder plays when the layer's tweens start.
    std::string animInFx;
    std::string animOutFx;

private:
    std::shared_ptr<rt::Tween> build(bool in, const AnimParams* params, bool defaultPositon);

    std::weak_ptr<BaseLayer> layer_;
    unsigned groupId_;
    std::string state_;
    AnimParams inParams_;
    AnimParams outParams_;
};

}  // namespace korvelo::scene
