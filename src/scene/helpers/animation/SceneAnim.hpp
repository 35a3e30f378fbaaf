#pragma once
// The group transitions of a scene, over its cells' builders.
//
// For each bit, the cells in the scene's order (front plane first), leaving
// out those whose depth index is below `cell`, build that bit with the
// timing; each cell timeline gets the label "cellIn" / "cellOut" and its
// position at its end and is started. Cells at or beyond the camera's zoom
// are waited for and placed with the timing's cell settings; planes in
// front of the camera run on their own. The groups of a mask run one after
// another. The scene view makes it with the scene model and disposes it.

#include <memory>

#include "runtime/Events.hpp"
#include "scene/helpers/animation/GroupTimelines.hpp"
#include "scene/interfaces/IAnimContainer.hpp"

namespace korvelo::scene {

class BaseScene;

class SceneAnim : public rt::EventDispatcher, public IAnimContainer {
public:
    explicit SceneAnim(const std::shared_ptr<BaseScene>& scene);

    std::shared_ptr<rt::Timeline> transitionIn(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                               int cell = 0, bool kill = true, bool skipExist = false,
                                               bool defaultPositon = true) override;
    std::shared_ptr<rt::Timeline> transitionOut(unsigned group, std::optional<AnimTiming> timing = std::nullopt,
                                                int cell = 0, bool kill = true, bool skipExist = false,
                                                bool defaultPositon = true) override;
    [[nodiscard]] const std::string& state() const override { return groups_->state(); }
    void setState(std::string state) override { groups_->setState(std::move(state)); }
    [[nodiscard]] std::shared_ptr<BaseModel> model() const override;
    [[nodiscard]] std::shared_ptr<BaseScene> scene() const { return scene_.lock(); }

    /// Stops its timelines, kills every cell's builder, state "none".
    void kill() override;
    /// Stops the tweens of the builder and of the scene view and every
    /// registered timeline; lets go of the scene. The cells' builders are
    /// their views' to dispose.
    void dispose();

private:
    std::shared_ptr<rt::Timeline> build(bool in, unsigned group, const std::optional<AnimTiming>& timing, int cell,
                                        bool kill, bool skipExist, bool defaultPositon);

    std::weak_ptr<BaseScene> scene_;
    std::shared_ptr<GroupTimelines> groups_;
};

}  // namespace korvelo::scene
