#pragma once
// Gesture recognisers: tap and one-finger pan.
//
// Each recogniser is a pure state machine fed with pointer samples (pointer
// id, stage pixels, time in ms), testable without a window. Attached to a
// display object of either tree (TapGesture, PanGesture), it is fed by the
// stage's "touch" events: the mouse is pointer 0 and counts as one finger.
// The stage hit-tests the overlay tree before the scene tree, so a touch
// that lands on the overlay never reaches a recogniser of the scene below.
//
// Distances are in screen pixels; the slop is the distance a finger may
// travel before a tap fails or a pan begins.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/Events.hpp"

namespace rt {

class DisplayObject;

/// A touch that begins and ends on the same object, without travelling
/// further than the slop from where it began. Other fingers are ignored.
class TapRecognizer {
public:
    static constexpr double DEFAULT_SLOP = 30;
    explicit TapRecognizer(double slop = DEFAULT_SLOP) : slop_(slop) {}

    /// Called with the stage point of the release when a tap is recognised.
    std::function<void(double x, double y)> onTap;

    /// A finger goes down on the object.
    void began(int id, double x, double y);
    void moved(int id, double x, double y);
    /// The finger is lifted; `onObject` tells whether the release point is on
    /// the object.
    void ended(int id, double x, double y, bool onObject);
    /// Forgets the touch in progress.
    void reset() { tracking_ = false; }
    [[nodiscard]] bool tracking() const { return tracking_; }

private:
    double slop_;
    bool tracking_ = false;
    int id_ = 0;
    double startX_ = 0, startY_ = 0;
};

enum class PanPhase : std::uint8_t { Began, Changed, Ended };

struct PanReport {
    PanPhase phase;
    /// Movement since the previous report (stage pixels). The begin report
    /// carries the movement beyond the slop circle.
    double dx = 0, dy = 0;
    /// Where the finger is (stage pixels).
    double x = 0, y = 0;
    /// Release velocity in pixels per millisecond (Ended only), measured over
    /// the last 100 ms of movement.
    double velocityX = 0, velocityY = 0;
};

/// A drag of exactly one finger: reported once it has travelled further than
/// the slop, then at every movement, then at the release. A second finger is
/// ignored.
class PanRecognizer {
public:
    static constexpr double DEFAULT_SLOP = 30;
    static constexpr double VELOCITY_WINDOW_MS = 100;
    explicit PanRecognizer(double slop = DEFAULT_SLOP) : slop_(slop) {}

    std::function<void(const PanReport&)> onPan;

    void began(int id, double x, double y, double timeMs);
    void moved(int id, double x, double y, double timeMs);
    void ended(int id, double x, double y, double timeMs);
    /// Forgets the drag in progress without a report.
    void reset();
    /// True between the begin report and the release.
    [[nodiscard]] bool panning() const { return panning_; }
    [[nodiscard]] bool tracking() const { return tracking_; }

private:
    struct Sample {
        double t, x, y;
    };
    void record(double t, double x, double y);
    void velocity(double now, double x, double y, double& vx, double& vy) const;

    double slop_;
    bool tracking_ = false;
    bool panning_ = false;
    int id_ = 0;
    double startX_ = 0, startY_ = 0;
    double lastX_ = 0, lastY_ = 0;
    std::array<Sample, 16> samples_{};
    std::size_t count_ = 0;
    std::size_t head_ = 0;
};

/// A tap recogniser fed by the touches of a display object.
class TapGesture : public std::enable_shared_from_this<TapGesture> {
public:
    static std::shared_ptr<TapGesture> create(const std::shared_ptr<DisplayObject>& target,
                                              double slop = TapRecognizer::DEFAULT_SLOP);
    ~TapGesture();
    /// Receives the recognised tap.
    std::function<void(double x, double y)> onTap;
    [[nodiscard]] std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    /// Stops listening.
    void dispose();
    /// Feeds one "touch" event (the attached listener calls this).
    void handle(Event& e);

    explicit TapGesture(double slop) : machine_(slop) {}

private:
    TapRecognizer machine_;
    std::weak_ptr<DisplayObject> target_;
    ScopedListener listener_;
};

/// A pan recogniser fed by the touches of a display object.
class PanGesture : public std::enable_shared_from_this<PanGesture> {
public:
    static std::shared_ptr<PanGesture> create(const std::shared_ptr<DisplayObject>& target,
                                              double slop = PanRecognizer::DEFAULT_SLOP);
    ~PanGesture();
    std::function<void(const PanReport&)> onPan;
    [[nodiscard]] std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    [[nodiscard]] bool panning() const { return machine_.panning(); }
    void dispose();
    /// Feeds one "touch" event (the attached listener calls this).
    void handle(Event& e);

    explicit PanGesture(double slop) : machine_(slop) {}

private:
    PanRecognizer machine_;
    std::weak_ptr<DisplayObject> target_;
    ScopedListener listener_;
};

}  // namespace rt
