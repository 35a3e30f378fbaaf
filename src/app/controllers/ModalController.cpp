/*
 * Creates pop-ups on the stage's native overlay and tears them down, with one function-local
 * registry holding the groups and backdrops. Every destruction ends in killInstance: the kill
 * functions copy their targets first and hand them over one by one, while the close functions only
 * restart out-transitions, whose end reaches killInstance through the CLOSED listener.
 * killInstance empties slots instead of erasing them, and compact removes them at the next kill or
 * close of that group.
 */
#include "app/controllers/ModalController.hpp"

#include <algorithm>

#include "app/utils/ModalEvent.hpp"
#include "data/utils/GUID.hpp"

namespace korvelo::app {

namespace {

struct Registry {
    ModalController::Instances instances;
    ModalController::Overlays overlays;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The owner key of every listener the manager registers.
const void* owner() { return &registry(); }
// Together with owner() this identifies a listener, so stopListening can remove what listenTo
// added without keeping the lambdas.
constexpr const char* kSlot = "modalController";

void fit(rt::DisplayObject& view, double stageWidth, double stageHeight) {
    // The scale goes first because the next line needs the scaled width. On a 1440 × 1080 stage
    // the factors are 1.5 and 2, so 1.5 wins; a view 400 wide becomes 600 and its x is (1440 −
    // 600) / 2 = 420.
    view.setScale(std::min(stageWidth / ModalController::DESIGN_WIDTH, stageHeight / ModalController::DESIGN_HEIGHT));
    view.setX((stageWidth - view.width()) / 2);
}

}  // namespace

const ModalController::Instances& ModalController::instances() { return registry().instances; }
const ModalController::Overlays& ModalController::overlays() { return registry().overlays; }

std::shared_ptr<IModal> ModalController::createModal(const std::shared_ptr<rt::Stage>& stage,
                                                     const ModalClass& popUpClass, const std::string& group,
                                                     bool modal, int killExist, std::string guid,
                                                     double backgroundAlpha) {
    auto& r = registry();
    if (guid.empty()) guid = utils::GUID::create();

    // Runs before the new pop-up exists, so KILL_SAME or KILL_ALL cannot hit the one being opened.
    switch (killExist) {
        case KILL_GROUP: killGroup(group); break;
        case KILL_SAME: killSame(popUpClass.type()); break;
        case KILL_ALL: killAll(); break;
        case CLOSE_GROUP: closeGroup(group); break;
        case CLOSE_ALL: closeAll(); break;
        default: break;
    }

    stage->addEventListener("resize", &ModalController::onStageResize, {.owner = owner(), .slot = kSlot});

    std::shared_ptr<IModal> popUp = popUpClass.create();
    popUp->setGuid(std::move(guid));
    // Listeners and registry entry are in place before the in-transition starts, so even an event
    // sent during restart() finds them.
    listenTo(popUp);
    r.instances[group].push_back(popUp);

    if (auto in = popUp->transitonIn()) in->restart();

    const double w = stage->stageWidth(), h = stage->stageHeight();
    const auto& nativeStage = stage->overlay();
    auto view = popUp->display();
    if (modal) {
        auto backdrop = std::make_shared<Rect>(w, h, 0x000000);
        backdrop->setAlpha(backgroundAlpha);
        nativeStage->addChild(backdrop);
        nativeStage->addChild(view);
        // The key is a second owning reference besides the one in instances; killInstance has to
        // drop both before the pop-up can be freed.
        r.overlays[group][popUp] = backdrop;
    } else {
        nativeStage->addChildAt(view, 0);
    }
    fit(*view, w, h);
    return popUp;
}

void ModalController::listenTo(const std::shared_ptr<IModal>& modal) {
    auto view = modal->display();
    const rt::ListenerOptions first{.priority = LISTENER_PRIORITY, .owner = owner(), .slot = kSlot};
    view->addEventListener(
        ModalEvent::OPENED,
        [](rt::Event& e) {
            e.currentTarget()->removeEventListener(ModalEvent::OPENED, owner(), kSlot);
        },
        first);
    // The listener is stored on the pop-up's own view, so a strong pointer here could form a cycle
    // that keeps the pop-up alive after the registry has let it go.
    std::weak_ptr<IModal> weak = modal;
    view->addEventListener(
        ModalEvent::CLOSED,
        [weak](rt::Event&) {
            if (auto closed = weak.lock()) killInstance(std::move(closed));
        },
        first);
}

void ModalController::stopListening(rt::DisplayObject& view) {
    view.removeEventListener(ModalEvent::OPENED, owner(), kSlot);
    view.removeEventListener(ModalEvent::CLOSED, owner(), kSlot);
}

// Taken by value, so the argument keeps the pop-up alive once its slots are empty. A repeated
// call, for example from the pop-up's own dispose, finds no slot and returns.
void ModalController::killInstance(std::shared_ptr<IModal> modal) {
    if (!modal) return;
    auto& r = registry();
    bool found = false;
    for (auto& [group, list] : r.instances) {
        for (auto& slot : list) {
            if (slot == modal) {
                slot.reset();
                found = true;
            }
        }
    }
    if (!found) return;

    std::vector<std::shared_ptr<Rect>> backdrops;
    for (auto it = r.overlays.begin(); it != r.overlays.end();) {
        if (auto b = it->second.find(modal); b != it->second.end()) {
            backdrops.push_back(b->second);
            it->second.erase(b);
        }
        // Overlay groups are erased as soon as they are empty; erase hands back the next iterator,
        // which keeps the loop valid.
        it = it->second.empty() ? r.overlays.erase(it) : std::next(it);
    }

    // The registry is settled before anything of the pop-up runs: its dispose
    // may open or destroy other pop-ups.
    stopListening(*modal->display());
    modal->removeFromParent(true);
    for (auto& b : backdrops) b->removeFromParent(true);
}

// A list of null, b, null becomes just b and gives true; a list of nulls alone loses its group and
// gives false. Callers dereference find(group) only after true.
bool ModalController::compact(const std::string& group) {
    auto& r = registry();
    auto it = r.instances.find(group);
    if (it == r.instances.end()) return false;
    std::erase(it->second, nullptr);
    if (it->second.empty()) {
        r.instances.erase(it);
        return false;
    }
    return true;
}

void ModalController::killGroup(const std::string& group) {
    if (!compact(group)) return;
    // A copy, because disposing a member may open or kill pop-ups in this group and change the
    // list. Pop-ups added meanwhile survive, and members already destroyed are ignored by
    // killInstance.
    const auto members = registry().instances.find(group)->second;
    for (const auto& m : members) killInstance(m);
}

void ModalController::closeGroup(const std::string& group) {
    if (!compact(group)) return;
    const auto members = registry().instances.find(group)->second;
    for (const auto& m : members)
        if (auto out = m->transitonOut()) out->restart();
}

void ModalController::killAll() {
    // Names are copied because killGroup can erase map entries. A group gone by its turn is
    // skipped, since compact then returns false.
    std::vector<std::string> groups;
    for (const auto& [name, list] : registry().instances) groups.push_back(name);
    for (const auto& g : groups) killGroup(g);
}

void ModalController::closeAll() {
    std::vector<std::string> groups;
    for (const auto& [name, list] : registry().instances) groups.push_back(name);
    for (const auto& g : groups) closeGroup(g);
}

void ModalController::killSame(std::type_index type) {
    // Matches are gathered before any is destroyed, as in killGroup. The null test is needed
    // because compact does not run on this path, and typeid on a dereferenced null pointer throws.
    std::vector<std::shared_ptr<IModal>> same;
    for (const auto& [group, list] : registry().instances)
        for (const auto& m : list)
            if (m && std::type_index(typeid(*m)) == type) same.push_back(m);
    for (const auto& m : same) killInstance(m);
}

void ModalController::onStageResize(rt::Event& e) {
    auto* stage = dynamic_cast<rt::Stage*>(e.currentTarget());
    if (!stage) return;
    const double w = stage->stageWidth(), h = stage->stageHeight();
    auto& r = registry();
    // Slots emptied since the last compact are skipped; overlays needs no such test, as
    // killInstance erases its entries outright.
    std::vector<std::shared_ptr<IModal>> live;
    for (const auto& [group, list] : r.instances)
        for (const auto& m : list)
            if (m) live.push_back(m);
    for (const auto& m : live) fit(*m->display(), w, h);
    for (const auto& [group, backdrops] : r.overlays) {
        for (const auto& [m, backdrop] : backdrops) {
            backdrop->setWidth(w);
            backdrop->setHeight(h);
        }
    }
}

}  // namespace korvelo::app
