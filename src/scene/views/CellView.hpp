#pragma once
// The view of a cell (one depth plane): its column views as direct
// children. `show` is a number the camera tweens: the cell is visible
// exactly while it is above 0 (tween property "show").
//
// Depth haze: deeper planes read lighter and less saturated. Over its own
// pictures a cell draws one warm-white quad across the whole frame at its
// `haze` opacity (tween property "haze"), so each quad also lies over every
// deeper plane and the scene's backdrop, and below the nearer planes. The
// camera tweens each cell's haze with its zoom to hazeAt(depth − zoom): the
// plane at the zoom clear, the next four behind it 0.12 each (so they read
// 0.12, 0.23, 0.32 and 0.40 lighter), the planes beyond no further.

#include <cstdint>

#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

class BaseCell;
class CellAnim;

class CellView : public BaseView {
public:
    static constexpr std::uint32_t HAZE_COLOR = 0xFBF6EE;
    static constexpr double HAZE_STEP = 0.12;
    static constexpr int HAZED_PLANES = 4;

    CellView(Key key, const std::shared_ptr<BaseCell>& model, std::shared_ptr<PhiLayout> coordinate);

    [[nodiscard]] std::shared_ptr<BaseCell> model() const;
    [[nodiscard]] double show() const { return show_; }
    void setShow(double value);
    /// The opacity of the quad drawn over the plane (0 draws none).
    [[nodiscard]] double haze() const { return haze_; }
    void setHaze(double value) { haze_ = value; }
    /// The haze of a plane `behind` planes deeper than the camera's zoom
    /// (negative: in front of it).
    [[nodiscard]] static double hazeAt(int behind);
    /// The cell's transition builder, made with the view.
    [[nodiscard]] const std::shared_ptr<CellAnim>& animation() const { return animation_; }
    /// Disposes the builder, then the view.
    void dispose() override;

protected:
    /// The columns, then the haze over the whole frame.
    void render(const rt::RenderContext& ctx) override;

private:
    double show_ = 1;
    double haze_ = 0;
    std::shared_ptr<CellAnim> animation_;
};

}  // namespace korvelo::scene
