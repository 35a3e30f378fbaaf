#pragma once
// Scale modes of the image box, compared by text.

namespace korvelo::ImageScaleMode {
inline constexpr const char* FILL = "fill";
inline constexpr const char* FIT = "fit";
inline constexpr const char* STRETCH = "stretch";
inline constexpr const char* TILE = "stretch";  // same value as STRETCH
inline constexpr const char* CENTER = "center";
inline constexpr const char* STATIC_WIDTH = "staticWidth";
inline constexpr const char* STATIC_HEIGHT = "staticHeight";
inline constexpr const char* NO_SCALE = "noScale";
inline constexpr const char* RATIO_MIN = "ratioMin";
inline constexpr const char* RATIO_MAX = "ratioMax";
}  // namespace korvelo::ImageScaleMode
