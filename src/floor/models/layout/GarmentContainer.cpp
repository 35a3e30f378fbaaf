/*
 * Builds a rack's holders once and afterwards merges the quads of its stacks into shared batches.
 * buildView hands over to buildHolders, which fills the two holder lists, and then registers the
 * rack. redraw, hasOrganized and hasDisorganized read those lists; redraw also relies on batchFor
 * to find or make the batch for a stack's atlas. dispose empties the lists and the batches
 * together.
 */
#include "floor/models/layout/GarmentContainer.hpp"

#include <algorithm>

#include "data/db/datas/StockRecords.hpp"
#include "floor/controllers/InventoryController.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "floor/views/layout/PlacementFlag.hpp"
#include "floor/views/layout/SpecialTaskFlag.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/ContainerView.hpp"

namespace korvelo::floor {

namespace {

// Falls back to a default record so that rackData_ is never null and the build can read it
// unchecked.
std::shared_ptr<db::GarmentContainerData> rackRecord(const std::shared_ptr<db::ContainerData>& data) {
    auto rack = std::dynamic_pointer_cast<db::GarmentContainerData>(data);
    return rack ? rack : std::make_shared<db::GarmentContainerData>();
}

const db::CharPositionData* spotsOf(const std::shared_ptr<db::ContainerData>& data) {
    const auto* rack = dynamic_cast<const db::GarmentContainerData*>(data.get());
    return rack ? rack->charPositionData.get() : nullptr;
}

/// Moves a flag out of its stack into `view`'s contents, keeping where it
/// stands and how large it is.
void moveFlag(rt::DisplayObject& flag, const OrganizedHolder& stack, scene::ContainerView& view) {
    // Converts the flag from the stack's coordinates to those of the stack's parent: a flag at x
    // 10 in a stack at x 100 with scale 0.5 lands at 105, and its own scale is halved. Only
    // position and scale are carried over, not a rotation.
    auto object = flag.self();
    flag.setPosition(stack.x() + flag.x() * stack.scaleX(), stack.y() + flag.y() * stack.scaleY());
    flag.setScaleX(flag.scaleX() * stack.scaleX());
    flag.setScaleY(flag.scaleY() * stack.scaleY());
    view.addContent(object);
}

}  // namespace

GarmentContainer::GarmentContainer(Key key, std::shared_ptr<db::ContainerData> data,
                                   scene::ContainerViewClass viewClass)
    : BaseContainer(key, data, std::move(viewClass)),
      CharSpots(spotsOf(data)),
      rackData_(rackRecord(data)) {}

void GarmentContainer::buildView() {
    if (built_) return;
    built_ = true;
    BaseContainer::buildView();
    organized_.clear();
    disorganized_.clear();
    if (rackData_->containerId > 0) buildHolders();
    // Registration comes last so that the stock receives a rack whose holder lists are already
    // filled. shared_from_this needs the rack to be owned by a shared_ptr by now.
    InventoryController::registerContainer(std::static_pointer_cast<GarmentContainer>(shared_from_this()));
}

void GarmentContainer::buildHolders() {
    auto v = view();
    if (!v) return;
    auto rows = scene::recordsOf<db::PlaceHolderData>(rackData_->placeHolders());
    // The stable sort keeps rows of equal zIndex in record order, so the stacking of such slots
    // does not vary.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->zIndex < b->zIndex; });

    const auto& grid = *phiMatrix();
    const int drawnFor = static_cast<int>(rackData_->placeHolderScale);
    // A view without a coordinate counts as depth 0.
    const int depth = v->coordinate() ? v->coordinate()->orgin : 0;
    const double sX = grid.getScaleX(depth, drawnFor), sY = grid.getScaleY(depth, drawnFor);
    auto self = std::static_pointer_cast<GarmentContainer>(shared_from_this());

    for (const auto& row : rows) {
        if (row->placeHolderType == "Disorganized") continue;
        auto stack = OrganizedHolder::create(row);
        stack->place(row->x * sX, row->y * sY, sX, sY);
        stack->setContainer(self);
        organized_.push_back(stack);
        v->addContent(stack);
    }
    for (const auto& row : rows) {
        if (row->placeHolderType != "Disorganized") continue;
        auto pile = rt::make<DisorganizedHolder>(row);
        pile->setPosition(row->x * sX, row->y * sY);
        pile->setScaleX(sX);
        pile->setScaleY(sY);
        disorganized_.push_back(pile);
        v->addContent(pile);
    }
    for (const auto& stack : organized_) {
        moveFlag(*stack->placementFlagView(), *stack, *v);
        moveFlag(*stack->specialTaskFlagView(), *stack, *v);
    }
}

bool GarmentContainer::hasOrganized(double garmentId) const {
    // A stack without a picture is passed over, so an empty slot never matches.
    return std::any_of(organized_.begin(), organized_.end(), [garmentId](const auto& stack) {
        return stack->instanceData() && stack->instanceData()->garmentId == garmentId;
    });
}

std::shared_ptr<DisorganizedHolder> GarmentContainer::hasDisorganized(const db::GarmentInstanceData& picture) const {
    for (const auto& pile : disorganized_)
        for (const auto& garment : pile->garmentDisplays())
            if (garment->instanceData() && garment->instanceData()->garmentId == picture.garmentId) return pile;
    return nullptr;
}

rt::QuadBatch& GarmentContainer::batchFor(const std::shared_ptr<rt::TextureSource>& source) {
    // Batches whose atlas has been released are dropped first, since no stack can draw into them
    // again and they would otherwise stay in the contents.
    std::erase_if(batches_, [](const AtlasBatch& b) {
        if (!b.source.expired()) return false;
        b.batch->removeFromParent(true);
        return true;
    });
    for (auto& b : batches_)
        if (b.source.lock() == source) return *b.batch;
    auto batch = rt::make<rt::QuadBatch>();
    batch->setTouchable(false);
    if (auto v = view()) v->addContentAt(batch, 0);
    batches_.push_back({source, batch});
    return *batch;
}

void GarmentContainer::redraw() {
    // All batches are emptied before any is filled, because stacks can share one: with atlases A,
    // B, A the third stack adds to the batch the first has begun, and a reset inside the loop
    // below would erase the first stack's quads. A batch that no stack uses now stays empty and is
    // kept for later.
    for (auto& b : batches_) b.batch->reset();
    for (const auto& stack : organized_) {
        const auto& own = stack->quadBatch();
        if (!own->texture()) continue;
        batchFor(own->texture()->source()).addQuadBatch(*own, own->transformationMatrix());
    }
}

std::vector<std::shared_ptr<rt::QuadBatch>> GarmentContainer::batches() const {
    std::vector<std::shared_ptr<rt::QuadBatch>> out;
    for (const auto& b : batches_) out.push_back(b.batch);
    return out;
}

void GarmentContainer::dispose() {
    // Makes a second call harmless; the test has to precede the base call, which does the
    // container's own disposal.
    if (disposed()) return;
    BaseContainer::dispose();
    for (const auto& stack : organized_) stack->removeFromParent(true);
    for (const auto& pile : disorganized_) pile->removeFromParent(true);
    for (const auto& b : batches_) {
        b.batch->reset();
        b.batch->removeFromParent(true);
    }
    // With the lists empty, later garment queries find nothing and a redraw has no stack to read.
    organized_.clear();
    disorganized_.clear();
    batches_.clear();
}

}  // namespace korvelo::floor
