#pragma once
// The queue at a cash point: a container with customer spots (CharSpots).

#include <memory>

#include "floor/models/layout/CharSpots.hpp"
#include "scene/models/layout/BaseContainer.hpp"

namespace korvelo::floor {

class QueContainer : public scene::BaseContainer, public CharSpots {
public:
    /// The spots come from the record's charPositionData (none for a record
    /// that is no QueContainerData).
    QueContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass = {});
};

}  // namespace korvelo::floor
