#pragma once
// The scene viewer's strips of what moves between scenes and across them,
// through the scene registry as the game drives it:
//
//   translations  the scene changes menu → level1 → cabinArea1 → night over
//                 the turning backdrop, a frame every 0.15 s, a row per
//                 change, and the backdrop's turn from the store to the
//                 cabins drawn larger, a frame every 0.05 s;
//   walker        a stand-in character on level1's floor going from the
//                 store entrance through the cabin passage and the first
//                 cabin's door into the cabin and back, a frame every
//                 second, the camera following it (its plane, its column,
//                 its scene).

#include <filesystem>

namespace korvelo::sceneview {

/// OUT_DIR/translations.png and OUT_DIR/translations-turn.png; 0 when saved.
int translationStrips(const std::filesystem::path& out, double scale);
/// OUT_DIR/walker.png; 0 when saved.
int walkerStrip(const std::filesystem::path& out, double scale);

}  // namespace korvelo::sceneview
