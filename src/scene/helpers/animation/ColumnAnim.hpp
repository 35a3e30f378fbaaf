#pragma once
// The group transitions of a column, over its layers' animators.
//
// For each bit, the layers in the column's order that have a view are
// selected when the bit is theirs, they are neither in nor coming in (for
// out: neither out nor going out) and they have a transition of that
// direction; a layer in state "none" is selected both ways. Each selected
// layer's animator builds its transition with its own parameters; the
// tween's start plays the effect named by the layer's animInFx (animOutFx)
// on the default effects channel, and its completion still sets the layer's
// complete state. The layers are placed with the timing's layer settings
// (a column asked by its cell always uses its own default timing: together,
// without stagger). The groups of a mask run together. `cell` is not used.
// The column view makes it with the column model and disposes it.

#include <memory>

#include "scene/helpers/animation/GroupAnim.hpp"

namespace korvelo::scene {

class BaseColumn;

class ColumnAnim : public GroupAnim {
public:
    explicit ColumnAnim(const std::shared_ptr<BaseColumn>& column);

    [[nodiscard]] std::shared_ptr<BaseModel> model() const override;
    [[nodiscard]] std::shared_ptr<BaseColumn> column() const { return column_.lock(); }

    /// For every bit of `group`, stops and removes the registered
    /// in-timeline (with `in`) and out-timeline (with `out`). The state
    /// stays, and the layers stay in the states their stopped tweens left.
    void killGroup(unsigned group, bool in = true, bool out = true);

protected:
    std::vector<std::shared_ptr<rt::Animation>> collect(const Build& build) override;
    void killChildren() override;
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> modelView() const override;
    void forgetModel() override { column_.reset(); }

private:
    std::weak_ptr<BaseColumn> column_;
};

}  // namespace korvelo::scene
