#pragma once
// A native sprite with two hooks for subclasses: initDisplayList, run once
// the first time the sprite reaches the stage, and stageResized, run on every
// resize of the stage after that (on or off the stage). It can keep a fixed
// width and height instead of measuring and scaling.

#include <cmath>

#include "runtime/display/Shapes.hpp"

namespace korvelo {

class ACSprite : public rt::Sprite {
public:
    explicit ACSprite(bool useDefaulStage = true, bool fixedWidth = false, bool fixedHeight = false);
    ~ACSprite() override;

    [[nodiscard]] bool fixedWidth() const { return _fixedWidth; }
    void setFixedWidth(bool v) { _fixedWidth = v; }
    [[nodiscard]] bool fixedHeight() const { return _fixedHeight; }
    void setFixedHeight(bool v) { _fixedHeight = v; }

    /// The stored size in fixed mode (NaN until written), else the measured one.
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    const bool useDefaulStage;

protected:
    /// Builds the children; runs exactly once.
    virtual void initDisplayList() {}
    /// Runs on each stage resize after the first arrival.
    virtual void stageResized() {}

private:
    void arrive();
    bool _fixedWidth = false;
    bool _fixedHeight = false;
    double _width = NAN;
    double _height = NAN;
    bool arrived_ = false;
    rt::ListenerId arrivalId_ = 0;
    rt::ScopedListener resize_;
};

}  // namespace korvelo
