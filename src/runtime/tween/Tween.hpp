#pragma once
// The tween and timeline engine.
//
// Everything that moves over time is an Animation: a property tween, a
// delayed call, or a timeline of other animations. Top-level animations run
// on the engine's clock, which is rt::now() read in the frame loop's Tweens
// phase; animations inside a timeline run on the timeline's own time.
//
// Timing. An animation has a local time from 0 to its duration. It maps its
// parent's time to its local time through an anchor (the parent time at
// which it stood at a known local time), its direction and its time scale;
// pausing, reversing, seeking and changing the time scale move the anchor, so
// every change continues from where the animation stands. A delay is a stretch
// of negative local time before 0.
//
// Handlers (start, update, complete, reverse-complete) may be replaced at any
// time. A handler may kill its own animation or its timeline, start others or
// destroy its target: the engine keeps what it is working on alive until the
// step is over, and a tween whose target is gone is dropped silently.
//
// Ownership. The engine holds top-level animations while they run or wait
// (paused ones included) and lets go of them once they have finished; a
// timeline holds its children. Callers keep the returned shared_ptr for as
// long as they want to control an animation; a finished animation that is
// played again rejoins the engine.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Value.hpp"
#include "runtime/tween/Ease.hpp"
#include "runtime/tween/TweenProperties.hpp"

namespace rt {

class Timeline;
class Tween;
class TweenEngine;

using TweenHandler = std::function<void()>;

class Animation : public std::enable_shared_from_this<Animation> {
public:
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    virtual ~Animation();

    /// Plays forward from where it stands.
    void play();
    /// Plays backward from where it stands towards 0.
    void reverse();
    /// Holds it where it stands.
    void pause();
    /// Unpauses in the current direction.
    void resume();
    /// Jumps to 0 (without handlers) and plays forward; with includeDelay the
    /// delay is waited again.
    void restart(bool includeDelay = false);
    /// Jumps to a local time; handlers of what is passed run only when asked.
    void seek(double seconds, bool runHandlers = false);
    /// Jumps to the end, with or without the handlers of everything it passes
    /// (a timeline's children included).
    void complete(bool runHandlers = true);
    /// Stops for good: no completion, values stay where they are.
    void kill();

    /// Local time of the last step, 0..duration.
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] virtual double duration() const = 0;
    /// Fraction done, 0..1.
    [[nodiscard]] double progress() const;
    [[nodiscard]] double delay() const { return delay_; }
    [[nodiscard]] double timeScale() const { return timeScale_; }
    /// Changes the speed, continuing from where it stands.
    void setTimeScale(double scale);
    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] bool reversed() const { return reversed_; }
    [[nodiscard]] bool killed() const { return killed_; }
    /// Running now: started, not at its end, neither it nor a timeline above it
    /// held, and not killed.
    [[nodiscard]] bool isActive() const;
    /// The timeline that holds it, or null at top level.
    [[nodiscard]] Timeline* timeline() const { return parent_; }

    void setOnStart(TweenHandler handler) { setHandler(onStart_, std::move(handler)); }
    void setOnUpdate(TweenHandler handler) { setHandler(onUpdate_, std::move(handler)); }
    void setOnComplete(TweenHandler handler) { setHandler(onComplete_, std::move(handler)); }
    void setOnReverseComplete(TweenHandler handler) { setHandler(onReverseComplete_, std::move(handler)); }

