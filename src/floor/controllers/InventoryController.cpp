/*
 * Stocks the tidy stacks of the registered racks with random pictures, scatters loose garments
 * into their piles and answers questions about what is on show. Stocking goes from rack to stack
 * to shape to picture, with one type cursor carried along a rack's stacks so that types alternate
 * where the shapes allow. Random choices index straight into a list, so each is preceded by a
 * check that the list is not empty. Racks are held weakly and must register before they can be
 * stocked.
 */
#include "floor/controllers/InventoryController.hpp"

#include <algorithm>
#include <stdexcept>

#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/events/InventoryEvent.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/views/layout/DisorganizedHolder.hpp"
#include "floor/views/layout/GarmentDisplay.hpp"
#include "floor/views/layout/OrganizedHolder.hpp"
#include "scene/models/layout/BaseModel.hpp"

namespace korvelo::floor {

namespace {

std::shared_ptr<InventoryController>& storage() {
    static std::shared_ptr<InventoryController> instance;
    return instance;
}

/// Garments that are never put on display.
bool neverDisplayed(double garmentId) { return garmentId == 49 || garmentId == 50; }

// The list must not be empty, since there would be no element to return. The result refers into
// the list, so a caller drawing from a local list has to return the pointer by value, as pickShape
// does.
template <class T>
const std::shared_ptr<T>& anyOf(const std::vector<std::shared_ptr<T>>& items) {
    return items[static_cast<std::size_t>(utils::Rnd::integer(0, static_cast<double>(items.size())))];
}

}  // namespace

InventoryController::InventoryController() { throw std::invalid_argument("This is singleton class"); }

// Keeps the first appearance of each type: rows of types a, b, a give a, b. Without a Garments
// table the list stays empty, so pickShape finds nothing and no stack is stocked.
InventoryController::InventoryController(Token) {
    auto garments = db::DataBase::table("Garments");
    if (!garments) return;
    for (const auto& row : *garments)
        if (auto g = row.recordAs<db::GarmentData>())
            if (std::find(garmentTypes_.begin(), garmentTypes_.end(), g->garmentType) == garmentTypes_.end())
                garmentTypes_.push_back(g->garmentType);
}

// Returns a reference to the slot itself, so one kept across resetInstance() reads null
// afterwards; copy the pointer to hold on to the instance.
const std::shared_ptr<InventoryController>& InventoryController::instance() {
    auto& instance = storage();
    if (!instance) instance = std::make_shared<InventoryController>(Token{});
    return instance;
}

// The registered racks go with the instance, but the static mess count keeps its value.
void InventoryController::resetInstance() { storage().reset(); }

std::vector<std::shared_ptr<GarmentContainer>> InventoryController::containers() const {
    std::vector<std::shared_ptr<GarmentContainer>> out;
    out.reserve(containers_.size());
    // The returned list owns its racks, so they stay alive while a caller loops over it. Entries
    // of racks already gone are skipped here and stay until clear().
    for (const auto& weak : containers_)
        if (auto rack = weak.lock()) out.push_back(std::move(rack));
    return out;
}

void InventoryController::registerContainer(const std::shared_ptr<GarmentContainer>& rack) {
    if (!rack) return;
    auto& list = instance()->containers_;
    const bool known = std::any_of(list.begin(), list.end(), [&](const auto& w) { return w.lock() == rack; });
    if (!known) list.push_back(rack);
}

void InventoryController::prepareContainers() {
    const auto& self = *instance();
    for (const auto& rack : self.containers()) self.stock(*rack);
}

void InventoryController::stock(GarmentContainer& rack) const {
    int cursor = -1;
    // A stack for which no picture is found keeps the data it had.
    for (const auto& stack : rack.organizedHolders())
        if (auto picture = pickShapeAndInstance(*stack->data(), cursor)) stack->setInstanceData(picture);
    rack.redraw();
}

std::shared_ptr<db::GarmentInstanceData> InventoryController::pickShapeAndInstance(const db::PlaceHolderData& slot,
                                                                                   int& cursor) const {
    const auto shapes = scene::recordsOf<db::GarmentShapeData>(slot.garmentShapes());
    if (shapes.empty()) return nullptr;
    auto shape = pickShape(shapes, cursor);
    return shape ? pickInstance(*shape) : nullptr;
}

std::shared_ptr<db::GarmentShapeData> InventoryController::pickShape(
    const std::vector<std::shared_ptr<db::GarmentShapeData>>& shapes, int& cursor) const {
    const int types = static_cast<int>(garmentTypes_.size());
    // One full cycle, starting after the cursor and ending on the cursor's own type, so a stack
    // that only fits the previous type is still served. With four types and the cursor at 2, the
    // order tried is 3, 0, 1, 2; from -1 it is 0, 1, 2, 3. An empty type list skips the loop and
    // so the modulo by zero.
    for (int step = 1; step <= types; ++step) {
        const int next = ((cursor + step) % types + types) % types;
        std::vector<std::shared_ptr<db::GarmentShapeData>> fitting;
        for (const auto& shape : shapes)
            if (shape->garmentType == garmentTypes_[static_cast<std::size_t>(next)]) fitting.push_back(shape);
        if (fitting.empty()) continue;
        cursor = next;
        return anyOf(fitting);
    }
    return nullptr;
}

// The undisplayed garments are struck out before the draw, so one draw is enough and null means
// that no picture was left.
std::shared_ptr<db::GarmentInstanceData> InventoryController::pickInstance(const db::GarmentShapeData& shape) {
    auto pictures = scene::recordsOf<db::GarmentInstanceData>(shape.garmentInstances());
    std::erase_if(pictures, [](const auto& p) { return neverDisplayed(p->garmentId); });
    return pictures.empty() ? nullptr : anyOf(pictures);
}

std::shared_ptr<db::GarmentData> InventoryController::pickGarment(const GarmentContainer& rack) {
    const auto& stacks = rack.organizedHolders();
    if (stacks.empty()) return nullptr;
    const auto& picture = anyOf(stacks)->instanceData();
    return picture ? picture->garment() : nullptr;
}

// Draws once among all offers, not first a pile and then a picture, so a pile with more matching
// placements has more entries in the draw. Two pictures of one shape and three placements of that
// shape make six offers.
void InventoryController::dropGarment(const std::shared_ptr<GarmentContainer>& rack,
                                      const std::shared_ptr<db::GarmentData>& garment) {
    if (!rack || !garment) return;
    const auto pictures = scene::recordsOf<db::GarmentInstanceData>(garment->garmentInstances());
    // Every (picture, placement) of a pile with room whose shapes agree:
    // placements in pile order, pictures in table order.
    struct Offer {
        std::shared_ptr<DisorganizedHolder> pile;
        std::shared_ptr<db::DisorgPlacementData> placement;
        std::shared_ptr<db::GarmentInstanceData> picture;
    };
    std::vector<Offer> pairs;
    for (const auto& pile : rack->disorganizedHolders()) {
        if (!(pile->avaibleSpace() > 0)) continue;
        for (const auto& placement : scene::recordsOf<db::DisorgPlacementData>(pile->data()->disorgPlacements()))
            for (const auto& picture : pictures)
                if (picture->shapeId == placement->shapeId) pairs.push_back({pile, placement, picture});
    }
    if (pairs.empty()) return;

    const Offer& chosen = pairs[static_cast<std::size_t>(utils::Rnd::integer(0, static_cast<double>(pairs.size())))];
    if (!chosen.pile->addGarment(chosen.picture, rack, *chosen.placement)) return;
    InventoryEvent mess(InventoryEvent::MESS_CREATED);
    mess.mess = {chosen.picture, rack};
    // Counted before the event is raised, so a listener that reads messCount() finds this mess
    // included.
    ++messCount_;
    instance()->dispatchEvent(mess);
}

void InventoryController::makeAMess(const std::shared_ptr<GarmentContainer>& rack) {
    if (!rack) return;
    if (auto garment = pickGarment(*rack)) dropGarment(rack, garment);
}

// A garment enters the list once, however many stacks show it: with one garment on three stacks
// and another on one, the draw is between two entries, not four.
std::shared_ptr<db::GarmentData> InventoryController::pickGarmentInStore() {
    std::vector<std::shared_ptr<db::GarmentData>> shown;
    for (const auto& rack : instance()->containers())
        for (const auto& stack : rack->organizedHolders()) {
            auto garment = stack->instanceData() ? stack->instanceData()->garment() : nullptr;
            if (!garment || garment->garmentType == "mannequin" || garment->garmentType == "poster") continue;
            const bool seen = std::any_of(shown.begin(), shown.end(),
                                          [&](const auto& g) { return g->garmentId == garment->garmentId; });
            if (!seen) shown.push_back(std::move(garment));
        }
    return shown.empty() ? nullptr : anyOf(shown);
}

// With -1 a loose garment counts even without picture data; another id needs that data to compare.
int InventoryController::disorgItemCount(double garmentId) {
    int count = 0;
    for (const auto& rack : instance()->containers())
        for (const auto& pile : rack->disorganizedHolders())
            for (const auto& garment : pile->garmentDisplays())
                if (garmentId == -1 || (garment->instanceData() && garment->instanceData()->garmentId == garmentId))
                    ++count;
    return count;
}

// The garment types stay, so only the racks have to register again before the next
// prepareContainers().
void InventoryController::clear() {
    instance()->containers_.clear();
    messCount_ = 0;
}

}  // namespace korvelo::floor
