/*
 * Repeats one garment picture along a slot as quads in a batch and answers touches for the whole
 * run. setInstanceData settles the count and the prototype picture, then draw() writes one quad
 * for each copy. touchRect() derives the covered area from the same count, gaps and growth, so a
 * change to the growth rules has to be made in all three. Touches on the stack and on its task
 * flag meet in raiseTouch.
 */
#include "floor/views/layout/OrganizedHolder.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/PlacementFlag.hpp"
#include "floor/views/layout/SpecialTaskFlag.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"

namespace korvelo::floor {

namespace {

bool grows(const std::string& growth, const char* a, const char* b) { return growth == a || growth == b; }

std::string numberText(double v) { return rt::numberToText(v); }

}  // namespace

std::shared_ptr<OrganizedHolder> OrganizedHolder::create(std::shared_ptr<db::PlaceHolderData> data) {
    auto holder = rt::make<OrganizedHolder>(std::move(data));
    holder->addChild(holder->placementFlag_);
    holder->addChild(holder->specialTaskFlag_);
    // Once the rack has moved the flag into its contents, the flag's touches no longer pass
    // through the stack, so it needs a listener of its own. The weak pointer keeps stack and flag
    // from owning each other.
    std::weak_ptr<OrganizedHolder> weak = holder;
    holder->specialTaskFlag_->addEventListener(
        rt::TouchEvent::TOUCH,
        [weak](rt::Event& e) {
            if (auto me = weak.lock()) me->raiseTouch(e);
        },
        {.owner = holder.get(), .slot = "specialTaskFlag"});
    return holder;
}

OrganizedHolder::OrganizedHolder(std::shared_ptr<db::PlaceHolderData> data)
    : data_(data ? std::move(data) : std::make_shared<db::PlaceHolderData>()),
      batch_(rt::make<rt::QuadBatch>()),
      placementFlag_(rt::make<PlacementFlag>()),
      specialTaskFlag_(SpecialTaskFlag::create()) {
    setMouseChildren(false);
    placementFlag_->setVisible(false);
    specialTaskFlag_->setVisible(false);
    addEventListener(rt::TouchEvent::TOUCH, [this](rt::Event& e) { raiseTouch(e); });
}

void OrganizedHolder::raiseTouch(rt::Event& e) {
    if (static_cast<rt::TouchEvent&>(e).phase != rt::TouchPhase::Began) return;
    InventoryEvent touched(InventoryEvent::PLACEHOLDER_TOUCH);
    touched.holder = std::static_pointer_cast<OrganizedHolder>(self());
    InventoryController::instance()->dispatchEvent(touched);
}

// The batch is not a child of the stack and inherits nothing from it. Both must get the same
// values, or the drawn copies and the touch area drift apart.
void OrganizedHolder::place(double x, double y, double scaleX, double scaleY) {
    for (rt::DisplayObject* o : {static_cast<rt::DisplayObject*>(this), static_cast<rt::DisplayObject*>(batch_.get())}) {
        o->setPosition(x, y);
        o->setScaleX(scaleX);
        o->setScaleY(scaleY);
    }
}

void OrganizedHolder::setInstanceData(const std::shared_ptr<db::GarmentInstanceData>& record) {
    // Records are compared by identity, so an equal but separate record still restocks. Null does
    // not clear a stocked stack.
    if (!record || record == instanceData_) return;
    instanceData_ = record;
    shape_ = record->garmentShape();
    numInstances_ = data_->numOfInstance;
    const std::string& growth = data_->growth;
    if (numInstances_ == -1) {
        // Without a shape the gap is NaN, which carries through the division and ends in the
        // branch for counts that are not finite.
        const double gapX = shape_ ? shape_->gapX : std::nan("");
        const double gapY = shape_ ? shape_->gapY : std::nan("");
        // For a length of 100 and a gap of 30, a row gets floor(3.33) = 3 copies and a column one
        // fewer, 2.
        if (grows(growth, "XP", "XN")) numInstances_ = std::floor(data_->growthLength / gapX);
        else if (grows(growth, "YP", "YN")) numInstances_ = std::floor(data_->growthLength / gapY) - 1;
    }
    // A positive length over a gap of 0 gives infinity, and the loop in draw() would then never
    // reach its end. Setting the count to 0 prevents that.
    if (!std::isfinite(numInstances_)) {
        rt::trace("OrganizedHolder: slot", data_->placeHolderName, std::string("(").append(numberText(data_->placeHolderId)).append(")"),
                  "grows", growth, "over", numberText(data_->growthLength), "with shape",
                  shape_ ? std::string(shape_->shapeName).append(" (").append(numberText(shape_->shapeId)).append(")") : std::string("none"),
                  "gaps", shape_ ? numberText(shape_->gapX) + ", " + numberText(shape_->gapY) : std::string("none"),
                  ": no finite count, no copy drawn");
        numInstances_ = 0;
    }
    if (prototype_) prototype_->dispose();
    prototype_ = rt::make<GarmentDisplay>(record);
    draw();
}

void OrganizedHolder::draw() {
    // Emptied before the early return, so a new record without a texture does not leave the
    // previous garment's copies in the batch.
    batch_->reset();
    if (!prototype_ || !prototype_->texture()) return;
    const std::string& growth = data_->growth;
    const double gapX = shape_ ? shape_->gapX : 0, gapY = shape_ ? shape_->gapY : 0;
    for (int k = 0; k < numInstances_; ++k) {
        double x = 0, y = 0;
        if (growth == "XP") x = k * gapX;
        else if (growth == "XN") x = -k * gapX;
        else if (growth == "YP") y = k * gapY;
        else if (growth == "YN") y = -k * gapY;
        // One prototype is moved and stamped for every copy: with "XN", a gap of 30 and 3 copies
        // it goes to 0, -30 and -60. It stays at the last position, which does no harm because
        // touchRect() reads only its width and height.
        prototype_->setPosition(x, y);
        batch_->addImage(*prototype_, prototype_->transformationMatrix());
    }
}

rt::Rectangle OrganizedHolder::touchRect() const {
    if (!instanceData_ || !prototype_) return {};
    const std::string& growth = data_->growth;
    const double n = numInstances_;
    const double w = prototype_->width(), h = prototype_->height();
    const double px = shape_ ? shape_->pivotX : 0, py = shape_ ? shape_->pivotY : 0;
    const double gapX = shape_ ? shape_->gapX : 0, gapY = shape_ ? shape_->gapY : 0;
    // dx and dy give the direction of growth, ex and ey the offset of the last copy. With "XN", 3
    // copies, a gap of 30, a width of 40 and a pivot of 10, ex is -60, left is -10 - 60 = -70 and
    // the width is |-60 - 40| = 100. That spans -70 to 30, from the last copy's left edge to the
    // first copy's right edge.
    double dx = 1, ex = 0, dy = 1, ey = 0;
    if (growth == "XP") ex = (n - 1) * gapX;
    else if (growth == "XN") dx = -1, ex = -(n - 1) * gapX;
    if (growth == "YP") ey = (n - 1) * gapY;
    else if (growth == "YN") dy = -1, ey = -(n - 1) * gapY;
    const double left = -px - (dx < 0 ? std::abs(ex) : 0);
    const double top = -py - (dy < 0 ? std::abs(ey) : 0);
    return {left, top, std::abs(ex + dx * w), std::abs(ey + dy * h)};
}

std::shared_ptr<rt::DisplayObject> OrganizedHolder::hitTest(rt::Point local) {
    if (!instanceData_ || !visible() || !touchable()) return Sprite::hitTest(local);
    if (!passesClip(local)) return nullptr;
    const rt::Rectangle r = touchRect();
    // The left and top edges count and the right and bottom ones do not, so two stacks that meet
    // at an edge do not both claim a point on it.
    const bool inside = local.x >= r.x && local.x < r.x + r.width && local.y >= r.y && local.y < r.y + r.height;
    return inside ? self() : nullptr;
}

// A count of -2 is stored and shown as 0. Reaching 0 does not hide the flag; that is left to
// setSpecialTaskFlag.
void OrganizedHolder::setTaskCount(int count) {
    taskCount_ = std::max(count, 0);
    specialTaskFlag_->setLabel(std::to_string(taskCount_));
}

bool OrganizedHolder::placementFlag() const { return placementFlag_ && placementFlag_->visible(); }
void OrganizedHolder::setPlacementFlag(bool shown) {
    if (placementFlag_) placementFlag_->setVisible(shown);
}
bool OrganizedHolder::specialTaskFlag() const { return specialTaskFlag_ && specialTaskFlag_->visible(); }
void OrganizedHolder::setSpecialTaskFlag(bool shown) {
    if (specialTaskFlag_) specialTaskFlag_->setVisible(shown);
}

void OrganizedHolder::dispose() {
    if (disposed()) return;
    if (batch_) {
        batch_->reset();
        batch_->dispose();
    }
    // The flags may by now hang in the rack's contents instead of under the stack, so they are
    // taken from whatever parent they have and disposed here.
    for (rt::DisplayObject* flag : {static_cast<rt::DisplayObject*>(placementFlag_.get()),
                                    static_cast<rt::DisplayObject*>(specialTaskFlag_.get())})
        if (flag) flag->removeFromParent(true);
    if (prototype_) prototype_->dispose();
    prototype_.reset();
    instanceData_.reset();
    shape_.reset();
    container_.reset();
    Sprite::dispose();
}

}  // namespace korvelo::floor
