/*
 * Counts the pixels that differ between two frames while forgiving a shift of one pixel. The
 * search runs from each frame into the other and the counts are added, so a thin detail present in
 * just one of them is still found.
 */
#include <cstdlib>

#include "review/Review.hpp"

namespace korvelo::review {

namespace {

// A difference equal to the tolerance still passes. The bytes become int before the subtraction,
// since unsigned values would wrap below zero.
bool alike(std::uint32_t p, std::uint32_t q, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

/// Pixels of `a` without a like pixel in the 3 × 3 neighbourhood of `b`.
std::size_t unmatched(const rt::PixelMap& a, const rt::PixelMap& b, int tolerance) {
    std::size_t count = 0;
    const int w = a.width(), h = a.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = a.getPixel32(x, y);
            if (alike(p, b.getPixel32(x, y), tolerance)) continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // The bounds come first so that getPixel32 is not reached for a neighbour
                    // outside the frame.
                    found = u >= 0 && v >= 0 && u < w && v < h && alike(p, b.getPixel32(u, v), tolerance);
                }
            count += !found;
        }
    return count;
}

}  // namespace

std::size_t pixelsApart(const rt::PixelMap& a, const rt::PixelMap& b, int tolerance) {
    // unmatched reads both maps with the size of the first, so unequal sizes must stop here.
    if (a.width() != b.width() || a.height() != b.height())
        return static_cast<std::size_t>(std::max(a.width() * a.height(), b.width() * b.height()));
    return unmatched(a, b, tolerance) + unmatched(b, a, tolerance);
}

}  // namespace korvelo::review
