#pragma once
// The clip pack's own atlases (content/clips/garmentIcons and hudArt) and
// the generated garment picture clips (content/clips/garments.xml).

#include <filesystem>
#include <map>
#include <string>

#include "Art.hpp"

namespace atlas {

namespace fs = std::filesystem;

/// Writes them, or with `check` compares them with the committed files;
/// returns the number of failures.
int writePackAtlases(const fs::path& content, const std::map<std::string, GarmentLook>& stock, bool check);

}  // namespace atlas
