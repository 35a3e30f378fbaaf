#pragma once
// One view pack of one customer figure, as the figure display takes it:
// the skeleton description, the decoded picture and the atlas description
// of one pack holder, loaded when the record is made, with the pack's
// armature name, its view ("front", "back" or "side") and its scales.
//
// The picture file is read and checked when it is loaded (a missing or
// broken one throws there); its pixels are decoded once, on the first read
// of textureData or by prepare, and kept from then on.

#include <memory>
#include <string>
#include <vector>

#include "media/Resource.hpp"
#include "runtime/display/PictureFile.hpp"
#include "runtime/display/PixelMap.hpp"

namespace korvelo {

class CharResource {
public:
    /// Loads the three resources at once. Throws std::runtime_error naming a
    /// file that cannot be read or a picture that does not decode.
    CharResource(std::string name, std::string viewState, Resource skeletonData, Resource textureData,
                 Resource textureJSONData, double scale = 1, double textureScale = 1);

    /// Skeleton JSON text.
    [[nodiscard]] const std::string& skeletonData() const { return skeletonData_; }
    void setSkeletonData(Resource r);
    /// The decoded picture (decoded here on the first read unless prepared).
    [[nodiscard]] const std::shared_ptr<const rt::PixelMap>& textureData() const;
    void setTextureData(Resource r);
    /// Decodes the picture now if it has not been, so that the first figure
    /// made from the record does not.
    void prepare() const { static_cast<void>(textureData()); }
    /// Whether the picture has been decoded.
    [[nodiscard]] bool prepared() const { return textureData_ != nullptr; }
    /// Atlas JSON text.
    [[nodiscard]] const std::string& textureJSONData() const { return textureJSONData_; }
    void setTextureJSONData(Resource r);

    /// The armature's name; the key the figure display files the pack under.
    std::string name;
    std::string viewState;
    /// The figure is shown at 1 / scale.
    double scale = 1;
    /// Pixels per point of the pack's texture.
    double textureScale = 1;

    /// One customer kind: its gender, its voice prefix and its records in
    /// the order front, back, side.
    struct Kind {
        std::string gender;
        std::string voicePrefix;
        std::vector<std::shared_ptr<CharResource>> records;
    };
    /// The eighteen records of the start-up as six kinds: female figures 1
    /// to 3 ("F01_" to "F03_"), then male figures 1 to 3 ("M01_" to "M03_").
    static std::vector<Kind> startupKinds();

private:
    std::string skeletonData_;
    mutable std::shared_ptr<const rt::PictureFile> picture_;
    mutable std::shared_ptr<const rt::PixelMap> textureData_;
    std::string textureJSONData_;
};

}  // namespace korvelo
