/*
 * Arranges pictures on one page by tracking the skyline, the lower edge of what is already placed
 * in each column, with y growing downwards. pack() tries a range of page widths and keeps the most
 * compact result; for each width packAt() sorts the pieces, asks fitAt() for every possible
 * position, records the choice with place() and finally copies the pixels. describe() then turns
 * the regions into XML. Ties are broken by fixed rules, so equal input gives an equal page.
 */
#include "Pack.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace atlas {

namespace {

// A stretch of the skyline: from x, over w pixels, the page is free from y down. The list stays
// sorted by x and covers the page width without gaps, which fitAt() relies on.
struct Segment {
    int x, y, w;
};

// Lowest y at which a w-wide piece fits starting at segment i; -1 when it
// runs past the page width.
int fitAt(const std::vector<Segment>& sky, std::size_t i, int w, int pageW) {
    // The piece rests on the deepest segment it spans. With segments {0, 10, 30} and {30, 4, 70},
    // a width of 50 gets y 10 from the first and y 4 from the second.
    if (sky[i].x + w > pageW) return -1;
    int y = 0, left = w;
    for (std::size_t j = i; j < sky.size() && left > 0; ++j) {
        y = std::max(y, sky[j].y);
        left -= sky[j].w;
    }
    return y;
}

void place(std::vector<Segment>& sky, int x, int y, int w, int h) {
    std::vector<Segment> out;
    for (const auto& s : sky) {
        int s0 = s.x, s1 = s.x + s.w;
        if (s1 <= x || s0 >= x + w) {
            out.push_back(s);
            continue;
        }
        // A segment wider than the piece can leave a remainder on both sides, so both tests may
        // apply.
        if (s0 < x) out.push_back({s0, s.y, x - s0});
        if (s1 > x + w) out.push_back({x + w, s.y, s1 - (x + w)});
    }
    out.push_back({x, y + h, w});
    std::sort(out.begin(), out.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
    // Merge neighbours of equal height.
    sky.clear();
    for (const auto& s : out) {
        if (!sky.empty() && sky.back().y == s.y && sky.back().x + sky.back().w == s.x)
            sky.back().w += s.w;
        else
            sky.push_back(s);
    }
}

}  // namespace

namespace {

// Packs at one page width.
Page packAt(const std::vector<Piece>& pieces, int padding, int pageW);

}  // namespace

Page pack(const std::vector<Piece>& pieces, int padding) {
    int widest = 0;
    long area = 0;
    for (const auto& p : pieces) {
        int pw = p.pixels.width() + padding, ph = p.pixels.height() + padding;
        area += long(pw) * ph;
        // A piece that may turn needs only its shorter side to fit.
        widest = std::max(widest, p.mayRotate ? std::min(pw, ph) : pw);
    }
    // Page widths from the widest piece up: keep the page whose longer side
    // is shortest (then the one of least area).
    Page best;
    long bestArea = std::numeric_limits<long>::max();
    int bestSide = std::numeric_limits<int>::max();
    // Rounded up to a multiple of 64: a widest cell of 70 with padding 2 starts at 128.
    int from = (widest + padding + 63) / 64 * 64;
    int to = std::max(from, int(std::ceil(std::sqrt(double(area)) * 2.2 / 64.0)) * 64);
    for (int w = from; w <= std::min(to, 4096); w += 64) {
        Page page = packAt(pieces, padding, w);
        long a = long(page.pixels.width()) * page.pixels.height();
        int side = std::max(page.pixels.width(), page.pixels.height());
        // Pages higher than 4096 are dropped; if no width qualifies, the empty default page is
        // returned.
        if (page.pixels.height() > 4096) continue;
        if (side < bestSide || (side == bestSide && a < bestArea)) {
            best = std::move(page);
            bestArea = a;
            bestSide = side;
        }
    }
    return best;
}

namespace {

Page packAt(const std::vector<Piece>& pieces, int padding, int pageW) {
    std::vector<std::size_t> order(pieces.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto key = [&](std::size_t i) {
        const auto& p = pieces[i].pixels;
        return std::max(p.width(), p.height());
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // Large pieces go first, while the skyline is still flat; names settle equal sizes.
        if (key(a) != key(b)) return key(a) > key(b);
        return pieces[a].name < pieces[b].name;
    });
    std::vector<Segment> sky{{0, 0, pageW}};
    Page page;
    int pageH = 0;
    for (std::size_t idx : order) {
        const Piece& piece = pieces[idx];
        // pack() never passes a width below the widest cell, so at least the position at x 0 fits.
        int best = std::numeric_limits<int>::max(), bx = 0, by = 0;
        bool brot = false;
        for (int rot = 0; rot < (piece.mayRotate ? 2 : 1); ++rot) {
            int w = (rot ? piece.pixels.height() : piece.pixels.width()) + padding;
            int h = (rot ? piece.pixels.width() : piece.pixels.height()) + padding;
            for (std::size_t i = 0; i < sky.size(); ++i) {
                int y = fitAt(sky, i, w, pageW);
                if (y < 0) continue;
                // The lowest bottom edge wins, then the smaller x. On a full tie the unturned form
                // stays, as it is tried first.
                if (y + h < best || (y + h == best && sky[i].x < bx)) {
                    best = y + h;
                    bx = sky[i].x;
                    by = y;
                    brot = rot == 1;
                }
            }
        }
        int w = (brot ? piece.pixels.height() : piece.pixels.width()) + padding;
        int h = (brot ? piece.pixels.width() : piece.pixels.height()) + padding;
        place(sky, bx, by, w, h);
        // The cell includes padding at its left and top: a 30 x 20 piece with padding 2 at (0, 0)
        // takes 32 x 22 and is stored at (2, 2).
        page.regions.push_back({piece.name, bx + padding, by + padding, w - padding, h - padding, brot});
        pageH = std::max(pageH, by + h + padding);
    }
    page.pixels = rt::PixelMap(pageW, pageH, 0);
    // regions[k] belongs to order[k] only until the sort by name below, so the copying has to come
    // first.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Piece& piece = pieces[order[k]];
        const Placed& r = page.regions[k];
        const rt::PixelMap& src = piece.pixels;
        if (!r.rotated) {
            page.pixels.copyPixels(src, 0, 0, src.width(), src.height(), r.x, r.y);
            continue;
        }
        // Turned a quarter clockwise: picture (u, v) of an H-high picture
        // lands at (x + H - 1 - v, y + u).
        int H = src.height();
        for (int v = 0; v < H; ++v)
            for (int u = 0; u < src.width(); ++u) page.pixels.setPixel32(r.x + H - 1 - v, r.y + u, src.getPixel32(u, v));
    }
    // Regions in name order make the description easy to read.
    std::sort(page.regions.begin(), page.regions.end(), [](const Placed& a, const Placed& b) { return a.name < b.name; });
    return page;
}

}  // namespace

std::string describe(const Page& page, const std::string& imagePath, bool cache) {
    std::ostringstream os;
    os << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"" << imagePath << "\"";
    if (cache) os << " cache=\"true\"";
    os << ">\n";
    for (const auto& r : page.regions) {
        os << "  <SubTexture name=\"" << r.name << "\" x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w
           << "\" height=\"" << r.h << "\"";
        if (r.rotated) os << " rotated=\"true\"";
        os << "/>\n";
    }
    os << "</TextureAtlas>\n";
    return os.str();
}

}  // namespace atlas
