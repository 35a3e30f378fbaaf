#pragma once
// The base of the scene, cell and column builders: the IAnimContainer
// operations over a GroupTimelines core. A builder says how it builds one
// bit over its children (`collect`: the children to wait for, the others
// started on their own), which children it kills with itself and which
// view's tweens it stops when disposed.

#include <memory>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "scene/helpers/animation/GroupTimelines.hpp"
#include "scene/interfaces/IAnimContainer.hpp"

namespace korvelo::scene {

class GroupAnim : public IAnimContainer {
public:
    std::shared_ptr<rt::Timeline> transitionIn(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                               int cell = 0, bool kill = true, bool skipExist = false,
                                               bool defaultPositon = true) final;
    std::shared_ptr<rt::Timeline> transitionOut(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                                int cell = 0, bool kill = true, bool skipExist = false,
                                                bool defaultPositon = true) final;
    [[nodiscard]] const std::string& state() const final { return groups_->state(); }
    void setState(std::string state) final { groups_->setState(std::move(state)); }

    /// Stops its timelines, kills the builders or animators below it, state
    /// "none".
    void kill() final;
    /// Stops the tweens of the builder and of its model's view and every
    /// timeline it registered; lets go of the model. The builders below are
    /// their views' to dispose.
    void dispose();

protected:
    GroupAnim(std::string kind, GroupTimelines::Combine combine, GroupTimelines::PlacingOf placing);

    struct Build {
        bool in;
        unsigned bit;
        const AnimTiming& timing;
        int cell;
        bool kill;
        bool defaultPositon;
    };
    /// Builds one bit over the children; returns those to wait for, in
    /// model order.
    virtual std::vector<std::shared_ptr<rt::Animation>> collect(const Build& build) = 0;
    virtual void killChildren() = 0;
    [[nodiscard]] virtual std::shared_ptr<rt::DisplayObject> modelView() const = 0;
    virtual void forgetModel() = 0;
    [[nodiscard]] GroupTimelines& groups() { return *groups_; }

private:
    std::shared_ptr<rt::Timeline> build(bool in, unsigned group, const std::optional<AnimTiming>& timing, int cell,
                                        bool kill, bool skipExist, bool defaultPositon);

    std::shared_ptr<GroupTimelines> groups_;
};

}  // namespace korvelo::scene
