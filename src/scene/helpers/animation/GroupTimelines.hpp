#pragma once
// What the scene, cell and column builders share: the animation state, the
// two tables of running group timelines (in and out, keyed "$group" and the
// bit, at most one per bit and direction), and the build of a mask.
//
// A build takes the bits of the mask in the timing's group order. For each
// bit it stops the registered timeline of that bit (kill on), registers a
// new paused group timeline, asks the builder for the children to wait for
// (the builder starts the others on their own) and places them with the
// level's reverse, align and stagger; the state becomes the direction's
// in-progress state. A single-bit mask returns that group timeline itself;
// several bits go into one combined timeline, one after another (Serial) or
// all from 0 (Together). Group timelines that hold nothing are dropped, and
// a build that holds nothing returns null; one whose children have no
// length (layers shown or hidden at once) is kept, so they act at its place
// in the caller's timeline. The returned timeline's completion
// sets the direction's complete state.
//
// A group timeline's completion removes its table entry only while the
// entry still names it, so a timeline replaced with kill off never removes
// or stops the one that replaced it.
//
// Stopping a timeline detaches its handlers and kills it: its children stop
// where they stand (their targets keep those values) and it is let go.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/AnimTiming.hpp"

namespace korvelo::scene {

class GroupTimelines : public std::enable_shared_from_this<GroupTimelines> {
public:
    enum class Combine { Serial, Together };
    /// The placing settings of the builder's level.
    struct Placing {
        double stagger;
        std::string align;
        bool reverse;
    };
    using PlacingOf = Placing (*)(const AnimTiming& timing);
    /// Builds the children of one bit and returns those to wait for, in
    /// model order.
    using Collect = std::function<std::vector<std::shared_ptr<rt::Animation>>(unsigned bit, const AnimTiming& timing)>;

    /// `kind` names the timelines ("scene" gives "scene-transitionIn", ...).
    GroupTimelines(std::string kind, Combine combine, PlacingOf placing);

    std::shared_ptr<rt::Timeline> build(bool in, unsigned group, const std::optional<AnimTiming>& timing, bool kill,
                                        bool skipExist, const Collect& collect);

    [[nodiscard]] const std::string& state() const { return state_; }
    void setState(std::string state) { state_ = std::move(state); }

    /// The registered timeline of a direction and bit, or null.
    [[nodiscard]] std::shared_ptr<rt::Timeline> registered(bool in, unsigned bit) const;
    /// Stops and removes the registered timelines of the bits of `group`.
    void stopGroup(unsigned group, bool in, bool out);
    /// Stops every registered timeline and every combined timeline still
    /// running.
    void stopAll();

    /// The default timing of a direction: in takes the bits from the lowest
    /// up, out from the highest down.
    [[nodiscard]] static AnimTiming defaultTiming(bool in);
    static void stopTimeline(const std::shared_ptr<rt::Timeline>& timeline);
    /// A child builder's timeline taken by its parent: labelled at its end
    /// and started from its beginning.
    static void startChild(const std::shared_ptr<rt::Timeline>& child, const std::string& label);
    /// Sets a built timeline going from its beginning, to run where it is
    /// placed. One without length (layers shown or hidden at once) is only
    /// unpaused: started, it would be at its end at once, before the
    /// timeline it is placed in reaches it.
    static void start(rt::Timeline& line);

private:
    using Table = std::map<std::string, std::shared_ptr<rt::Timeline>>;
    Table& table(bool in) { return tables_[in ? 0 : 1]; }
    void unregister(bool in, const std::string& key, const rt::Timeline* timeline);
    void finishOnComplete(const std::shared_ptr<rt::Timeline>& timeline, bool in, const std::string& key);

    std::string kind_;
    Combine combine_;
    PlacingOf placing_;
    std::string state_;
    std::array<Table, 2> tables_;
    std::vector<std::weak_ptr<rt::Timeline>> combined_;
};

}  // namespace korvelo::scene
