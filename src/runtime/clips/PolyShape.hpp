#pragma once
// A filled polygon with an optional outline (stars, arrows, ticks of the
// clip pack). Not interactive: hits go to its parent.

#include <vector>

#include "runtime/display/DisplayObject.hpp"

namespace rt {

class PolyShape : public DisplayObject {
public:
    PolyShape(std::vector<Point> points, std::optional<std::uint32_t> fill, double fillAlpha = 1, double lineWidth = 0,
              std::uint32_t lineColor = 0, double lineAlpha = 1);
    [[nodiscard]] const std::vector<Point>& points() const { return points_; }

protected:
    [[nodiscard]] Rectangle localBounds() const override;
    [[nodiscard]] bool hitShape(Point local) const override;
    void render(const RenderContext& ctx) override;

private:
    std::vector<Point> points_;
    std::vector<int> triangles_;
    std::optional<std::uint32_t> fill_;
    double fillAlpha_, lineWidth_;
    std::uint32_t lineColor_;
    double lineAlpha_;
};

/// Ear-clipping triangulation of a simple polygon (either winding); indices
/// into `points`, three per triangle.
std::vector<int> triangulate(const std::vector<Point>& points);

}  // namespace rt
