#include "scene/helpers/animation/CellAnim.hpp"

#include "runtime/tween/Tween.hpp"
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
    : cell_(cell),
      groups_(std::make_shared<GroupTimelines>("cell", GroupTimelines::Combine::Serial, &columnsPlacing)) {}

std::shared_ptr<BaseModel> CellAnim::model() const { return cell_.lock(); }

std::shared_ptr<rt::Timeline> CellAnim::transitionIn(unsigned group, std::optional<AnimTiming> timing, int cell,
                                                     bool kill, bool skipExist, bool defaultPositon) {
    return build(true, group, timing, cell, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> CellAnim::transitionOut(unsigned group, std::optional<AnimTiming> timing, int cell,
                                                      bool kill, bool skipExist, bool defaultPositon) {
    return build(false, group, timing, cell, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> CellAnim::build(bool in, unsigned group, const std::optional<AnimTiming>& timing,
                                              int cell, bool kill, bool skipExist, bool defaultPositon) {
    auto model = cell_.lock();
    if (!model) return nullptr;
    return groups_->build(in, group, timing, kill, skipExist, [&](unsigned bit, const AnimTiming&) {
        std::vector<std::shared_ptr<rt::Animation>> awaited;
        auto scene = model->parent();
        const auto camera = scene ? scene->cameraController() : nullptr;
        const int front = camera ? camera->columnIndex() : 0;
        const auto columns = model->columns();
        for (std::size_t k = 0; k < columns.size(); ++k) {
            auto view = columns[k]->view();
            auto anim = view ? view->animation() : nullptr;
            if (!anim) continue;
            // Each column places its layers by its own default timing.
            auto line = in ? anim->transitionIn(bit, std::nullopt, cell, kill, false, defaultPositon)
                           : anim->transitionOut(bit, std::nullopt, cell, kill, false, defaultPositon);
            if (!line) continue;
            GroupTimelines::startChild(line, (in ? "columnIn" : "columnOut") + std::to_string(k));
            if (static_cast<int>(k) == front) awaited.push_back(std::move(line));
        }
        return awaited;
    });
}

void CellAnim::kill() {
    groups_->stopAll();
    if (auto model = cell_.lock())
        for (const auto& column : model->columns())
            if (auto view = column->view(); view && view->animation()) view->animation()->kill();
    groups_->setState(AnimTiming::TRANSITION_NONE);
}

void CellAnim::dispose() {
    if (auto self = weak_from_this().lock()) rt::Tween::killTweensOf(rt::TweenTarget(self));
    if (auto model = cell_.lock())
        if (auto view = model->view()) rt::Tween::killTweensOf(rt::TweenTarget(view));
    groups_->stopAll();
    cell_.reset();
}

}  // namespace korvelo::scene
