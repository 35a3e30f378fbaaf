#pragma once
// Packing pictures into one atlas page (skyline, bottom-left first), and
// writing the page and its description. Same pictures, same bytes.

#include <string>
#include <vector>

#include "runtime/display/PixelMap.hpp"

namespace atlas {

struct Piece {
    std::string name;
    rt::PixelMap pixels;
    /// Tall pieces may be stored turned a quarter clockwise.
    bool mayRotate = false;
};

struct Placed {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;  // the region as stored
    bool rotated = false;
};

struct Page {
    rt::PixelMap pixels;
    std::vector<Placed> regions;
};

/// Packs with `padding` transparent pixels around every piece.
Page pack(const std::vector<Piece>& pieces, int padding = 2);
/// The atlas description of a page.
std::string describe(const Page& page, const std::string& imagePath, bool cache);

}  // namespace atlas
