#pragma once
// How every view shows a garment from the pack of clips.
//
// A garment picture clip has one frame per garment, labelled "garmentID"
// followed by the garment's id (garmentID26). A garment type set is a clip
// with one child per garment type (mcShirt, mcTshirt, mcSweatshirt,
// mcPants), each holding two garment picture clips: mcTexture, the garment,
// and mcTextureNext, a second layer that only the carried-garment cards show.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/clips/MovieClip.hpp"

namespace korvelo {

/// "garmentID" + id.
std::string garmentPictureLabel(int garmentId);

/// Moves a garment picture clip to the garment's label and stops it there.
/// A clip without that label is left where it is (a trace line names it);
/// the result says whether the garment is shown.
bool showGarmentPicture(rt::MovieClip& clip, int garmentId);

class GarmentTypeSet {
public:
    /// The type keys, in the order of their children.
    static constexpr std::array<std::string_view, 4> TYPES = {"shirt", "tshirt", "sweatshirt", "pants"};

    GarmentTypeSet() = default;
    /// Maps the set's children by type key (a missing child stays unmapped).
    explicit GarmentTypeSet(const std::shared_ptr<rt::MovieClip>& set);

    /// The child of a type key, or null for another key.
    [[nodiscard]] std::shared_ptr<rt::MovieClip> child(std::string_view type) const;
    void hideAll() const;
    /// Hides every child, shows the one of the type and moves its mcTexture
    /// (and mcTextureNext with `next`) to the garment, hiding mcTextureNext
    /// without. Returns the child shown, or null for an unknown type.
    std::shared_ptr<rt::MovieClip> show(std::string_view type, int garmentId, bool next) const;
    /// Forgets the children.
    void clear();

private:
    std::array<std::shared_ptr<rt::MovieClip>, 4> children_;
};

}  // namespace korvelo
