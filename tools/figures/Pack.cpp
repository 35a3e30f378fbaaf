/*
 * Renders layered vector parts into pixel canvases and later packs those canvases into one picture
 * with a matching description. The two steps share a map from region name to finished canvas:
 * image calls fill it, and writeAtlas reads it, so a region has to be requested before the atlas
 * is written. Every display position goes out in pack units, rounded to thousandths, while the
 * canvases are sized in pixels through both scales.
 */
#include "Pack.hpp"

#include <algorithm>
#include <cmath>

namespace figures {

double tidy(double v) {
    const double r = std::round(v * 1000) / 1000;
    // -0.0004 rounds to -0, which compares equal to 0, so the literal 0 is returned instead.
    return r == 0 ? 0 : r;  // no "-0"
}

Json PackWriter::image(const std::string& region, const Part& part, double scaleX) {
    // For a known name the part is ignored and the stored canvas is reused; only scaleX can differ
    // between such displays.
    auto it = regions_.find(region);
    if (it == regions_.end()) {
        const double ppu = scale_ * textureScale_;  // pixels per scene unit
        paint::Box box;
        for (const Layer& l : part.layers) box = box.united(l.path.bounds());
        const double margin = 3;
        const int w = static_cast<int>(std::ceil(box.width() * ppu + 2 * margin));
        const int h = static_cast<int>(std::ceil(box.height() * ppu + 2 * margin));
        paint::Canvas canvas(std::max(w, 1), std::max(h, 1));
        // Maps the box's corner to pixel (3, 3), which leaves the margin free for strokes and
        // smoothed edges.
        const paint::Xform toPixels{ppu, 0, 0, ppu, margin - box.x0 * ppu, margin - box.y0 * ppu};
        const double shadeOffset = std::clamp(0.14 * std::min(box.width(), box.height()) * ppu, 1.5, 4.0);
        paint::Mask base;
        for (std::size_t i = 0; i < part.layers.size(); ++i) {
            const Layer& l = part.layers[i];
            const Path path = l.path.transformed(toPixels);
            // The first layer's coverage becomes the clip for later layers, so the base shape has
            // to come first in the part.
            if (i == 0) base = canvas.coverage(path);
            const paint::Mask* clip = l.clipToBase ? &base : nullptr;
            switch (l.style) {
                case Layer::Shape: {
                    const paint::Mask lit = canvas.coverage(l.light.empty() ? path.translated(-shadeOffset, -shadeOffset)
                                                                            : l.light.transformed(toPixels));
                    if (l.outlineAbove < 1e299 || l.outlineBelow > -1e299) {
                        // Fill, then the outline only between the two cuts.
                        canvas.shape(path, l.color, lit, clip, 0);
                        paint::Mask line = canvas.strokeCoverage(path, l.line);
                        if (clip) line.intersect(*clip);
                        // Must stay the same mapping as the y part of toPixels, or the cuts drift
                        // away from the drawn shape.
                        const auto rowOf = [&](double y) { return (y - box.y0) * ppu + margin; };
                        paint::Path outside;
                        if (l.outlineAbove < 1e299)
                            outside.rect(-1, rowOf(l.outlineAbove), canvas.width() + 2, canvas.height() + 2);
                        if (l.outlineBelow > -1e299) outside.rect(-1, -1, canvas.width() + 2, rowOf(l.outlineBelow) + 1);
                        line.subtract(canvas.coverage(outside));
                        canvas.fill(line, paint::Canvas::outlineTone(l.color));
                    } else {
                        canvas.shape(path, l.color, lit, clip, l.line);
                    }
                    break;
                }
                case Layer::Flat: {
                    paint::Mask m = canvas.coverage(path);
                    if (clip) m.intersect(*clip);
                    canvas.fill(m, l.color);
                    break;
                }
                case Layer::Line: {
                    paint::Mask m = canvas.strokeCoverage(path, l.line);
                    if (clip) m.intersect(*clip);
                    canvas.fill(m, l.color);
                    break;
                }
            }
        }
        // The centre is taken from the canvas, not the box, because rounding the size up shifts
        // it. Pixel width / 2 is mapped back through the inverse of toPixels.
        const double cx = box.x0 - margin / ppu + canvas.width() / (2 * ppu);
        const double cy = box.y0 - margin / ppu + canvas.height() / (2 * ppu);
        it = regions_.emplace(region, Region{std::move(canvas), cx, cy}).first;
    }
    Json d;
    d["region"] = region;
    // Mirroring happens about x = 0 of the bone, so the centre offset changes sign together with
    // the picture.
    d["x"] = u(it->second.cx * scaleX);
    d["y"] = u(it->second.cy);
    if (scaleX != 1) d["scaleX"] = scaleX;
    return d;
}

Json PackWriter::writeAtlas(const std::string& dir, const std::string& imageName) const {
    // Shelf packing, tallest first (ties by name, so the layout is stable).
    std::vector<const std::pair<const std::string, Region>*> order;
    // Pointers to map entries stay valid here, since nothing is added to regions_ while packing.
    for (const auto& r : regions_) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) {
        return a->second.canvas.height() > b->second.canvas.height();
    });
    const int width = 1024, gap = 2;
    int x = gap, y = gap, rowH = 0;
    struct Placed {
        const std::string* name;
        const paint::Canvas* canvas;
        int x, y;
    };
    std::vector<Placed> placed;
    for (auto* r : order) {
        const auto& c = r->second.canvas;
        // Starts a new shelf when the canvas and its gap would cross the right edge; the shelf's
        // height is that of its tallest canvas.
        if (x + c.width() + gap > width) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        placed.push_back({&r->first, &c, x, y});
        x += c.width() + gap;
        rowH = std::max(rowH, c.height());
    }
    // Rounds up to a multiple of 4: a needed height of 101 gives 104, and 100 stays 100.
    const int height = (y + rowH + gap + 3) / 4 * 4;
    paint::Canvas atlas(width, height);
    Json regions = Json::array();
    // Positions are already fixed, so this sort affects just the order of blitting and of the
    // description.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return *a.name < *b.name; });
    for (const auto& p : placed) {
        p.canvas->blitInto(atlas, p.x, p.y);
        regions.push_back({{"name", *p.name}, {"x", p.x}, {"y", p.y}, {"width", p.canvas->width()},
                           {"height", p.canvas->height()}});
    }
    // Figures are drawn scaled and filtered, and their parts meet without
    // outlines at the joints: bleed the edges so no dark seam shows there.
    atlas.savePng(dir + "/" + imageName, true);
    Json a;
    a["image"] = imageName;
    a["width"] = width;
    a["height"] = height;
    a["textureScale"] = textureScale_;
    a["regions"] = regions;
    return a;
}

}  // namespace figures
