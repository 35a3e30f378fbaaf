/*
 * Builds a cell's transition for one group bit out of the timelines its columns' builders return.
 * The shared base calls collect, which starts each column's timeline and returns the camera
 * column's alone, so the others never hold up the cell. The cell is held weakly and locked at each
 * call, so this builder does not keep it alive.
 */
#include "scene/helpers/animation/CellAnim.hpp"

#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/interfaces/ICamera.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"

namespace korvelo::scene {

namespace {

GroupTimelines::Placing columnsPlacing(const AnimTiming& t) {
    return {t._columnsStagger, t._columnsAlign, t._columnsReverse};
}

}  // namespace

CellAnim::CellAnim(const std::shared_ptr<BaseCell>& cell)
    : GroupAnim("cell", GroupTimelines::Combine::Serial, &columnsPlacing), cell_(cell) {}

std::shared_ptr<BaseModel> CellAnim::model() const { return cell_.lock(); }

std::shared_ptr<rt::DisplayObject> CellAnim::modelView() const {
    auto c = cell_.lock();
    return c ? c->view() : nullptr;
}

std::vector<std::shared_ptr<rt::Animation>> CellAnim::collect(const Build& b) {
    std::vector<std::shared_ptr<rt::Animation>> awaited;
    // GroupAnim::build returns early when model() is null, so the cell is there whenever collect
    // runs.
    auto c = cell_.lock();
    auto scene = c->parent();
    const auto camera = scene ? scene->cameraController() : nullptr;
    // Without a scene or a camera the first column is the one waited for.
    const int front = camera ? camera->columnIndex() : 0;
    const auto columns = c->columns();
    for (std::size_t k = 0; k < columns.size(); ++k) {
        auto view = columns[k]->view();
        auto anim = view ? view->animation() : nullptr;
        // A skipped column still uses up its index: if column 0 has no view, column 1 keeps the
        // label "columnIn1" and still matches camera index 1.
        if (!anim) continue;
        // Each column places its layers by its own default timing.
        auto line = b.in ? anim->transitionIn(b.bit, std::nullopt, b.cell, b.kill, false, b.defaultPositon)
                         : anim->transitionOut(b.bit, std::nullopt, b.cell, b.kill, false, b.defaultPositon);
        if (!line) continue;
        GroupTimelines::startChild(line, (b.in ? "columnIn" : "columnOut") + std::to_string(k));
        // When the camera's column was skipped above, the list stays empty although other columns
        // may have started.
        if (static_cast<int>(k) == front) awaited.push_back(std::move(line));
    }
    return awaited;
}

void CellAnim::killChildren() {
    if (auto c = cell_.lock())
        for (const auto& column : c->columns())
            if (auto view = column->view(); view && view->animation()) view->animation()->kill();
}

}  // namespace korvelo::scene