protected:
    using HandlerSlot = std::shared_ptr<TweenHandler>;
    Animation(double delay, bool paused);

    /// Renders the animation at a raw local time (may be below 0 or above the
    /// duration). `suppress` keeps handlers from running.
    virtual void render(double raw, bool suppress) = 0;
    /// Extra work of kill().
    virtual void onKill() {}

    /// Runs a handler; false when the animation was killed meanwhile.
    bool fire(const HandlerSlot& slot) { return slot ? fireNow(slot) : !killed_; }
    bool fireNow(const HandlerSlot& slot);
    static void setHandler(HandlerSlot& slot, TweenHandler handler);

    /// Time on the parent's clock now (the engine clock at top level).
    [[nodiscard]] double parentNow() const;
    [[nodiscard]] double localAt(double parentTime) const;
    /// Local time now, clamped to the duration (and to 0 once started).
    [[nodiscard]] double currentLocal() const;
    /// Moves the anchor so that the local time now is `local`.
    void anchorAt(double local);
    [[nodiscard]] bool frozen() const { return paused_ || held_; }
    /// Where it begins and ends on the parent's clock.
    [[nodiscard]] double beginInParent() const;
    [[nodiscard]] double endInParent() const;
    /// Done in its direction: forward at its end, backward at 0.
    [[nodiscard]] bool finished() const;
    /// Rejoins the engine when it is a finished top-level animation.
    void attach();
    /// Leaves the engine once a control call has finished it.
    void settle();
    void touchParent();

    HandlerSlot onStart_, onUpdate_, onComplete_, onReverseComplete_;
    double delay_ = 0;
    double timeScale_ = 1;
    double anchorParent_ = 0;
    double anchorLocal_ = 0;
    double time_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool held_ = false;
    bool reversed_ = false;
    bool killed_ = false;
    bool inRoot_ = false;
    std::size_t rootSlot_ = 0;
    Timeline* parent_ = nullptr;

private:
    friend class Timeline;
    friend class TweenEngine;
    friend class Tween;
};

enum class Overwrite : std::uint8_t {
    /// Properties stay with every tween that names them.
    None,
    /// When a tween starts, it takes its properties away from the running
    /// tweens of the same target; a tween left with none is killed.
    Auto,
};

struct TweenOptions {
    double delay = 0;
    Ease ease = Ease::quadOut();
    /// Start values applied when the tween is made rather than when it
    /// starts. Defaults: off for to(), on for fromTo().
    std::optional<bool> immediateRender;
    bool paused = false;
    Overwrite overwrite = Overwrite::Auto;
    /// Properties rounded to whole numbers at every step (halves away from 0).
    std::vector<std::string> round;
    TweenHandler onStart, onUpdate, onComplete, onReverseComplete;
};

class TweenPlugin;

/// What a plugin sees of its tween while it starts.
class TweenPluginContext {
public:
    [[nodiscard]] const TweenTarget& target() const;
    /// A property of the target as the registry knows it.
    [[nodiscard]] BoundProperty property(std::string_view name) const;
    /// Removes a plain property from the tween and returns its end value
    /// (relative values resolved against the current value); none when the
    /// tween does not animate it.
    std::optional<double> takeOver(std::string_view name);
    /// Declares a property as taken by the plugin: tweens that start later
    /// take it away (auto overwrite), kill and rounding requests for it reach
    /// the plugin.
    void declare(std::string_view name);

private:
    friend class Tween;
    TweenPluginContext(Tween& tween, std::size_t slot) : tween_(tween), slot_(slot) {}
    Tween& tween_;
    std::size_t slot_;
};

/// A custom tween property. The engine makes one handler object per tween
/// that names the property, when the tween starts, and runs it after the
/// tween's plain properties at every step; the plugins of one tween run in
/// order of priority, highest first, equal ones in the order of the vars.
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    /// Where it runs among the tween's plugins (0 by default); one that
    /// corrects what the others set declares a lower priority.
    [[nodiscard]] virtual int priority() const { return 0; }
    /// Reads the property's value; false declines the property.
    virtual bool init(TweenPluginContext& context, const Value& value) = 0;
    /// One step at the tween's eased ratio.
    virtual void update(double ratio) = 0;
    /// The engine removes these declared properties from the tween.
    virtual void killProps(std::span<const std::string> names) { (void)names; }
    /// The tween asks for these declared properties to be rounded.
    virtual void roundProps(std::span<const std::string> names) { (void)names; }
};

using TweenPluginFactory = std::function<std::unique_ptr<TweenPlugin>()>;

