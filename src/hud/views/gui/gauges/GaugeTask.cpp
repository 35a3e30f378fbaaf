/*
 * Fills the garment sets and the count text of the special-task gauges. The setters store their
 * data first and draw only once the gauge is set up, so setUp() can draw whatever came earlier.
 */
#include "hud/views/gui/gauges/GaugeTask.hpp"

#include <algorithm>

#include "runtime/text/TextField.hpp"

namespace korvelo {

std::shared_ptr<GaugeTaskLabel> GaugeTaskLabel::create(const ClipPack& pack) {
    auto g = makeView<GaugeTaskLabel>(pack, "McGaugeTaskLabel");
    g->cacheAsBitmap = true;
    return g;
}

std::shared_ptr<GaugeTaskTransfer> GaugeTaskTransfer::create(const ClipPack& pack) {
    auto g = makeView<GaugeTaskTransfer>(pack, "McGaugeTaskTransfer");
    g->cacheAsBitmap = true;
    return g;
}

void GaugeTask::setUp() {
    for (const auto& n : setNames_) {
        sets_.emplace_back(clipAt(n));
        sets_.back().hideAll();  // no garment until a task gives one
    }
    stopAll();
    drawGarments();
    redraw();
}

void GaugeTask::setCount(int v) {
    count_ = std::max(0, v);
    if (isSetUp()) redraw();
}

void GaugeTask::redraw() {
    if (auto t = childAs<rt::TextField>("mcTaskLabel.txtValue")) t->setText(std::to_string(count_));
}

void GaugeTask::showGarments(std::vector<int> ids, std::string type) {
    ids_ = std::move(ids);
    type_ = std::move(type);
    if (isSetUp()) drawGarments();
}

void GaugeTask::drawGarments() {
    // An empty list leaves the sets as they are; it does not hide them.
    if (ids_.empty()) return;
    // Runs to the shorter list: with two sets and one id, the second set keeps what it showed.
    for (std::size_t i = 0; i < sets_.size() && i < ids_.size(); ++i) sets_[i].show(type_, ids_[i], false);
}

void GaugeTask::dispose() {
    for (auto& s : sets_) s.clear();
    sets_.clear();
    GaugeClip::dispose();
}

}  // namespace korvelo
