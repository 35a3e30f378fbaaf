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
#include "scene/helpers/animation/GroupAnim.hpp"

namespace korvelo::scene {

class BaseScene;

class SceneAnim : public rt::EventDispatcher, public GroupAnim {
public:
    explicit SceneAnim(const std::shared_ptr<BaseScene>& scene);

    [[nodiscard]] std::shared_ptr<BaseModel> model() const override;
    [[nodiscard]] std::shared_ptr<BaseScene> scene() const { return scene_.lock(); }

protected:
    std::vector<std::shared_ptr<rt::Animation>> collect(const Build& build) override;
    void killChildren() override;
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> modelView() const override;
    void forgetModel() override { scene_.reset(); }

private:
    std::weak_ptr<BaseScene> scene_;
};

}  // namespace korvelo::scene