/// A property tween (or, without a target, a delayed call).
class Tween final : public Animation {
public:
    /// Tweens the named properties of a target to the given values. A value
    /// is a number, a bool, a text "+=n" or "-=n" relative to the start, or,
    /// for a registered plugin name, whatever the plugin reads.
    static std::shared_ptr<Tween> to(const TweenTarget& target, double seconds, const Object& vars,
                                     TweenOptions options = {});
    /// The same from given start values.
    static std::shared_ptr<Tween> fromTo(const TweenTarget& target, double seconds, const Object& fromVars,
                                         const Object& toVars, TweenOptions options = {});
    /// Calls `fn` after `seconds` of the engine's clock; held by pauseAll,
    /// unlike rt::delay.
    static std::shared_ptr<Tween> delayedCall(double seconds, TweenHandler fn);

    /// Kills every tween of the target, or takes only the named properties away
    /// from them (a tween left with nothing is killed). No completion runs.
    static void killTweensOf(const TweenTarget& target, std::span<const std::string> properties = {});
    static void killTweensOf(const TweenTarget& target, std::initializer_list<std::string> properties) {
        std::vector<std::string> v(properties);
        killTweensOf(target, std::span<const std::string>(v));
    }
    /// Holds every top-level animation that runs now (tweens, timelines,
    /// delayed calls); those made or played later run.
    static void pauseAll();
    /// Releases what pauseAll held.
    static void resumeAll();
    /// Kills every top-level animation, delayed calls included.
    static void killAll();

    /// Registers a custom property; registering a name again replaces it.
    static void registerPlugin(std::string name, TweenPluginFactory factory);

    [[nodiscard]] double duration() const override { return duration_; }
    /// Changes the total duration keeping the fraction done.
    void setDuration(double seconds);
    [[nodiscard]] const TweenTarget& target() const { return target_; }
    /// Names of the properties it still animates (plain, then plugins).
    [[nodiscard]] std::vector<std::string> properties() const;

    ~Tween() override;

    struct Private;
    Tween(Private, double seconds, const TweenOptions& options);

protected:
    void render(double raw, bool suppress) override;
    void onKill() override;

private:
    friend class TweenPluginContext;
    friend class TweenEngine;
    struct Prop {
        BoundProperty property;
        std::string name;
        double start = 0;
        double change = 0;
        double from = 0;
        double to = 0;
        bool hasFrom = false;
        bool relative = false;
        bool round = false;
    };
    struct PluginSlot {
        std::string name;
        Value value;
        TweenPluginFactory factory;
        std::unique_ptr<TweenPlugin> plugin;
        std::vector<std::string> declared;
    };

    static std::shared_ptr<Tween> make(const TweenTarget& target, double seconds, const Object* fromVars,
                                       const Object& toVars, TweenOptions options, bool defaultImmediate);
    void initialise();
    void apply(double progress);
    void overwriteOthers();
    /// Removes properties; kills the tween when something went and nothing is left.
    void removeProperties(std::span<const std::string> names);
    [[nodiscard]] bool empty() const { return props_.empty() && plugins_.empty(); }
    [[nodiscard]] bool gone();

    TweenTarget target_;
    double duration_ = 0;
    Ease ease_;
    Overwrite overwrite_ = Overwrite::Auto;
    std::vector<Prop> props_;
    std::vector<PluginSlot> plugins_;
    std::vector<std::string> round_;
    bool initialised_ = false;
    bool indexed_ = false;
};

enum class Align : std::uint8_t {
    /// Items start together, each next one `stagger` after the one before,
    /// ignoring their own delays.
    Start,
    /// Items play one after another with `stagger` between them.
    Sequence,
};

struct TimelineOptions {
    bool paused = false;
    /// Children are dropped as they finish.
    bool autoRemoveChildren = false;
    /// A diagnostic name.
    std::string name;
    TweenHandler onStart, onUpdate, onComplete, onReverseComplete;
};

