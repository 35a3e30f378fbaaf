#pragma once
// The wrapper the scene view puts around each cell view, so that the camera
// can shift whole planes sideways. Its x and y are whole numbers: a value
// that differs from the stored one is rounded to the nearest whole number,
// halves towards positive infinity (10.5 gives 11, -2.5 gives -2). `show`
// makes it visible exactly while above 0. Tweens of "x", "y" and "show" go
// through these setters.

#include <memory>

#include "runtime/display/Shapes.hpp"

namespace korvelo::scene {

class BaseView;

class ParallaxSprite : public rt::Sprite {
public:
    /// A wrapper holding `view` as its only child.
    static std::shared_ptr<ParallaxSprite> create(std::shared_ptr<BaseView> view);

    [[nodiscard]] const std::shared_ptr<BaseView>& view() const { return view_; }
    [[nodiscard]] double x() const { return x_; }
    [[nodiscard]] double y() const { return y_; }
    void setX(double value);
    void setY(double value);
    [[nodiscard]] double show() const { return show_; }
    void setShow(double value);

    /// Leaves its parent, lets go of the view without releasing it (the
    /// cell model releases its own view), and releases itself.
    void dispose() override;

private:
    explicit ParallaxSprite(std::shared_ptr<BaseView> view);

    std::shared_ptr<BaseView> view_;
    double x_ = 0, y_ = 0;
    double show_ = 1;
};

}  // namespace korvelo::scene
