#pragma once
// The container of a customer's layer: the customer's three figure views
// (front, back, side), of which only one is awake at a time.
//
// The packs (`charResources`, in any order) are set before the view first
// reaches the stage; building then makes one CharDisplay per pack, asleep,
// registers it as a sprite object keyed pack name + "_" + view state with a
// fresh picture record (so the container view scales it with the depth of
// its cell and the placement's scale factor, and places it at 0, 0), puts it
// in the slot of its view (0 front, 1 back, 2 side) under that view's name,
// and adds it to the view's components. After building only the side
// display is awake. Until then every slot is empty.

#include <array>
#include <memory>
#include <vector>

#include "scene/models/layout/BaseContainer.hpp"

namespace korvelo {
class CharResource;
}

namespace korvelo::floor {

class CharDisplay;

class CharContainer : public scene::BaseContainer {
public:
    static constexpr std::size_t FRONT = 0, BACK = 1, SIDE = 2;

    CharContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass = {});

    [[nodiscard]] const std::vector<std::shared_ptr<CharResource>>& charResources() const { return charResources_; }
    void setCharResources(std::vector<std::shared_ptr<CharResource>> packs) { charResources_ = std::move(packs); }

    [[nodiscard]] const std::array<std::shared_ptr<CharDisplay>, 3>& displays() const { return displays_; }
    [[nodiscard]] const std::shared_ptr<CharDisplay>& frontDisplay() const { return displays_[FRONT]; }
    [[nodiscard]] const std::shared_ptr<CharDisplay>& backDisplay() const { return displays_[BACK]; }
    [[nodiscard]] const std::shared_ptr<CharDisplay>& sideDisplay() const { return displays_[SIDE]; }

    /// Builds the displays (see the header comment); runs once.
    void buildView() override;
    /// Disposes the three displays, then the container.
    void dispose() override;

private:
    std::vector<std::shared_ptr<CharResource>> charResources_;
    std::array<std::shared_ptr<CharDisplay>, 3> displays_;
    bool built_ = false;
};

}  // namespace korvelo::floor
