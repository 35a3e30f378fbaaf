#pragma once
// A filled polygon with an optional outline and shadow (stars, arrows, ticks
// of the clip pack), drawn anti-aliased (see ShapeRaster.hpp). Not
// interactive: hits go to its parent.

#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/ShapeRaster.hpp"

namespace rt {

class PolyShape : public DisplayObject {
public:
    PolyShape(std::vector<Point> points, ShapeStyle style);
    [[nodiscard]] const std::vector<Point>& points() const { return painter_.outline().points; }

protected:
    [[nodiscard]] Rectangle localBounds() const override;
    [[nodiscard]] bool hitShape(Point local) const override;
    void render(const RenderContext& ctx) override { painter_.draw(ctx); }

private:
    ShapePainter painter_;
};

}  // namespace rt
