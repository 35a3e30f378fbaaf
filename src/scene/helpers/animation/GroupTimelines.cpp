/*
 * Builds the timelines of group transitions and keeps track of them until they complete or are
 * stopped. A build registers one timeline per bit before asking for its children, then either
 * returns that timeline or nests it in a combined one. The registry tables own the group
 * timelines, while combined timelines are only watched through weak references, so the caller must
 * hold what build returns. Completion handlers reach both the timeline and this object weakly, so
 * neither is kept alive by a handler. Stopping detaches the handlers first, which means a stopped
 * timeline never sets a complete state.
 */
#include "scene/helpers/animation/GroupTimelines.hpp"

#include <algorithm>
#include <bit>

namespace korvelo::scene {

namespace {

void detachHandlers(rt::Timeline& timeline) {
    timeline.setOnStart(nullptr);
    timeline.setOnUpdate(nullptr);
    timeline.setOnComplete(nullptr);
    timeline.setOnReverseComplete(nullptr);
}

std::shared_ptr<rt::Timeline> pausedTimeline(std::string name) {
    return rt::Timeline::create({.paused = true, .autoRemoveChildren = true, .name = std::move(name)});
}

// Each bit has its own key made from its value, not its position: bit 4 gives "$group4".
std::string keyOf(unsigned bit) { return "$group" + std::to_string(bit); }

}  // namespace

GroupTimelines::GroupTimelines(std::string kind, Combine combine, PlacingOf placing)
    : kind_(std::move(kind)), combine_(combine), placing_(placing), state_(AnimTiming::TRANSITION_NONE) {}

AnimTiming GroupTimelines::defaultTiming(bool in) { return AnimTiming().groupReverse(in); }

void GroupTimelines::stopTimeline(const std::shared_ptr<rt::Timeline>& timeline) {
    if (!timeline) return;
    detachHandlers(*timeline);
    timeline->kill();
}

void GroupTimelines::startChild(const std::shared_ptr<rt::Timeline>& child, const std::string& label) {
    // The label is placed at the current duration, so the child must already hold all its content
    // when it arrives here.
    child->addLabel(label, child->duration());
    start(*child);
}

void GroupTimelines::start(rt::Timeline& line) {
    if (line.duration() > 0)
        line.restart();
    else
        line.play();
}

std::shared_ptr<rt::Timeline> GroupTimelines::registered(bool in, unsigned bit) const {
    const Table& t = tables_[in ? 0 : 1];
    auto it = t.find(keyOf(bit));
    return it == t.end() ? nullptr : it->second;
}

void GroupTimelines::unregister(bool in, const std::string& key, const rt::Timeline* timeline) {
    Table& t = table(in);
    auto it = t.find(key);
    // The pointer serves only as an identity check. A null one, from a timeline that is already
    // gone, matches no entry and removes nothing.
    if (it != t.end() && it->second.get() == timeline) t.erase(it);
}

void GroupTimelines::finishOnComplete(const std::shared_ptr<rt::Timeline>& timeline, bool in, const std::string& key) {
    std::weak_ptr<GroupTimelines> self = weak_from_this();
    std::weak_ptr<rt::Timeline> weak = timeline;
    timeline->setOnComplete([self, weak, in, key] {
        auto line = weak.lock();
        auto groups = self.lock();
        if (line) detachHandlers(*line);
        if (!groups) return;
        groups->state_ = in ? AnimTiming::IN_COMPLETE : AnimTiming::OUT_COMPLETE;
        // An empty key marks a combined timeline, which has no table entry; its groups remove
        // their own entries as they complete.
        if (!key.empty()) groups->unregister(in, key, line.get());
        std::erase_if(groups->combined_, [&](const auto& c) { return c.expired() || c.lock() == line; });
    });
}

std::shared_ptr<rt::Timeline> GroupTimelines::build(bool in, unsigned group, const std::optional<AnimTiming>& given,
                                                    bool kill, bool skipExist, const Collect& collect) {
    const AnimTiming timing = given ? *given : defaultTiming(in);
    // Bits are gathered from the lowest up, and the loop ends when shifting the top bit out leaves
    // 0. A mask of 10 gives 2, 8. A set _groupReverse keeps that order and a cleared one turns it
    // into 8, 2.
    std::vector<unsigned> bits;
    for (unsigned bit = 1; bit != 0; bit <<= 1)
        if (group & bit) bits.push_back(bit);
    if (!timing._groupReverse) std::reverse(bits.begin(), bits.end());
    if (bits.empty()) return nullptr;

    const std::string name = kind_ + (in ? "-transitionIn" : "-transitionOut");
    const bool single = std::has_single_bit(group);
    auto combined = single ? nullptr : pausedTimeline(name);
    Table& registry = table(in);
    std::weak_ptr<GroupTimelines> self = weak_from_this();

    for (unsigned bit : bits) {
        const std::string key = keyOf(bit);
        auto it = registry.find(key);
        // With skipExist, a bit that has no registered timeline is passed over, so only bits
        // already in the table are built anew.
        if (skipExist && it == registry.end()) continue;
        if (kill && it != registry.end()) {
            stopTimeline(it->second);
            registry.erase(it);
        }
        auto line = pausedTimeline(name + "-subGroup:" + key);
        // Registered before collect runs, so registered() and the stop methods can already find
        // this timeline while its children are being built.
        registry[key] = line;
        std::weak_ptr<rt::Timeline> weak = line;
        // This handler only tidies up the entry and leaves the state alone, because inside a
        // combined timeline the other groups may still have to run. For a single bit,
        // finishOnComplete replaces it below.
        line->setOnComplete([self, weak, in, key] {
            auto l = weak.lock();
            if (l) detachHandlers(*l);
            if (auto groups = self.lock()) groups->unregister(in, key, l.get());
        });

        auto children = collect(bit, timing);
        const Placing placing = placing_(timing);
        if (placing.reverse) std::reverse(children.begin(), children.end());
        if (!children.empty())
            line->appendMultiple(children, 0, AnimTiming::align(placing.align), placing.stagger);
        state_ = in ? AnimTiming::IN_PROGRESS : AnimTiming::OUT_PROGRESS;

        if (line->children().empty()) {
            stopTimeline(line);
            unregister(in, key, line.get());
            continue;
        }
        if (single) {
            // The timeline is returned still paused; the caller sets it going, for example with
            // startChild.
            finishOnComplete(line, in, key);
            return line;
        }
        // Each group was created paused and has to be released to run inside its parent. The
        // combined timeline itself stays paused, so nothing moves yet. Groups of 2 and 3 seconds
        // take 5 seconds in Serial and 3 in Together.
        line->play();
        if (combine_ == Combine::Together)
            combined->insert(line, 0);
        else
            combined->append(line);
    }
    // A single-bit build that found nothing also ends here with combined null, which stopTimeline
    // accepts.
    if (!combined || combined->children().empty()) {
        stopTimeline(combined);
        return nullptr;
    }
    finishOnComplete(combined, in, {});
    // Abandoned builds never complete, so their expired references are dropped here to keep the
    // list from growing.
    std::erase_if(combined_, [](const auto& c) { return c.expired(); });
    combined_.push_back(combined);
    return combined;
}

void GroupTimelines::stopGroup(unsigned group, bool in, bool out) {
    for (unsigned bit = 1; bit != 0; bit <<= 1) {
        if (!(group & bit)) continue;
        for (bool direction : {true, false}) {
            if (direction ? !in : !out) continue;
            Table& t = table(direction);
            auto it = t.find(keyOf(bit));
            if (it == t.end()) continue;
            // The entry leaves the table before the timeline is stopped, and the local pointer
            // keeps the timeline alive until the kill is done.
            auto line = std::move(it->second);
            t.erase(it);
            stopTimeline(line);
        }
    }
}

void GroupTimelines::stopAll() {
    for (auto& t : tables_) {
        // Each table is moved out and emptied before anything is killed, so the loop does not walk
        // a table that could change under it. The state is left as it was.
        Table lines = std::move(t);
        t.clear();
        for (auto& [key, line] : lines) stopTimeline(line);
    }
    auto lines = std::move(combined_);
    combined_.clear();
    for (auto& c : lines) stopTimeline(c.lock());
}

}  // namespace korvelo::scene
