/*
 * Supplies the scene's part of a group build by asking every eligible cell's animator for its own
 * timeline of the same bit. Each timeline obtained is started here, but only those at or behind
 * the camera's zoom are handed back to be placed in the scene's group timeline. The cells'
 * stagger, align and reverse settings reach the shared build through the placing function given to
 * the constructor.
 */
#include "scene/helpers/animation/SceneAnim.hpp"

#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/interfaces/ICamera.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/SceneView.hpp"

namespace korvelo::scene {

namespace {

GroupTimelines::Placing cellsPlacing(const AnimTiming& t) { return {t._cellsStagger, t._cellsAlign, t._cellsReverse}; }

}  // namespace

SceneAnim::SceneAnim(const std::shared_ptr<BaseScene>& scene)
    : GroupAnim("scene", GroupTimelines::Combine::Serial, &cellsPlacing), scene_(scene) {}

std::shared_ptr<BaseModel> SceneAnim::model() const { return scene_.lock(); }

std::shared_ptr<rt::DisplayObject> SceneAnim::modelView() const {
    auto s = scene_.lock();
    return s ? s->view() : nullptr;
}

std::vector<std::shared_ptr<rt::Animation>> SceneAnim::collect(const Build& b) {
    std::vector<std::shared_ptr<rt::Animation>> awaited;
    auto s = scene_.lock();
    const auto& camera = s->cameraController();
    // Without a camera the zoom is 0, and a cell without data counts as depth 0. With b.cell 1 and
    // zoom 2, depth 0 is skipped, depth 1 is started but not returned, and depths 2 and 3 are
    // returned.
    const int zoom = camera ? camera->zoom() : 0;
    const auto cells = s->cells();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int depth = cells[k]->data() ? cells[k]->data()->phiIndex : 0;
        if (depth < b.cell) continue;
        auto view = cells[k]->view();
        auto anim = view ? view->animation() : nullptr;
        if (!anim) continue;
        auto line = b.in ? anim->transitionIn(b.bit, b.timing, b.cell, b.kill, false, b.defaultPositon)
                         : anim->transitionOut(b.bit, b.timing, b.cell, b.kill, false, b.defaultPositon);
        if (!line) continue;
        // The number is the cell's index in the full list, so skipped cells leave gaps in the
        // labels.
        GroupTimelines::startChild(line, (b.in ? "cellIn" : "cellOut") + std::to_string(k));
        if (depth >= zoom) awaited.push_back(std::move(line));
    }
    return awaited;
}

// Reaches all cells that have an animator, whatever their depth, including those started without
// being waited for.
void SceneAnim::killChildren() {
    if (auto s = scene_.lock())
        for (const auto& cell : s->cells())
            if (auto view = cell->view(); view && view->animation()) view->animation()->kill();
}

}  // namespace korvelo::scene
