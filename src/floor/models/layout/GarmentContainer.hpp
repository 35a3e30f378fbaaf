#pragma once
// A garment rack or shelf: customer spots, and the stock shown as tidy
// stacks (OrganizedHolder) and messy piles (DisorganizedHolder).
//
// Building (once, when the rack's view first reaches the stage): the rack's
// own pictures; then, for a containerId above 0, the PlaceHolders rows of
// that id in ascending zIndex, each at the row's x, y times the slot scale in
// the view's contents: tidy stacks first, then the "Disorganized" rows as
// piles, then every stack's placement flag and special-task flag moved out
// of the stack into the contents at the stack's position and scale, so the
// flags lie above every stack and pile. The slot scale is the grid's scale
// from depth placeHolderScale (the depth the slots were drawn for) to the
// placement's orgin (the view takes its cell's depth only after building),
// the smaller of the width and height ratios for both axes. Both holder lists
// keep their length from then on. Every rack registers with the stock when
// it is built, also one whose containerId is 0 and that has no slots.
//
// Drawing (`redraw`): the stacks draw nothing themselves. The rack keeps one
// untouchable quad batch per texture atlas (keyed weakly by the atlas's
// source) and fills them from its stocked stacks in list order, each stack's
// quads moved by its own batch's position and scale; a batch made for an
// atlas met later goes to the bottom of the contents, under the batches made
// before it and under the stacks, piles and flags. The stacks stay as touch
// targets; the flags and the piles' garments are ordinary display objects.

#include <memory>
#include <vector>

#include "floor/models/layout/CharSpots.hpp"
#include "scene/models/layout/BaseContainer.hpp"

namespace rt {
class QuadBatch;
class TextureSource;
}  // namespace rt

namespace korvelo::db {
class GarmentContainerData;
class GarmentInstanceData;
}  // namespace korvelo::db

namespace korvelo::floor {

class OrganizedHolder;
class DisorganizedHolder;

class GarmentContainer : public scene::BaseContainer, public CharSpots {
public:
    /// A record that is no GarmentContainerData reads as a default one
    /// (containerId 0, no spots).
    GarmentContainer(Key key, std::shared_ptr<db::ContainerData> data, scene::ContainerViewClass viewClass = {});

    /// The record as a rack record.
    [[nodiscard]] const std::shared_ptr<db::GarmentContainerData>& rackData() const { return rackData_; }

    /// Builds the rack (see the header comment); runs once.
    void buildView() override;

    [[nodiscard]] const std::vector<std::shared_ptr<OrganizedHolder>>& organizedHolders() const { return organized_; }
    [[nodiscard]] const std::vector<std::shared_ptr<DisorganizedHolder>>& disorganizedHolders() const {
        return disorganized_;
    }

    /// True when a tidy stack shows that garment.
    [[nodiscard]] bool hasOrganized(double garmentId) const;
    /// The first pile holding a loose garment of the picture's garment id,
    /// or null.
    [[nodiscard]] std::shared_ptr<DisorganizedHolder> hasDisorganized(const db::GarmentInstanceData& picture) const;

    /// Refills the rack's batches from its stocked stacks.
    void redraw();

    /// Disposes the container, every stack and pile and every batch.
    void dispose() override;

    /// The rack's batches, from the first atlas met to the last.
    [[nodiscard]] std::vector<std::shared_ptr<rt::QuadBatch>> batches() const;

private:
    struct AtlasBatch {
        std::weak_ptr<rt::TextureSource> source;
        std::shared_ptr<rt::QuadBatch> batch;
    };
    void buildHolders();
    [[nodiscard]] rt::QuadBatch& batchFor(const std::shared_ptr<rt::TextureSource>& source);

    std::shared_ptr<db::GarmentContainerData> rackData_;
    bool built_ = false;
    std::vector<std::shared_ptr<OrganizedHolder>> organized_;
    std::vector<std::shared_ptr<DisorganizedHolder>> disorganized_;
    std::vector<AtlasBatch> batches_;
};

/// A return rack or a fitting cabin: a rack that the garment-handling queue
/// takes loose garments from at any depth.
class DropContainer : public GarmentContainer {
public:
    using GarmentContainer::GarmentContainer;
};

}  // namespace korvelo::floor
