/*
 * Gives a painted polygon its bounds and its point-in-polygon test for the display tree.
 */
#include "runtime/clips/PolyShape.hpp"

namespace rt {

PolyShape::PolyShape(std::vector<Point> points, ShapeStyle style)
    : painter_(ShapeOutline::polygon(std::move(points)), std::move(style)) {
    setInteractive(false);
}

Rectangle PolyShape::localBounds() const {
    if (points().empty()) return {};
    Rectangle b = painter_.outline().bounds();
    // Half the outline lies outside the points: width 4 grows the box by 2 per side.
    double h = painter_.style().lineWidth / 2;
    return {b.x - h, b.y - h, b.width + 2 * h, b.height + 2 * h};
}

bool PolyShape::hitShape(Point p) const {
    const auto& pts = points();
    // Each edge crossing to the right of the point flips the answer; with no points it stays
    // false.
    bool inside = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto &a = pts[i], &b = pts[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

}  // namespace rt
