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

#include "scene/helpers/animation/GroupTimelines.hpp"
#include "scene/interfaces/IAnimContainer.hpp"

namespace korvelo::scene {

class BaseColumn;

class ColumnAnim : public IAnimContainer, public std::enable_shared_from_this<ColumnAnim> {
public:
    explicit ColumnAnim(const std::shared_ptr<BaseColumn>& column);

    std::shared_ptr<rt::Timeline> transitionIn(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                               int cell = 0, bool kill = true, bool skipExist = false,
                                               bool defaultPositon = true) override;
    std::shared_ptr<rt::Timeline> transitionOut(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                                int cell = 0, bool kill = true, bool skipExist = false,
                                                bool defaultPositon = true) override;
    [[nodiscard]] const std::string& state() const override { return groups_->state(); }
    void setState(std::string state) override { groups_->setState(std::move(state)); }
    [[nodiscard]] std::shared_ptr<BaseModel> model() const override;
    [[nodiscard]] std::shared_ptr<BaseColumn> column() const { return column_.lock(); }

    /// For every bit of `group`, stops and removes the registered
    /// in-timeline (with `in`) and out-timeline (with `out`). The state
    /// stays, and the layers stay in the states their stopped tweens left.
    void killGroup(unsigned group, bool in = true, bool out = true);
    /// Stops its timelines, kills every layer's animator, state "none".
    void kill() override;
    /// Stops the tweens of the builder and of the column view and every
    /// registered timeline; lets go of the column.
    void dispose();

private:
    std::shared_ptr<rt::Timeline> build(bool in, unsigned group, const std::optional<AnimTiming>& timing, bool kill,
                                        bool skipExist, bool defaultPositon);

    std::weak_ptr<BaseColumn> column_;
    std::shared_ptr<GroupTimelines> groups_;
};

}  // namespace korvelo::scene
