#pragma once
// A scene built from its layout record and shown the way the camera shows
// it at rest, in front of its backdrop, for the viewers of the scene layers.
//
// Resting state of the camera at zoom z and column c: each cell of depth p
// is scaled by width(p − z) / width(p) about the column's centre
// (1110 c + 480, 270) with the haze of its depth behind z, cells with p < z
// are hidden, the parallax stands at its centre, the scene view stands at
// x = −1110 c and only column c of each cell shows; the columns of the cells
// in front of z stand played out, the others played in. The scene's backdrop is
// drawn behind at 1110 × 650 from y = −100.
//
// A scene built from its record stands as the scene registry leaves one
// that has come in (its builder "STATE_IN_C"), so its own camera obeys its
// setters too.

#include <memory>

#include "data/db/datas/LayoutRecords.hpp"
#include "review/Review.hpp"
#include "runtime/display/Shapes.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::scene {
class CameraController;
class SceneAnim;
}

namespace korvelo::review {

class ShownScene {
public:
    /// Builds the scene into `root` (its view reaches the stage with it).
    ShownScene(Session& session, const std::shared_ptr<db::SceneData>& record, const std::shared_ptr<rt::Sprite>& root);
    /// Shows a scene the scene registry made (it stays the registry's: it
    /// is not disposed here), its view moved into `root` and unhidden.
    ShownScene(Session& session, std::shared_ptr<scene::BaseScene> registered, const std::shared_ptr<rt::Sprite>& root);
    /// Disposes the scene (unless the registry owns it) and takes the
    /// backdrop away.
    ~ShownScene();
    ShownScene(const ShownScene&) = delete;
    ShownScene& operator=(const ShownScene&) = delete;

    [[nodiscard]] scene::BaseScene& scene() const { return *scene_; }
    [[nodiscard]] scene::CameraController& camera() const;
    /// The scene view's transition builder.
    [[nodiscard]] scene::SceneAnim& animation() const;
    /// Columns of the first cell (1 for a scene without cells).
    [[nodiscard]] int columns() const;
    /// Puts the scene by hand where the camera rests at zoom z on column c.
    void rest(int z, int c);

private:
    void addBackdrop(Session& session, const db::SceneData& record);

    std::shared_ptr<rt::Sprite> root_;
    std::shared_ptr<rt::Image> backdrop_;
    std::shared_ptr<scene::BaseScene> scene_;
    bool owned_ = true;
};

}  // namespace korvelo::review
