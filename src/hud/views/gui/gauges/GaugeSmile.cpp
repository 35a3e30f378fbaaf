/*
 * Runs the smile gauge: clicks go out as bubbling GaugeEvents, and new measures come in through
 * setters that clamp, store and, once the gauge is set up, redraw. A snack click also uses up one
 * of the counts kept here. Pose changes take a round trip: setState() stores the pose, waits on
 * the panel and plays it, and the panel's frame scripts from create() report the arrival that
 * raises "stateChanged". At most one such wait is pending, held in poseWait_.
 */
#include "hud/views/gui/gauges/GaugeSmile.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hud/events/GaugeEvent.hpp"
#include "kit/effects/Effect.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

namespace {

constexpr const char* kPanel = "mcSmilePanel";
constexpr const char* kFaces = "mcSmilePanel.mcSmiles";
constexpr const char* kAdd = "mcBtnEnergyAdd";
constexpr const char* kEnergyPanel = "mcEnergyPanel";
constexpr const char* kWarn = "mcEnergyPanel.mcEnergyWarn";

// The index is the slot number. Infinity stays infinity when decremented, so slot 0 cannot run
// out.
std::vector<double> fullCounts() { return {std::numeric_limits<double>::infinity(), 1, 1, 1, 1}; }

}  // namespace

std::shared_ptr<GaugeSmile> GaugeSmile::create(const ClipPack& pack) {
    auto g = makeView<GaugeSmile>(pack, "McGaugeSmile");
    g->counts_ = fullCounts();
    g->cacheAsBitmap = true;
    // The panel's own frame scripts: rest on frame 1, reach a pose and say so.
    auto panel = g->clipAt(kPanel);
    // Weak, because the panel stores these scripts and a shared pointer to itself would keep it
    // alive.
    std::weak_ptr<rt::MovieClip> weak = panel;
    panel->addFrameScript(1, [weak] {
        if (auto p = weak.lock()) p->stop();
    });
    panel->addFrameScript(18, [weak] {
        if (auto p = weak.lock()) {
            p->stop();
            p->dispatch("onState2");
        }
    });
    panel->addFrameScript(36, [weak] {
        if (auto p = weak.lock()) {
            p->stop();
            p->dispatch("onState1");
        }
    });
    return g;
}

void GaugeSmile::setUp() {
    for (const char* bg : {"mcSmilePanel.mcBGUpper", "mcSmilePanel.mcBGLower"})
        if (auto b = part(bg)) b->setTouchable(false);
    objectAt(kEnergyPanel)->setVisible(false);
    std::weak_ptr<GaugeSmile> weak = std::static_pointer_cast<GaugeSmile>(self());
    // Snack n sits at snacks_[n - 1] but has its uses in counts_[n], as slot 0 belongs to the
    // smile button.
    for (int n = 1; n <= 4; ++n) {
        auto clip = objectAt(std::string(kEnergyPanel) + ".mcBtnAddEnergy" + std::to_string(n));
        snacks_[static_cast<std::size_t>(n - 1)] = AbstractButton::create(clip, "snack" + std::to_string(n));
        snacks_[static_cast<std::size_t>(n - 1)]->signals()->click().add([weak, n](rt::Event&) {
            if (auto g = weak.lock()) g->onSnack(n);
        });
    }
    FXlitle::addButtonFX(objectAt(kFaces), {EffectLibrary::LIGHT_FX()}).click().add([weak](rt::Event&) {
        if (auto g = weak.lock()) g->onSmileButton();
    });
    FXlitle::addButtonFX(objectAt(kAdd), {EffectLibrary::LIGHT_FX()}).click().add([weak](rt::Event&) {
        if (auto g = weak.lock()) {
            auto panel = g->objectAt(kEnergyPanel);
            panel->setVisible(!panel->visible());
        }
    });
    refreshSnacks();
    drawEnergy();
    drawSmile();
}

void GaugeSmile::setEnergy(double v) {
    // std::clamp needs the lower bound first, so the ends are sorted in case minEnergy is above
    // maxEnergy.
    energy_ = std::clamp(v, std::min(minEnergy_, maxEnergy_), std::max(minEnergy_, maxEnergy_));
    if (isSetUp()) drawEnergy();
}

void GaugeSmile::drawEnergy() {
    const double span = maxEnergy_ - minEnergy_;
    // An empty range would divide by zero and counts as fraction 0. Energy 35 in 0 to 100 gives
    // 0.35.
    const double f = span != 0 ? (energy_ - minEnergy_) / span : 0;
    if (energyTween_) energyTween_->kill();
    energyTween_ = rt::Tween::to(objectAt("mcSmilePanel.mcEnergyDisplay.mcProgressMask"), ENERGY_SECONDS,
                                 rt::Object{{"scaleY", f}}, {.delay = ENERGY_DELAY});
    objectAt("mcSmilePanel.mcEnergyDisplay.mcProgressGhostMask")->setY(f);
}

void GaugeSmile::setSmilePercent(double v) {
    smilePercent_ = std::clamp(v, 0.0, 100.0);
    // 40 percent is 2.4 steps of 16.67, so index 2, which drawSmile() shows one frame before the
    // last.
    smileIndex_ = static_cast<int>(std::floor(smilePercent_ / SMILE_STEP));
    if (isSetUp()) drawSmile();
}

