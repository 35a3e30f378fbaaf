#pragma once
// One carried garment in the bottom bar's queue: the garment's picture, a
// caption, and the timed jobs on it (labeling, transfer, fold, placing) as
// the numbered states 1 to 8. Every change of state redraws the card and
// raises a bubbling "stateChanged" (GaugeEvent) with the new state; a job's
// new state is heard before its tween starts.
//
// A job tweens one mask between its two rest places, open at y 0 (its
// picture shown) and closed at y = the mask's own height (hidden), so that
// the picture fills as the job runs:
//
//   state                 mcTexture   mcTextureNext  placing arrow       ready
//   1 picked up           open        closed         hidden              hidden
//   2 labeling            opening     closed         hidden              hidden
//   3 transferring        closing     closed         hidden              hidden
//   4 ready to fold       closed      closed         hidden              hidden
//   5 folding             opening     closed         hidden              hidden
//   6 folded              open        open           hidden              hidden
//   7 placing             open        open           shown, filling      hidden
//   8 placed              open        open           hidden              shown
//
// The card takes no pointer input, nor do its children. Made by the queue.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "hud/views/gui/GarmentPictures.hpp"
#include "hud/views/gui/HudClip.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

class GaugeInventoryItem : public HudClip {
public:
    static constexpr double WIDTH = 91;
    static constexpr double HEIGHT = 111;
    static constexpr int STATE_PICKED = 1;
    static constexpr int STATE_LABELING = 2;
    static constexpr int STATE_TRANSFERING = 3;
    static constexpr int STATE_READY4FOLD = 4;
    static constexpr int STATE_FOLDING = 5;
    static constexpr int STATE_FOLDED = 6;
    static constexpr int STATE_PLACING = 7;
    static constexpr int STATE_PLACED = 8;
    /// The caption keys of the `Language` table for states 1 to 8.
    static constexpr std::array<const char*, 9> CAPTION_KEYS = {
        "",           "Capt_PickedUp", "Capt_Labeling", "Capt_Transfering", "Capt_Ready",
        "Capt_Folding", "Capt_Folded",   "Capt_Placing",  "Capt_Placed"};

    /// A card on the symbol McGaugeInventoryItem; its captions are looked up
    /// once, now (a key without a row shows as itself).
    static std::shared_ptr<GaugeInventoryItem> create(const ClipPack& pack, int garmentId, const std::string& garmentType);

    /// Labeling: state 2, then 4 after specialTaskTime × timeScale seconds.
    void labeling();
    /// Transfer: state 3; at its end the card shows `nextGarmentId` in state 4.
    void transfering(int nextGarmentId);
    /// Folding: state 5, then 6.
    void fold();
    /// Placing: state 7, then 8 and a call of `onPlaced`.
    void place(std::function<void()> onPlaced = {});
    /// Once set up: stops a running job without finishing it, state 6.
    void cancel();

    [[nodiscard]] int state() const { return state_; }
    /// A different value redraws and raises "stateChanged"; the same does nothing.
    void setState(int s);
    [[nodiscard]] int garmentId() const { return garmentId_; }
    /// Keeps the old id as previousGarmentId; no redraw.
    void setGarmentId(int id);
    [[nodiscard]] int previousGarmentId() const { return previousGarmentId_; }
    [[nodiscard]] const std::string& garmentType() const { return garmentType_; }
    void setGarmentType(std::string t) { garmentType_ = std::move(t); }

    /// Base durations in seconds; they take effect at the next job.
    double foldingTime = 3;
    double placingTime = 3;
    double specialTaskTime = 3;
    [[nodiscard]] double timeScale() const { return timeScale_; }
    /// Stores the scale for later jobs and stretches a running job to its
    /// base duration times the new scale, keeping the fraction done.
    void setTimeScale(double scale);
    /// The caption of a state (empty before the first).
    [[nodiscard]] const std::string& stateName(int s) const;

    void dispose() override;

    GaugeInventoryItem() = default;

protected:
    void setUp() override;

private:
    void redraw();
    void cleanSlate();
    [[nodiscard]] double baseDuration() const;
    void startJob(int jobState, const std::shared_ptr<rt::DisplayObject>& mask, double to, double base,
                  std::function<void()> atEnd);
    static void openMask(const std::shared_ptr<rt::DisplayObject>& m);
    static void closeMask(const std::shared_ptr<rt::DisplayObject>& m);
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> textureMask(const char* maskName) const;
    void stopMaskTweens();

    int garmentId_ = -1, previousGarmentId_ = -1;
    std::string garmentType_;
    int state_ = -1;
    double timeScale_ = 1;
    std::array<std::string, 9> captions_;
    GarmentTypeSet types_;
    std::shared_ptr<rt::MovieClip> current_;  // the type child of the garment
    std::shared_ptr<rt::DisplayObject> arrow_, arrowMask_, ready_;
    std::shared_ptr<rt::Tween> job_;
};

}  // namespace korvelo
