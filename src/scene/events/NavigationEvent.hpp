#pragma once
// The notices of a character's navigator: a step ended ("onNavigated", with
// the step in `action`), the character went through a waypoint into
// another scene ("onTeleported"), the last destination of its route was
// reached ("onCompleted"). `navPath` is a row for the navigator's own
// subclasses to fill; the framework leaves it empty.

#include <memory>
#include <string>

#include "data/db/datas/LayoutRecords.hpp"
#include "runtime/Events.hpp"

namespace korvelo::scene {

class NavigationEvent : public rt::Event {
public:
    static constexpr const char* ON_NAVIGATED = "onNavigated";
    static constexpr const char* ON_TELEPORTED = "onTeleported";
    static constexpr const char* ON_COMPLETED = "onCompleted";

    static constexpr const char* WALKED = "walked";
    static constexpr const char* CELL_SWAPPED = "cellSwapped";
    static constexpr const char* COLUMN_SWAPPED = "columnSwapped";

    explicit NavigationEvent(std::string type, std::string stepAction = {},
                             std::shared_ptr<db::NavPathData> row = nullptr)
        : rt::Event(std::move(type)), action(std::move(stepAction)), navPath(std::move(row)) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override {
        return std::make_shared<NavigationEvent>(*this);
    }

    std::string action;
    std::shared_ptr<db::NavPathData> navPath;
};

}  // namespace korvelo::scene
