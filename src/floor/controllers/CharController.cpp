/*
 * Keeps one lazily made instance behind static functions and assembles customers from registered
 * kinds and rows of the navigation table. A spawn picks kind and entrance, resolves the entrance
 * to a column of a built scene, puts a container and layer there, and wraps both in a CharAI that
 * is configured before it is born. At least one kind must be registered first. The kind counts and
 * the list of live customers are the state shared between calls.
 */
#include "floor/controllers/CharController.hpp"

#include <algorithm>
#include <stdexcept>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/Rnd.hpp"
#include "floor/controllers/IInteractionDispatcher.hpp"
#include "floor/models/char/CharAI.hpp"
#include "floor/models/layout/CharContainer.hpp"
#include "floor/models/layout/CharLayer.hpp"
#include "floor/views/layout/CharLayerView.hpp"
#include "scene/controllers/SceneController.hpp"
#include "scene/helpers/ModelFactory.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseScene.hpp"

namespace korvelo::floor {

namespace {

// Holding the pointer in a function makes it exist from the first use on, whatever order other
// static objects are set up in.
std::shared_ptr<CharController>& slot() {
    static std::shared_ptr<CharController> instance;
    return instance;
}

// Reads the table anew on each call, so changed rows count at the next spawn; without the table
// the result is empty.
std::vector<std::shared_ptr<db::NavPathData>> entrances() {
    std::vector<std::shared_ptr<db::NavPathData>> rows;
    if (auto table = db::DataBase::table("containers"))
        for (const auto& item : *table)
            if (auto row = item.recordAs<db::NavPathData>(); row && row->layerData && row->layerData->isEntrance)
                rows.push_back(std::move(row));
    return rows;
}

/// The column an entrance row names, or null.
std::shared_ptr<scene::BaseColumn> columnOf(const db::NavPathData& row) {
    auto scene = scene::SceneController::getScene(row.sceneId);
    // The row's indices are data and are checked against the scene as built; a negative one must
    // be caught before the cast to an unsigned type.
    if (!scene || row.cellIndex < 0 || static_cast<std::size_t>(row.cellIndex) >= scene->cells().size()) return nullptr;
    const auto& cell = scene->cells()[static_cast<std::size_t>(row.cellIndex)];
    if (row.columnIndex < 0 || static_cast<std::size_t>(row.columnIndex) >= cell->columns().size()) return nullptr;
    return cell->columns()[static_cast<std::size_t>(row.columnIndex)];
}

}  // namespace

CharController::CharController() { throw std::invalid_argument("This is singleton class"); }

// Public so that make_shared can reach it, yet Token is a private type, which leaves the making to
// instance().
CharController::CharController(Token) {}

const std::shared_ptr<CharController>& CharController::instance() {
    auto& instance = slot();
    if (!instance) instance = std::make_shared<CharController>(Token{});
    return instance;
}

void CharController::resetInstance() {
    // The check matters because clear() goes through instance() and would otherwise create a
    // controller just to drop it. The stay time is static and survives the reset.
    if (slot()) clear();
    slot().reset();
}

void CharController::addCharResource(std::string gender, std::string voicePrefix,
                                     std::vector<std::shared_ptr<CharResource>> displayAssets) {
    auto& self = *instance();
    self.kinds_.push_back({std::move(gender), std::move(voicePrefix), std::move(displayAssets)});
    self.counts_.assign(self.kinds_.size(), 0);
}

void CharController::setInteractionDispatcher(std::weak_ptr<IInteractionDispatcher> dispatcher) {
    instance()->dispatcher_ = std::move(dispatcher);
}

std::shared_ptr<CharAI> CharController::spawnCharacter() {
    auto& self = *instance();
    if (self.kinds_.empty()) throw std::logic_error("CharController: no customer kind is registered");

    const int least = *std::min_element(self.counts_.begin(), self.counts_.end());
    const double kinds = static_cast<double>(self.kinds_.size());
    std::size_t kindIndex = 0;
    // The loop can end because at least one kind holds the smallest count. With counts {2, 1, 1},
    // kind 0 is drawn again and kinds 1 and 2 are equally likely.
    do kindIndex = static_cast<std::size_t>(utils::Rnd::integer(0, kinds));
    while (self.counts_[kindIndex] != least);
    ++self.counts_[kindIndex];
    // A reference into the vector: registering another kind before the last use below could leave
    // it dangling.
    const Kind& kind = self.kinds_[kindIndex];

    const auto rows = entrances();
    if (rows.empty()) throw std::runtime_error("There is no entry location");
    const auto& entrance = rows[static_cast<std::size_t>(utils::Rnd::integer(0, static_cast<double>(rows.size())))];
    auto column = columnOf(*entrance);
    // As with a missing entrance, the raised count is not taken back here.
    if (!column) throw std::runtime_error("The entry location " + entrance->toString() + " is in no built scene");

    auto container = std::static_pointer_cast<CharContainer>(
        scene::ModelFactory::createContainer({.modelClass = scene::ModelFactory::containerClass<CharContainer>()}));
    // The packs go in before the layer is built around the container.
    container->setCharResources(kind.displayAssets);
    auto layer = std::static_pointer_cast<CharLayer>(scene::ModelFactory::createLayer(
        {.modelClass = scene::ModelFactory::layerClass<CharLayer>(),
         .viewClass = CharLayerView::viewClass(),
         .x = START_X,
         .y = LAYER_Y,
         .pivotX = PIVOT_X,
         .pivotY = PIVOT_Y,
         .zIndex = 0,
         .animIn = "PopUp",
         .animOut = "PopDown",
         .animGroup = CUSTOMER_GROUP},
        container));
    column->addLayer(layer, false);

    auto customer = CharAI::create(layer, container);
    // The dispatcher is held weakly, so one that no longer exists is simply skipped.
    if (auto dispatcher = self.dispatcher_.lock()) dispatcher->createInteraction(customer);
    customer->setVoicePrefix(kind.voicePrefix);
    customer->setSkinName(utils::Rnd::boolean() ? "Clothing1" : "Clothing2");
    customer->setSatisfaction(utils::Rnd::integer(50, 100));
    customer->setLifeTime(lifetime_);
    customer->setResourceIndex(static_cast<int>(kindIndex));
    // Comes last, so the customer starts with its voice, skin, satisfaction, stay time and kind
    // already set.
    customer->born(entrance);
    // A customer killed while being born must not enter the list of live ones.
    if (!customer->killed()) self.charAIs_.push_back(customer);
    return customer;
}

void CharController::removeCharAI(const CharAI& customer) {
    auto& list = instance()->charAIs_;
    // Compares addresses, so a customer that is not in the list changes nothing.
    std::erase_if(list, [&](const auto& c) { return c.get() == &customer; });
}

void CharController::clear() {
    auto& self = *instance();
    // Walks a copy, because a kill that leads to removeCharAI would change the list during the
    // loop. The copy also keeps each customer alive until its turn is over.
    for (const auto& customer : std::vector(self.charAIs_)) customer->kill();
    self.charAIs_.clear();
}

}  // namespace korvelo::floor
