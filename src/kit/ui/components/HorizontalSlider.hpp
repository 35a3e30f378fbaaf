#pragma once
// A horizontal value control over three clips of one slider clip: a track, a
// knob and a fill. The value changes by dragging the knob, clicking the
// track, the mouse wheel while the pointer is over the slider, an optional
// text field, or a write of `value`. The knob stands at the value's place
// along the track (less the insets) and the fill shows up to the knob
// through a mask. Changes go out as SliderEvents from the slider itself.

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "kit/events/SliderEvent.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "kit/ui/shapes/Rect.hpp"
#include "runtime/display/DisplayObject.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

class HorizontalSlider : public rt::EventDispatcher {
public:
    static std::shared_ptr<HorizontalSlider> create(const std::shared_ptr<rt::DisplayObject>& track,
                                                    const std::shared_ptr<rt::DisplayObject>& knob,
                                                    const std::shared_ptr<rt::DisplayObject>& fill, double minimum,
                                                    double maximum, double snapInterval = 0,
                                                    const std::shared_ptr<rt::TextField>& textField = nullptr);
    ~HorizontalSlider() override;

    [[nodiscard]] double value() const { return _value; }
    void setValue(double v) { doSetValue(v, std::string(), std::string()); }
    [[nodiscard]] double minimum() const { return _minimum; }
    void setMinimum(double v);
    [[nodiscard]] double maximum() const { return _maximum; }
    void setMaximum(double v);
    void setDynamicMin(double v = -std::numeric_limits<double>::infinity());
    void setDynamicMax(double v = std::numeric_limits<double>::infinity());
    [[nodiscard]] double snapInterval() const { return _snapInterval; }
    void setSnapInterval(double v) { _snapInterval = v; }
    [[nodiscard]] double offsetLeft() const { return _offsetLeft; }
    void setOffsetLeft(double v);
    [[nodiscard]] double offSetRight() const { return _offSetRight; }
    void setOffSetRight(double v);
    [[nodiscard]] bool enabled() const { return _enabled; }
    void setEnabled(bool v) { _enabled = v; }
    [[nodiscard]] const std::shared_ptr<AbstractButton>& knobButton() const { return knobButton_; }
    [[nodiscard]] const std::shared_ptr<Rect>& fillMask() const { return fillMask_; }

    void dispose();

protected:
    HorizontalSlider() = default;
    /// The one path by which the value changes. `kind` and `target` absent
    /// mean "none"; only "MOUSE" snaps, only a present target rewrites the
    /// text field.
    void doSetValue(double v, std::optional<std::string> kind = std::nullopt,
                    std::optional<std::string> target = std::nullopt);
    void positionThumb();
    void calculateValue(double x, const std::string& kind, const std::string& target);
    void configUI();
    static int getPrecision(double v);

private:
    void onStage();
    void offStage();
    void drawFillMask();
    void send(const char* type);

    std::shared_ptr<rt::DisplayObject> _sliderTrack, _sliderKnob, _sliderFill;
    std::shared_ptr<rt::TextField> _textField;
    std::shared_ptr<AbstractButton> knobButton_;
    std::shared_ptr<Rect> fillMask_;
    double _minimum = 0, _maximum = 0, _value = 0, _snapInterval = 0;
    double _dynamicMin = -std::numeric_limits<double>::infinity();
    double _dynamicMax = std::numeric_limits<double>::infinity();
    double _offsetLeft = 0, _offSetRight = 0;
    bool _enabled = true;
    bool _mouseOver = false;

    rt::ScopedListener trackAdded_, trackRemoved_, stageWheel_, stageMove_, stageUp_;
    rt::ScopedListener knobPress_, trackClick_, parentOver_, parentOut_, textChange_;
};

}  // namespace korvelo
