#include "floor/models/layout/ContainerClasses.hpp"

#include "floor/models/layout/DoorContainer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/models/layout/QueContainer.hpp"

namespace korvelo::floor {

namespace {

template <class M>
void define(const char* recordType) {
    scene::ContainerModelClasses::define(
        recordType, [](const std::shared_ptr<db::ContainerData>& record, const scene::ContainerViewClass& viewClass) {
            return std::static_pointer_cast<scene::BaseContainer>(scene::BaseModel::create<M>(record, viewClass));
        });
}

}  // namespace

void registerContainerClasses() {
    define<GarmentContainer>("GarmentContainerData");
    define<DropContainer>("DropContainerData");
    define<QueContainer>("QueContainerData");
    define<DoorContainer>("DoorContainerData");
}

}  // namespace korvelo::floor
