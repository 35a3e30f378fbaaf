#pragma once
#include <map>
#include <string>

#include "Art.hpp"

namespace atlas {
/// Writes a rough picture of one column of the layout file `layout` (see Preview.cpp).
bool previewScene(const std::string& content, const std::string& layout, int column, const std::string& out,
                  const std::map<std::string, GarmentLook>& stock);
}  // namespace atlas
