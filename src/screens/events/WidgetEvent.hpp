#pragma once
// The tap event of the layout widgets: raised on the widget with bubbling
// on, so that it travels through the layer, column and cell views up to the
// scene view, which decides what the tap asks for. The type names the
// control, `action` what is asked for, `ui` the widget that raised it (the
// level view reads the cabin sign's parameters through it) and `item` the
// picture that was tapped. The references live only as long as the event.

#include <memory>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/display/DisplayObject.hpp"

namespace korvelo::scene {
class ContainerView;
}

namespace korvelo::screens {

class WidgetEvent : public rt::Event {
public:
    static constexpr const char* SETTINGS_CLICK = "settingsClick";
    static constexpr const char* HELP_CLICK = "helpClick";
    static constexpr const char* STATISTICS_CLICK = "statisticsClick";
    static constexpr const char* FACEBOOK_CLICK = "facebookClick";
    static constexpr const char* PLAY_CLICK = "playClick";
    static constexpr const char* CABIN_CLICK = "cabinClick";
    static constexpr const char* EXIT_CLICK = "exitClick";

    static constexpr const char* SETTINGS = "settings";
    static constexpr const char* HELP = "help";
    static constexpr const char* STATISTICS = "statistics";
    static constexpr const char* FACEBOOK = "facebook";
    static constexpr const char* PLAY = "play";
    static constexpr const char* CABIN_AREA = "cabinArea";
    static constexpr const char* LEVEL_AREA = "levelArea";

    WidgetEvent(std::string type, std::string chosen, std::shared_ptr<scene::ContainerView> widget,
                std::shared_ptr<rt::DisplayObject> tapped)
        : rt::Event(std::move(type), true), action(std::move(chosen)), ui(std::move(widget)), item(std::move(tapped)) {}

    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<WidgetEvent>(type(), action, ui, item);
    }

    std::string action;
    std::shared_ptr<scene::ContainerView> ui;
    std::shared_ptr<rt::DisplayObject> item;
};

}  // namespace korvelo::screens
