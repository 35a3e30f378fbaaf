/*
 * Turns the customer's packs into displays once: buildView fills both the base container's
 * sprite-object table and the three view slots, and dispose empties the slots again. Packs set
 * after the first build change no display, because built_ then ends buildView at once.
 */
#include "floor/models/layout/CharContainer.hpp"

#include <optional>

#include "floor/views/ui/CharDisplay.hpp"
#include "media/game/resource/CharResource.hpp"
#include "scene/views/ContainerView.hpp"

namespace korvelo::floor {

namespace {

/// The slot and name of a view state, or none for an unknown one.
std::optional<std::pair<std::size_t, const char*>> slotOf(const std::string& viewState) {
    if (viewState == "front") return std::pair{CharContainer::FRONT, "front"};
    if (viewState == "back") return std::pair{CharContainer::BACK, "back"};
    if (viewState == "side") return std::pair{CharContainer::SIDE, "side"};
    return std::nullopt;
}

}  // namespace

CharContainer::CharContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass)
    : BaseContainer(key, std::move(data), std::move(viewClass)) {}

void CharContainer::buildView() {
    if (built_) return;
    built_ = true;
    BaseContainer::buildView();
    auto v = view();
    if (!v) return;
    for (const auto& pack : charResources_) {
        if (!pack) continue;
        auto display = CharDisplay::create(*pack);
        display->sleep();
        spriteObjects_.set(pack->name + "_" + pack->viewState,
                           {display, std::make_shared<db::AssetData>(), pack->viewState, {}});
        // A pack with an unknown view state, say "top", still becomes a sprite object and a
        // component, but it takes no slot, is left asleep and is not reached by the loop in
        // dispose.
        if (auto slot = slotOf(pack->viewState)) {
            display->name = slot->second;
            displays_[slot->first] = display;
            if (slot->first == SIDE) display->awake();
        }
        v->addComponent(display);
    }
}

void CharContainer::dispose() {
    if (disposed()) return;
    // A slot is null when no pack had its view, so each is checked before use.
    for (auto& display : displays_) {
        if (display) display->removeFromParent(true);
        display.reset();
    }
    BaseContainer::dispose();
}

}  // namespace korvelo::floor
