#pragma once
// The player's own gauge on McGaugeSmile: the smile as a face in seven
// steps (the face is also the smile button), the energy as a bar, and a
// button that opens the energy panel with four one-shot snacks and the
// out-of-energy warning. The panel behind the face has two poses, "State1"
// while the player is free and "State2" while a customer interaction runs.
//
// The gauge never changes the game's measures: the smile button and the
// snacks raise "gainEnergy" and "gainSimle" (GaugeEvent, bubbling), and the
// level flow writes energy and smile back.

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "hud/views/gui/HudClip.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

class AbstractButton;

class GaugeSmile : public HudClip {
public:
    static constexpr const char* STATE_DOWN = "State1";
    static constexpr const char* STATE_UP = "State2";
    static constexpr double SMILE_STEP = 100.0 / 6;
    static constexpr double WIDTH = 135, HEIGHT = 115;
    static constexpr double ENERGY_SECONDS = 1.5, ENERGY_DELAY = 0.35;
    /// Energy of slot 0 (the smile button) and of the snacks 1 to 4; the
    /// last is 0.55 × 100 in doubles, 55.00000000000001.
    static constexpr std::array<double, 5> AMOUNTS = {-5, 15, 35, 45, 0.55 * 100};

    static std::shared_ptr<GaugeSmile> create(const ClipPack& pack);

    [[nodiscard]] double width() const override { return WIDTH * scaleX(); }
    [[nodiscard]] double height() const override { return HEIGHT * scaleY(); }
    void setWidth(double) override { throw ReadOnlyProperty(); }
    void setHeight(double) override { throw ReadOnlyProperty(); }

    [[nodiscard]] double energy() const { return energy_; }
    /// Clamped to minEnergy..maxEnergy; the bar follows after 0.35 s in 1.5 s.
    void setEnergy(double v);
    [[nodiscard]] double smilePercent() const { return smilePercent_; }
    /// Clamped to 0..100; picks the face of smileIndex = floor(v / SMILE_STEP).
    void setSmilePercent(double v);
    [[nodiscard]] int smileIndex() const { return smileIndex_; }
    [[nodiscard]] double minEnergy() const { return minEnergy_; }
    void setMinEnergy(double v) { minEnergy_ = v; }
    [[nodiscard]] double maxEnergy() const { return maxEnergy_; }
    void setMaxEnergy(double v) { maxEnergy_ = v; }
    /// Uses left per slot (slot 0, the smile button, never runs out).
    [[nodiscard]] const std::vector<double>& energiesCount() const { return counts_; }
    void setEnergiesCount(std::vector<double> counts) { counts_ = std::move(counts); }

    [[nodiscard]] const std::string& state() const { return state_; }
    /// "State1" or "State2" plays the panel into that pose and raises
    /// "stateChanged" when it gets there; the same pose does nothing; any
    /// other text throws std::invalid_argument("Unknown State").
    void setState(const std::string& pose);

    /// Shows the warning with a message, and the energy panel around it.
    void showWarn(const std::string& message);
    /// Hides the warning and the energy panel.
    void hideWarn();
    /// Level start: every snack back, smile 100 and "State1" without an event,
    /// the panel on frame 1, the energy panel and warning hidden.
    void reset();
    void dispose() override;

    GaugeSmile() = default;

protected:
    void setUp() override;

private:
    void drawEnergy();
    void drawSmile();
    void onSmileButton();
    void onSnack(int slot);
    void refreshSnacks();
    void waitFor(const char* panelEvent, std::function<void()> then);
    void stopWaiting();
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> part(const char* path) const { return child(path); }

    double energy_ = 100, smilePercent_ = 100, minEnergy_ = 0, maxEnergy_ = 100;
    int smileIndex_ = 6;
    std::string state_ = STATE_DOWN;
    std::vector<double> counts_;
    std::array<std::shared_ptr<AbstractButton>, 4> snacks_;
    std::shared_ptr<rt::Tween> energyTween_;
    rt::ListenerId poseWait_ = 0;
};

}  // namespace korvelo