void GaugeSmile::drawSmile() {
    auto faces = clipAt(kFaces);
    faces->gotoAndStop(faces->totalFrames() - smileIndex_ + 1);  // beyond the last frame shows the last
}

void GaugeSmile::onSmileButton() {
    // The click costs 5 and must leave something: energy 6 passes, 5 does not. At index 6 the
    // smile is full, so no energy is spent.
    if (!(energy_ - 5 > 0 && smileIndex_ < 6)) return;
    GaugeEvent energy(GaugeEvent::GAIN_ENERGY, rt::Value::object({{"energy", AMOUNTS[0]}}), true);
    dispatchEvent(energy);
    GaugeEvent smile(GaugeEvent::GAIN_SMILE, rt::Value::object({{"simle", SMILE_STEP}}), true);
    dispatchEvent(smile);
}

void GaugeSmile::onSnack(int slot) {
    // at() throws std::out_of_range for a list too short for the slot; refreshSnacks() disables
    // the buttons of such slots.
    auto& left = counts_.at(static_cast<std::size_t>(slot));
    if (energy_ < maxEnergy_ && left > 0) {
        // Counted before the event goes out, so listeners see the new count and may replace the
        // list without harm to this reference, which is not used again.
        --left;
        GaugeEvent e(GaugeEvent::GAIN_ENERGY,
                     rt::Value::object({{"slot", slot}, {"energy", AMOUNTS[static_cast<std::size_t>(slot)]}}), true);
        dispatchEvent(e);
    }
    refreshSnacks();
}

void GaugeSmile::refreshSnacks() {
    for (std::size_t i = 0; i < snacks_.size(); ++i)
        if (snacks_[i]) snacks_[i]->setDisabled(counts_.size() <= i + 1 || counts_[i + 1] <= 0);
}

void GaugeSmile::stopWaiting() {
    if (poseWait_)
        if (auto p = part(kPanel)) p->removeEventListener(poseWait_);
    poseWait_ = 0;
}

void GaugeSmile::waitFor(const char* panelEvent, std::function<void()> then) {
    stopWaiting();
    std::weak_ptr<GaugeSmile> weak = std::static_pointer_cast<GaugeSmile>(self());
    poseWait_ = objectAt(kPanel)->once(panelEvent, [weak, then = std::move(then)](rt::Event&) {
        if (auto g = weak.lock()) {
            // Cleared before then(), whose listeners may call setState() and store a new id that
            // must not be wiped.
            g->poseWait_ = 0;
            then();
        }
    });
}

void GaugeSmile::setState(const std::string& pose) {
    if (pose == state_) return;
    if (pose != STATE_UP && pose != STATE_DOWN) throw std::invalid_argument("Unknown State");
    // The pose is stored at once, the event follows on arrival. A change to the other pose in
    // between replaces the wait, so the first one raises nothing.
    state_ = pose;
    auto panel = clipAt(kPanel);
    // Runs inside waitFor()'s handler, which holds the gauge locked, so the plain this stays
    // valid.
    auto raise = [this, pose] {
        GaugeEvent e(GaugeEvent::STATE_CHANGED, pose, true);
        dispatchEvent(e);
    };
    if (pose == STATE_UP) {
        objectAt(kAdd)->setVisible(false);
        objectAt(kEnergyPanel)->setVisible(false);
        waitFor("onState2", raise);
    } else {
        waitFor("onState1", [this, raise] {
            objectAt(kAdd)->setVisible(true);
            raise();
        });
    }
    // Played last, so that the listener is in place before the panel can report.
    panel->gotoAndPlay(pose);
}

void GaugeSmile::showWarn(const std::string& message) {
    if (auto t = childAs<rt::TextField>(std::string(kWarn) + ".txtMessage")) t->setText(message);
    objectAt(kWarn)->setVisible(true);
    objectAt(kEnergyPanel)->setVisible(true);
}

void GaugeSmile::hideWarn() {
    objectAt(kWarn)->setVisible(false);
    objectAt(kEnergyPanel)->setVisible(false);
}

void GaugeSmile::reset() {
    counts_ = fullCounts();
    smileIndex_ = 6;
    smilePercent_ = 100;
    // Drops a pose still under way, which must not raise "stateChanged" after the reset.
    stopWaiting();
    state_ = STATE_DOWN;
    clipAt(kPanel)->gotoAndStop(1);
    objectAt(kAdd)->setVisible(true);
    refreshSnacks();
    hideWarn();
}

void GaugeSmile::dispose() {
    stopWaiting();
    if (energyTween_) energyTween_->kill();
    energyTween_.reset();
    for (auto& b : snacks_)
        if (b) b->dispose();
    snacks_ = {};
    // The effect table is static, so the gauge's entries have to be taken out by hand.
    if (auto f = part(kFaces)) FXlitle::removeButtonFX(f);
    if (auto a = part(kAdd)) FXlitle::removeButtonFX(a);
    HudClip::dispose();
}

}  // namespace korvelo
