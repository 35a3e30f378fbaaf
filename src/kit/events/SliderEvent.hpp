/*
 * Reports a slider's state at the moment of sending. The value is a plain copy, while the knob and
 * the track are shared pointers to live objects, so their positions may have moved on by the time
 * a listener reads them.
 */
#pragma once
// Changes of a slider: "onUpdate", "onPress", "onRelease" (and the two it
// never sends, "onEnabled" and "onDisabled").

#include <memory>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace korvelo {

class SliderEvent : public rt::Event {
public:
    static constexpr const char* ON_UPDATE = "onUpdate";
    static constexpr const char* ON_PRESS = "onPress";
    static constexpr const char* ON_RELEASE = "onRelease";
    static constexpr const char* ON_ENABLED = "onEnabled";
    static constexpr const char* ON_DISABLED = "onDisabled";

    SliderEvent(std::string type, double percentDone, double value, std::shared_ptr<rt::DisplayObject> knob,
                std::shared_ptr<rt::DisplayObject> trackClip, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable),
          percent(percentDone),
          currentValue(value),
          slider(std::move(knob)),
          track(std::move(trackClip)) {}
    // Copies the numbers and shares the same two display objects.
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<SliderEvent>(*this); }
    [[nodiscard]] std::string toString() const;

    /// Always 0: no listener reads it.
    double percent;
    double currentValue;
    // Holds the knob passed to the constructor, not the slider component itself; it can be null,
    // which toString prints as "null".
    std::shared_ptr<rt::DisplayObject> slider;
    std::shared_ptr<rt::DisplayObject> track;
};

}  // namespace korvelo
