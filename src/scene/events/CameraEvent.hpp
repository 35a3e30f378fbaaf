#pragma once
// The events of a scene's camera. They carry nothing: listeners read `zoom`
// and `columnIndex` from the camera.
//   ZOOM_CHANGED    a zoom has ended (or was brought to its end by the next)
//   COLUMN_CHANGED  a column slide starts, the new index already stored
//   PAN_CHANGED     declared; the camera never raises it

#include "runtime/Events.hpp"

namespace korvelo::scene {

class CameraEvent : public rt::Event {
public:
    static constexpr const char* ZOOM_CHANGED = "zoomChanged";
    static constexpr const char* COLUMN_CHANGED = "columnChanged";
    static constexpr const char* PAN_CHANGED = "panChanged";

    explicit CameraEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : rt::Event(std::move(type), bubbles, cancelable) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<CameraEvent>(*this); }
};

}  // namespace korvelo::scene
