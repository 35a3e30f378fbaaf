#pragma once
// A callback run on the level clock's period, and the identity it is kept
// under.
//
// Schedules are stored, found and deleted by their callback, so a callback
// needs an identity that two calls of the same code compare equal by:
//
//   ScheduleCallback::of<&CharController::spawnCharacter>()
//       a free or static function: every schedule made with it shares one key
//       (the spawner's opening and endless spawns are deleted together);
//   ScheduleCallback::bind<&CharAI::onIdleTimer>(customer)
//       a member function on one object: one key per object and member, so
//       two customers' timers are two keys. The clock holds the object
//       weakly; a schedule whose object is gone still counts as run, and
//       calls nothing.
//
// A callback takes the schedule's arguments (`const ScheduleArgs&`) or none.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Value.hpp"

namespace korvelo::app {

using ScheduleArgs = std::vector<rt::Value>;

class ScheduleCallback {
public:
    /// A free or static function `void(const ScheduleArgs&)` or `void()`.
    template <auto Fn>
    static ScheduleCallback of() {
        ScheduleCallback c;
        c.tag_ = &Tag<Fn>::id;
        c.invoke_ = [](const std::weak_ptr<void>&, const ScheduleArgs& args) {
            if constexpr (std::is_invocable_v<decltype(Fn), const ScheduleArgs&>) Fn(args);
            else Fn();
        };
        return c;
    }

    /// A member function `void(const ScheduleArgs&)` or `void()` of `object`.
    template <auto Member, class T>
    static ScheduleCallback bind(const std::shared_ptr<T>& object) {
        static_assert(std::is_member_function_pointer_v<decltype(Member)>, "bind takes a member function");
        ScheduleCallback c;
        c.tag_ = &Tag<Member>::id;
        c.object_ = std::shared_ptr<void>(object);
        c.bound_ = true;
        c.invoke_ = [](const std::weak_ptr<void>& weak, const ScheduleArgs& args) {
            auto self = std::static_pointer_cast<T>(weak.lock());
            if (!self) return;
            if constexpr (std::is_invocable_v<decltype(Member), T*, const ScheduleArgs&>) (self.get()->*Member)(args);
            else (self.get()->*Member)();
        };
        return c;
    }

    /// Same code and, for bound members, the same object (also once it is gone).
    [[nodiscard]] bool sameAs(const ScheduleCallback& other) const {
        return tag_ == other.tag_ && bound_ == other.bound_ && !object_.owner_before(other.object_) &&
               !other.object_.owner_before(object_);
    }

    /// The object a bound member runs on (null for free functions and once
    /// the object is gone).
    [[nodiscard]] std::shared_ptr<void> object() const { return object_.lock(); }
    [[nodiscard]] bool bound() const { return bound_; }

    void operator()(const ScheduleArgs& args) const { invoke_(object_, args); }

private:
    template <auto F>
    struct Tag {
        static constexpr char id = 0;
    };
    ScheduleCallback() = default;

    const void* tag_ = nullptr;
    std::weak_ptr<void> object_;
    bool bound_ = false;
    void (*invoke_)(const std::weak_ptr<void>&, const ScheduleArgs&) = nullptr;
};

/// One schedule of the level clock. Counts are clock ticks (500 ms each).
struct Schedule {
    /// A label only: the clock never looks schedules up by it.
    std::string name;
    /// The period in ms of clock time (NaN: never due).
    double time = 0;
    ScheduleCallback callback;
    /// The arguments; "{time}", "{count}" and "{elapsed}" are replaced in a
    /// copy at each run and stay here as written.
    ScheduleArgs params;
    /// Runs left: a whole number, or infinity for an endless schedule.
    double loop = 1;
    /// The tick count when it was created.
    int startCount = 0;
    /// The tick count of its last run; at first its creation count.
    int lastCount = 0;

    /// The object the callback is invoked on, or null.
    [[nodiscard]] std::shared_ptr<void> thisArg() const { return callback.object(); }
};

}  // namespace korvelo::app
