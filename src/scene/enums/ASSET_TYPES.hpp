#pragma once
// The kinds of picture a container's asset record asks for (AssetData.type).
// Any other type, the empty default and "alphaButton" included, is a plain
// image.

namespace korvelo::scene {

struct ASSET_TYPES {
    /// An image whose touch test misses its transparent pixels.
    static constexpr const char* ALPHA_IMAGE = "alphaImage";
    static constexpr const char* ALPHA_BUTTON = "alphaButton";
    /// A frame clip of the comma-separated textures in `src`.
    static constexpr const char* MOVIE_CLIP = "movieClip";
};

}  // namespace korvelo::scene
