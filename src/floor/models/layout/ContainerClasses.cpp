/*
 * Links record names to the model classes built for them. The strings are lookup keys, so each has
 * to stay equal to its record's name, and the call has to come before the layouts that need these
 * classes are built.
 */
#include "floor/models/layout/ContainerClasses.hpp"

#include "floor/models/layout/DoorContainer.hpp"
#include "floor/models/layout/GarmentContainer.hpp"
#include "floor/models/layout/QueContainer.hpp"
#include "scene/helpers/ModelFactory.hpp"

namespace korvelo::floor {

void registerContainerClasses() {
    using scene::ContainerModelClasses, scene::ModelFactory;
    ContainerModelClasses::define("GarmentContainerData", ModelFactory::containerClass<GarmentContainer>());
    ContainerModelClasses::define("DropContainerData", ModelFactory::containerClass<DropContainer>());
    ContainerModelClasses::define("QueContainerData", ModelFactory::containerClass<QueContainer>());
    ContainerModelClasses::define("DoorContainerData", ModelFactory::containerClass<DoorContainer>());
}

}  // namespace korvelo::floor