class Timeline final : public Animation {
public:
    static std::shared_ptr<Timeline> create(TimelineOptions options = {});

    /// Puts an animation at a time of this timeline (plus its own delay),
    /// taking it from wherever it was.
    void insert(const std::shared_ptr<Animation>& child, double time = 0);
    /// At a label's time (0 for an unknown label).
    void insert(const std::shared_ptr<Animation>& child, std::string_view label);
    /// At the current end plus an offset (negative overlaps).
    void append(const std::shared_ptr<Animation>& child, double offset = 0);
    /// A list at the current end plus an offset, aligned and staggered.
    void appendMultiple(std::span<const std::shared_ptr<Animation>> children, double offset = 0,
                        Align align = Align::Start, double stagger = 0);
    /// A call at a time (a zero-length child).
    void addCallback(TweenHandler fn, double time);

    void addLabel(std::string name, double time);
    void removeLabel(std::string_view name);
    /// The time of a label, or a negative value when there is none.
    [[nodiscard]] double labelTime(std::string_view name) const;
    using Animation::seek;
    /// Jumps to a label (unknown labels are ignored).
    void seek(std::string_view label, bool runHandlers = false);

    /// Pauses where it stands.
    void stop() { pause(); }
    /// Kills every child (their targets stay where they were) and drops the
    /// labels.
    void clear();

    [[nodiscard]] double duration() const override;
    [[nodiscard]] const std::string& name() const { return name_; }
    /// The children, in order of their start.
    [[nodiscard]] std::vector<std::shared_ptr<Animation>> children() const;

    ~Timeline() override;

    struct Private;
    Timeline(Private, const TimelineOptions& options);

protected:
    void render(double raw, bool suppress) override;
    void onKill() override;

private:
    friend class Animation;
    void remove(Animation* child);
    void invalidate();
    void insertAt(const std::shared_ptr<Animation>& child, double position, bool withDelay);
    void sortChildren();
    void renderChildren(double t, bool forward, bool suppress);
    void compact();

    std::vector<std::shared_ptr<Animation>> children_;
    std::vector<std::shared_ptr<Animation>> pending_;
    std::vector<std::pair<std::string, double>> labels_;
    std::string name_;
    mutable double duration_ = 0;
    mutable bool dirty_ = false;
    bool unsorted_ = false;
    double removedEnd_ = 0;
    int iterating_ = 0;
    bool holes_ = false;
    bool autoRemove_ = false;
};

/// The engine behind the statics above; the frame loop steps it.
class TweenEngine {
public:
    static TweenEngine& instance();

    /// Advances every top-level animation to rt::now() (the frame hook calls
    /// this; tests may call it directly).
    void update();
    /// Top-level animations held now (running, waiting or paused).
    [[nodiscard]] std::size_t size() const;
    /// Kills everything (tests).
    void reset();

private:
    friend class Animation;
    friend class Tween;
    friend class Timeline;
    friend class TweenPluginContext;
    TweenEngine() = default;

    [[nodiscard]] static double clockSeconds();
    void add(const std::shared_ptr<Animation>& a);
    void remove(Animation* a);
    void bury(std::shared_ptr<Animation> a);
    void index(Tween* t);
    void unindex(Tween* t);
    [[nodiscard]] std::vector<Tween*> tweensOf(const void* key) const;
    void hook();
    void compact();

    struct Depth {
        explicit Depth(TweenEngine& e) : engine(e) { ++engine.depth_; }
        ~Depth();
        TweenEngine& engine;
    };

    std::vector<std::shared_ptr<Animation>> root_;
    std::vector<std::shared_ptr<Animation>> graveyard_;
    std::unordered_map<const void*, std::vector<Tween*>> byTarget_;
    std::vector<std::pair<std::string, TweenPluginFactory>> plugins_;
    std::uint64_t hookId_ = 0;
    int depth_ = 0;
    int rootIterating_ = 0;
    bool holes_ = false;
};

}  // namespace rt
