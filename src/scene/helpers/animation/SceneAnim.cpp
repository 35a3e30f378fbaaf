#include "scene/helpers/animation/SceneAnim.hpp"

#include "runtime/tween/Tween.hpp"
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
    : scene_(scene),
      groups_(std::make_shared<GroupTimelines>("scene", GroupTimelines::Combine::Serial, &cellsPlacing)) {}

std::shared_ptr<BaseModel> SceneAnim::model() const { return scene_.lock(); }

std::shared_ptr<rt::Timeline> SceneAnim::transitionIn(unsigned group, std::optional<AnimTiming> timing, int cell,
                                                      bool kill, bool skipExist, bool defaultPositon) {
    return build(true, group, timing, cell, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> SceneAnim::transitionOut(unsigned group, std::optional<AnimTiming> timing, int cell,
                                                       bool kill, bool skipExist, bool defaultPositon) {
    return build(false, group, timing, cell, kill, skipExist, defaultPositon);
}

std::shared_ptr<rt::Timeline> SceneAnim::build(bool in, unsigned group, const std::optional<AnimTiming>& timing,
                                               int cell, bool kill, bool skipExist, bool defaultPositon) {
    auto scene = scene_.lock();
    if (!scene) return nullptr;
    return groups_->build(in, group, timing, kill, skipExist, [&](unsigned bit, const AnimTiming& t) {
        std::vector<std::shared_ptr<rt::Animation>> awaited;
        const auto& camera = scene->cameraController();
        const int zoom = camera ? camera->zoom() : 0;
        // A copy: a child's build may not change the list, but it is not ours.
        const auto cells = scene->cells();
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const int depth = cells[k]->data() ? cells[k]->data()->phiIndex : 0;
            if (depth < cell) continue;
            auto view = cells[k]->view();
            auto anim = view ? view->animation() : nullptr;
            if (!anim) continue;
            auto line = in ? anim->transitionIn(bit, t, cell, kill, false, defaultPositon)
                           : anim->transitionOut(bit, t, cell, kill, false, defaultPositon);
            if (!line) continue;
            GroupTimelines::startChild(line, (in ? "cellIn" : "cellOut") + std::to_string(k));
            if (depth >= zoom) awaited.push_back(std::move(line));
        }
        return awaited;
    });
}

void SceneAnim::kill() {
    groups_->stopAll();
    if (auto scene = scene_.lock())
        for (const auto& cell : scene->cells())
            if (auto view = cell->view(); view && view->animation()) view->animation()->kill();
    groups_->setState(AnimTiming::TRANSITION_NONE);
}

void SceneAnim::dispose() {
    if (auto self = weak_from_this().lock()) rt::Tween::killTweensOf(rt::TweenTarget(self));
    if (auto scene = scene_.lock())
        if (auto view = scene->view()) rt::Tween::killTweensOf(rt::TweenTarget(view));
    groups_->stopAll();
    scene_.reset();
}

}  // namespace korvelo::scene
