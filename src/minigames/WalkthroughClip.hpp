#pragma once
// The stock program's walkthroughs: one timeline clip each that stops on
// fixed frames until the player clicks the marked spot, then plays on to the
// next stop.
//
// Protocol, from a table of stops (frame, hot spot name, what a click does):
//   * the frame script of each stop arms that stop's hot spot, the child clip
//     of that name standing on the frame: one click listener, the hot spot
//     marked as a button (hand cursor, taking the pointer as a whole) unless
//     the stop says otherwise, and the clip stopped there;
//   * a click removes the listener first, so one arming takes one click, and
//     then plays on, plays on and raises "MiniGameEnd", or only raises it (a
//     closing stop: the clip stays stopped);
//   * "MiniGameEnd" is a plain event that bubbles and carries no result.
// Frame 1 is a stop, so a new walkthrough waits on frame 1 from its first
// clock tick, also while its pop-up slides in.
//
// A walkthrough is also its own pop-up (see MiniGameModal.hpp): the clip
// classes below hold the frames and hot spots, the pop-up classes of
// StockWalkthroughs.hpp the symbol and the choice of an ending.

#include <memory>
#include <span>
#include <string>

#include "minigames/MiniGameModal.hpp"

namespace korvelo::minigames {

class WalkthroughClip : public MiniGameModal {
public:
    /// What a click on an armed hot spot does.
    enum class OnClick : std::uint8_t {
        PlayOn,         ///< the walkthrough goes on to its next stop
        PlayOnAndEnd,   ///< it goes on playing and "MiniGameEnd" is raised
        End,            ///< "MiniGameEnd" is raised; the clip stays stopped
    };
    struct Stop {
        int frame;
        const char* hotSpot;
        OnClick onClick = OnClick::PlayOn;
        bool handCursor = true;
    };

    /// The stops of this walkthrough, in frame order.
    [[nodiscard]] std::span<const Stop> stops() const { return stops_; }
    /// The hot spot armed now (waiting for its click), or null.
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> armedHotSpot() const { return armed_.lock(); }
    void dispose() override;

protected:
    explicit WalkthroughClip(std::span<const Stop> stops);

private:
    void arm(const Stop& stop);
    void disarm();
    void clicked(const Stop& stop);

    std::span<const Stop> stops_;
    std::weak_ptr<rt::DisplayObject> armed_;
    rt::ListenerId listener_ = 0;
};

}  // namespace korvelo::minigames
