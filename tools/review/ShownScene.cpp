/*
 * Puts a scene and its backdrop under a given root and poses it without playing animations. One
 * constructor creates the scene from a record, the other borrows an existing one, and the
 * destructor disposes only a scene it owns. rest then places the cells directly for a chosen depth
 * and column, using the sizes of the shared PhiMatrix.
 */
#include "review/ShownScene.hpp"

#include <cmath>

#include "scene/controllers/CameraController.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/SceneAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ParallaxSprite.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::review {

ShownScene::ShownScene(Session& session, const std::shared_ptr<db::SceneData>& record,
                       const std::shared_ptr<rt::Sprite>& root)
    : root_(root) {
    // The backdrop is added first so that it lies behind the scene's view.
    addBackdrop(session, *record);
    scene_ = scene::BaseModel::create<scene::BaseScene>(record);
    root_->addChild(scene_->view());
    scene_->view()->animation()->setState(scene::AnimTiming::IN_COMPLETE);
}

ShownScene::ShownScene(Session& session, std::shared_ptr<scene::BaseScene> registered,
                       const std::shared_ptr<rt::Sprite>& root)
    : root_(root), scene_(std::move(registered)), owned_(false) {
    // registered has been moved from by now, so the body must go through scene_.
    addBackdrop(session, *scene_->data());
    root_->addChild(scene_->view());
    scene_->view()->setHidden(false);
}

// Without a texture backdrop_ stays null, which the destructor checks. Width and height scale
// separately, so the picture is stretched to the grid's maximum size. It hangs on the root, not
// the scene's view, so rest does not shift it.
void ShownScene::addBackdrop(Session& session, const db::SceneData& record) {
    const auto& grid = *scene::PhiMatrix::getInstance();
    if (auto texture = session.assets().getTexture(record.background)) {
        backdrop_ = rt::make<rt::Image>(texture);
        backdrop_->setScaleX(grid.maxWidth / texture->width());
        backdrop_->setScaleY(grid.maxHeight / texture->height());
        backdrop_->setY(-100);
        root_->addChild(backdrop_);
    }
}

ShownScene::~ShownScene() {
    if (owned_) scene_->dispose();
    if (backdrop_) backdrop_->removeFromParent(true);
}

scene::CameraController& ShownScene::camera() const { return *scene_->cameraController(); }

scene::SceneAnim& ShownScene::animation() const { return *scene_->view()->animation(); }

// Taken from the first cell alone; a scene without cells counts as one column.
int ShownScene::columns() const {
    return scene_->cells().empty() ? 1 : static_cast<int>(scene_->cells().front()->columns().size());
}

void ShownScene::rest(int z, int c) {
    const auto& grid = *scene::PhiMatrix::getInstance();
    // The halves of maxWidth cancel, so cx is maxWidth * c + width / 2, the middle of the view
    // once it is shifted to column c.
    const double cx = grid.maxWidth * c + (grid.width - grid.maxWidth) / 2 + grid.maxWidth / 2, cy = grid.height / 2;
    for (const auto& cell : scene_->cells()) {
        const int p = cell->data()->phiIndex;
        const double s = grid.getRectangle(p - z).width / grid.getRectangle(p).width;
        auto v = cell->view();
        v->setScale(s);
        // Keeps the point (cx, cy) fixed while the cell scales: with s = 2 and cx = 500 the cell
        // sits at -500, and its point 500 lands on -500 + 2 * 500 = 500.
        v->setPosition(cx * (1 - s), cy * (1 - s));
        v->setShow(p < z ? 0 : 1);
        v->setHaze(scene::CellView::hazeAt(p - z));
        if (auto wrapper = std::dynamic_pointer_cast<scene::ParallaxSprite>(v->parent())) wrapper->setX(0);
        for (const auto& column : cell->columns()) {
            // Matches the index in the column's data, not its place in the list; if none equals c,
            // the cell shows no column.
            column->view()->setVisible(column->data()->index == c);
            // As the camera leaves its planes after a zoom: the planes in
            // front of the depth played out, the others in, so a layer that
            // moves into a column (a customer) follows that column's state.
            if (const auto& anim = column->view()->animation())
                anim->setState(p < z ? scene::AnimTiming::OUT_COMPLETE : scene::AnimTiming::IN_COMPLETE);
        }
    }
    // Rounding down keeps the shift on whole pixels.
    scene_->view()->setX(-std::floor(grid.maxWidth * c));
}

}  // namespace korvelo::review
