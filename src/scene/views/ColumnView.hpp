#pragma once
// The view of a column: its layer views in the components ("component"
// layers), the contents ("content" layers) or directly (any other type). It
// is always `maxWidth` (1110 units) wide as far as its own placement is
// concerned, whatever it holds or its record says; its bounds as its parent
// measures them stay those of its children.

#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

class BaseColumn;
class ColumnAnim;

class ColumnView : public BaseView {
public:
    ColumnView(Key key, const std::shared_ptr<BaseColumn>& model, std::shared_ptr<PhiLayout> coordinate);

    [[nodiscard]] std::shared_ptr<BaseColumn> model() const;
    /// The stored width (the grid's maxWidth at first).
    [[nodiscard]] double width() const override { return width_; }
    /// Stores a new width; nothing is scaled.
    void setWidth(double w) override { width_ = w; }
    /// The column's transition builder, made with the view.
    [[nodiscard]] const std::shared_ptr<ColumnAnim>& animation() const { return animation_; }
    /// Disposes the builder, then the view.
    void dispose() override;

private:
    double width_;
    std::shared_ptr<ColumnAnim> animation_;
};

}  // namespace korvelo::scene
