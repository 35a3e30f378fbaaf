#pragma once
// The sprite base of the scene's views and of the scene backdrop.
//
// `initDisplayList` runs once, the first time the sprite reaches the stage;
// leaving and re-entering the stage does not run it again. With fixedWidth
// (fixedHeight) set, the width (height) reads a stored value, writing it only
// stores it (nothing is scaled), and the reported bounds take the stored
// size in place of the measured one.

#include "runtime/display/Shapes.hpp"

namespace korvelo::scene {

class AbstractSprite : public rt::Sprite {
public:
    explicit AbstractSprite(bool fixedWidth = false, bool fixedHeight = false);
    ~AbstractSprite() override;

    [[nodiscard]] bool fixedWidth() const { return fixedWidth_; }
    void setFixedWidth(bool v) { fixedWidth_ = v; }
    [[nodiscard]] bool fixedHeight() const { return fixedHeight_; }
    void setFixedHeight(bool v) { fixedHeight_ = v; }

    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    [[nodiscard]] rt::Rectangle getBounds(const rt::DisplayObject* targetSpace) const override;

    /// True once initDisplayList has run.
    [[nodiscard]] bool initialised() const { return initialised_; }

protected:
    /// Builds the sprite's children; runs exactly once.
    virtual void initDisplayList() {}
    /// The bounds as measured, before the fixed sizes replace them.
    [[nodiscard]] virtual rt::Rectangle measureBounds(const rt::DisplayObject* targetSpace) const;

private:
    void arrive();

    bool fixedWidth_ = false;
    bool fixedHeight_ = false;
    double width_ = 0;
    double height_ = 0;
    bool initialised_ = false;
    rt::ListenerId arrival_ = 0;
};

}  // namespace korvelo::scene
