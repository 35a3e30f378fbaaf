#pragma once
// A customer's movement events, raised on its CharAI and never bubbling.
// Each carries the navigation row concerned, in `row` and as the record in
// `data`:
//
//   "visiting"       at every route the customer follows, the legs the path
//                    finder starts by itself included      the row followed
//   "visited"        a walk to a container ended           the row reached
//   "left"           right after "visited", when there is
//                    a previous row                        the previous row
//   "enteringStore"  arrival at an entrance, not leaving   the row
//   "exitingStore"   arrival at an entrance, leaving       the row
//
// "visited" and "left" come for every container reached, cabin doors and
// scene waypoints included.

#include <memory>
#include <string>

#include "data/db/datas/LayoutRecords.hpp"
#include "runtime/Events.hpp"

namespace korvelo::floor {

class AIEvents : public rt::Event {
public:
    static constexpr const char* VISITING = "visiting";
    static constexpr const char* VISITED = "visited";
    static constexpr const char* LEFT = "left";
    static constexpr const char* ENTERING_STORE = "enteringStore";
    static constexpr const char* EXITING_STORE = "exitingStore";

    AIEvents(std::string type, std::shared_ptr<db::NavPathData> path, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles, cancelable, rt::Value(path)), row(std::move(path)) {}
    [[nodiscard]] std::shared_ptr<rt::Event> clone() const override { return std::make_shared<AIEvents>(*this); }

    std::shared_ptr<db::NavPathData> row;
};

}  // namespace korvelo::floor
