#pragma once
// The store's container classes as the models of their records, so that
// layouts build them: GarmentContainerData gives GarmentContainer,
// DropContainerData DropContainer, QueContainerData QueContainer and
// DoorContainerData DoorContainer. Every other container record keeps the
// framework's plain container. Defining them again replaces them.

namespace korvelo::floor {

void registerContainerClasses();

}  // namespace korvelo::floor
