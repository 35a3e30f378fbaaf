/*
 * Supplies the shared end of a model's life and the small steps its subclasses build on: raising
 * events, leaving the parent's list and making a placement from a layout block.
 */
#include "scene/models/layout/BaseModel.hpp"

#include "scene/events/ModelEvent.hpp"
#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

BaseModel::BaseModel(Key) {}
BaseModel::~BaseModel() = default;

void BaseModel::buildView() { dispatch("complete"); }

void BaseModel::leaveParent() {
    if (auto parent = parentModel()) parent->forgetChild(*this);
}

std::shared_ptr<PhiLayout> BaseModel::placementOf(const std::shared_ptr<db::LayoutData>& layout,
                                                  const std::string& id) const {
    // A record without a layout block gets the defaults of LayoutData.
    auto placement = std::make_shared<PhiLayout>(phiMatrix(), layout ? *layout : db::LayoutData{});
    placement->id = id;
    return placement;
}

void BaseModel::dataChanged() {
    ModelEvent e(ModelEvent::DATA_CHANGE);
    dispatchEvent(e);
}

void BaseModel::dispose() {
    if (disposed_) return;
    // Set before the view is disposed, so a call that comes back here returns at once.
    disposed_ = true;
    parent_.reset();
    if (view_) {
        view_->removeFromParent();
        view_->dispose();
        view_.reset();
    }
}

}  // namespace korvelo::scene
