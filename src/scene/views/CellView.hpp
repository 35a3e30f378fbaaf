#pragma once
// The view of a cell (one depth plane): its column views as direct
// children. `show` is a number the camera tweens: the cell is visible
// exactly while it is above 0 (tween property "show").

#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

class BaseCell;
class CellAnim;

class CellView : public BaseView {
public:
    CellView(Key key, const std::shared_ptr<BaseCell>& model, std::shared_ptr<PhiLayout> coordinate);

    [[nodiscard]] std::shared_ptr<BaseCell> model() const;
    [[nodiscard]] double show() const { return show_; }
    void setShow(double value);
    /// The cell's transition builder, made with the view.
    [[nodiscard]] const std::shared_ptr<CellAnim>& animation() const { return animation_; }
    /// Disposes the builder, then the view.
    void dispose() override;

private:
    double show_ = 1;
    std::shared_ptr<CellAnim> animation_;
};

}  // namespace korvelo::scene
