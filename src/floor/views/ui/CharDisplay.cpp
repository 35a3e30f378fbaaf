/*
 * Shows an animated customer from a resource pack, with a countdown, a progress bar and an
 * exclamation mark as badges. build() registers the pack, builds the armature, moves it to the
 * origin and measures it; mirroring and badge placement rely on that size afterwards. The shared
 * world clock drives the armature, so sleeping, waking and disposal take it off the clock or put
 * it back. Blinking is a separate chain, in which the end of one blink starts the timer for the
 * next, until stopBlinking() breaks it.
 */
#include "floor/views/ui/CharDisplay.hpp"

#include <cmath>
#include <stdexcept>

#include "floor/views/ui/ProgresBar.hpp"
#include "media/AssetManager.hpp"
#include "media/fonts/BitmapFonts.hpp"
#include "media/game/resource/CharResource.hpp"
#include "runtime/Random.hpp"
#include "runtime/Trace.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"

namespace korvelo::floor {

const std::array<const char*, 14> CharDisplay::CLOTHING_BONES = {
    "Arm_L_U", "Arm_R_U", "Arm_L", "Arm_R", "Leg_L_U", "Leg_R_U", "Leg_L",
    "Leg_R",   "Foot_L",  "Foot_R", "Skirt", "Body",   "skirtTop", "skirtBottom"};

namespace {

constexpr double kCountdownWidth = 48, kCountdownHeight = 36, kCountdownSize = 32;
constexpr double kBarRaise = 10, kBadgeGap = 10;
constexpr double kSideBadgeLeft = 20, kSideBadgeRight = -10;

std::string countdownFont() {
    try {
        return BitmapFonts::getBerlinNumeric()->name();
    } catch (const std::runtime_error& e) {
        rt::trace("CharDisplay: no countdown font:", e.what());
        return {};
    }
}

std::shared_ptr<rt::Texture> texture(const char* name) { return AssetManager::getInstance()->getTexture(name); }

}  // namespace

// scaleFactor_ is used as a divisor later, so a scale that is not above 0 becomes 1.
CharDisplay::CharDisplay(Token, const CharResource& pack)
    : packName_(pack.name), viewState_(pack.viewState), scaleFactor_(pack.scale > 0 ? pack.scale : 1) {}

// Covers a display dropped without dispose(); after dispose() armature_ is null and there is
// nothing left to take off the clock.
CharDisplay::~CharDisplay() {
    if (armature_) rt::WorldClock::shared().remove(armature_.get());
}

std::shared_ptr<CharDisplay> CharDisplay::create(const CharResource& pack) {
    auto display = rt::make<CharDisplay>(Token{}, pack);
    // Kept out of the constructor because adding children and blink(), which calls self(), need
    // the shared owner that exists only after make.
    display->build(pack);
    return display;
}

bool CharDisplay::prepare(const CharResource& pack) {
    auto& factory = rt::SkeletonFactory::shared();
    // Packs are known by name alone: later displays reuse the registered one, and a different pack
    // under the same name is not read.
    if (factory.hasPack(pack.name)) return true;
    if (!pack.textureData()) return false;
    auto source = rt::TextureSource::fromPixels(*pack.textureData(), pack.textureScale);
    // The pack keeps its pixels: the texture brings them back from there
    // after the renderer has lost it, instead of holding a second copy.
    source->setRestorer([pixels = pack.textureData()]() -> std::optional<rt::PixelMap> { return *pixels; });
    try {
        factory.addPack(pack.name, pack.skeletonData(), pack.textureJSONData(), pack.textureScale,
                        rt::Texture::fromSource(source));
    } catch (const rt::PackError& e) {
        rt::trace("CharDisplay: the pack", pack.name, "cannot be read:", e.what());
        return false;
    }
    return true;
}

void CharDisplay::build(const CharResource& pack) {
    holder_ = rt::make<rt::Sprite>();
    addChild(holder_);
    // The armature is looked up under the pack's own name. If the pack or armature is unavailable,
    // clip_ stays null and the display is built with its badges only.
    if (prepare(pack)) clip_ = rt::SkeletonFactory::shared().buildArmatureDisplay(pack.name, pack.name);
    if (clip_) {
        armature_ = clip_->armature();
        holder_->addChild(clip_);
        const rt::Rectangle box = clip_->getBounds(holder_.get());
        // Moves the figure's top-left corner to the holder's origin: a box starting at (-30, -200)
        // puts the clip at (30, 200). setDirection() relies on the figure starting at 0.
        clip_->setPosition(-box.x, -box.y);
    }
    // A pack scale of 2 is drawn at 1/2, which brings the figure back to its nominal size.
    holder_->setScale(1 / scaleFactor_);
    playBody();
    if (armature_) rt::WorldClock::shared().add(armature_);
    const rt::Rectangle measured = holder_->getBounds(this);
    measuredWidth_ = measured.width;
    measuredHeight_ = measured.height;
    // Pins the bounds to the size measured before the badges are added. A display with nothing to
    // measure gets no override.
    if (measuredWidth_ != 0 || measuredHeight_ != 0) setBoundsOverride(rt::Rectangle{0, 0, measuredWidth_, measuredHeight_});
    buildBadges();
}

void CharDisplay::buildBadges() {
    uiContainer_ = rt::make<rt::Sprite>();
    progressUI_ = ProgresBar::create(texture(BAR_BACKGROUND), texture(BAR_FILL));
    // The badges line up around the bar's centre at x = 0. With a bar 60 wide and a mark 20 wide,
    // the mark's centre is at 30 + 10 + 10 = 50, so it starts at 40, 10 past the bar's edge. The
    // countdown's centre is at -(30 + 24 + 10) = -64 and its right edge at -40, the same gap on
    // the other side.
    const double barWidth = progressUI_->width();
    progressUI_->setPivotX(barWidth / 2);
    progressUI_->setPivotY(progressUI_->height());
    progressUI_->setY(-kBarRaise);

    exclamationUI_ = rt::make<rt::Image>(texture(EXCLAMATION));
    const double markWidth = exclamationUI_->width();
    exclamationUI_->setPivotX(markWidth / 2);
    exclamationUI_->setPivotY(exclamationUI_->height());
    exclamationUI_->setX(barWidth / 2 + markWidth / 2 + kBadgeGap);

    countdownUI_ = rt::make<rt::BitmapText>(kCountdownWidth, kCountdownHeight, "99", countdownFont(), kCountdownSize,
                                            0xFFFFFF);
    countdownUI_->setHAlign(rt::HAlign::Center);
    countdownUI_->setVAlign(rt::VAlign::Bottom);
    countdownUI_->setPivotX(kCountdownWidth / 2);
    countdownUI_->setPivotY(kCountdownHeight);
    countdownUI_->setX(-(barWidth / 2 + kCountdownWidth / 2 + kBadgeGap));

    uiContainer_->addChild(countdownUI_);
    uiContainer_->addChild(progressUI_);
    uiContainer_->addChild(exclamationUI_);
    addChild(uiContainer_);
    placeBadges();
}

// Gives null without an armature or a child on that bone, so callers test the result and packs may
// lack some parts.
std::shared_ptr<rt::Armature> CharDisplay::sub(const char* bone) const {
    return armature_ ? armature_->childArmature(bone) : nullptr;
}

void CharDisplay::setAnimState(const std::string& state) {
    // Setting the current state again does not restart its animation.
    if (state == animState_) return;
    animState_ = state;
    playBody();
}

void CharDisplay::playBody() {
    if (animState_.empty() || !armature_) return;
    armature_->play(animState_, 0);
    updateEmotion();
    // Must follow updateEmotion(), since both play on the eyes: the blink runs last and the
    // expression returns when it ends.
    blink();
}

// Breaks the chain at either stage, the timer waiting for the next blink or the listener waiting
// for the current one to end. If one were left, blink() would start a second chain beside it.
void CharDisplay::stopBlinking() {
    nextBlink_.cancel();
    if (auto eyes = blinkingEyes_.lock(); eyes && blinkListener_) eyes->removeEventListener(blinkListener_);
    blinkListener_ = 0;
    blinkingEyes_.reset();
}

void CharDisplay::blink() {
    stopBlinking();
    auto eyes = sub(EYES_BONE);
    if (!eyes) return;
    eyes->play(BLINK);
    blinkingEyes_ = eyes;
    // The listener and the timer hold the display weakly, so a pending blink does not keep it
    // alive.
    std::weak_ptr<CharDisplay> weak = std::static_pointer_cast<CharDisplay>(self());
    blinkListener_ = eyes->once(rt::Armature::LOOP_COMPLETE, [weak](rt::Event&) {
        auto display = weak.lock();
        if (!display) return;
        // The one-shot listener has fired, so its id is cleared to keep stopBlinking() from
        // removing it again.
        display->blinkListener_ = 0;
        // eyes_ is read when the blink ends, so an expression changed in the meantime is the one
        // shown.
        if (auto open = display->blinkingEyes_.lock()) open->play(display->eyes_);
        display->blinkingEyes_.reset();
        // Each wait is drawn anew: a random value of 0.5 adds half of BLINK_SPREAD_MS, rounded
        // down, to the minimum.
        const double wait = CharDisplay::BLINK_MIN_MS + std::floor(rt::random01() * CharDisplay::BLINK_SPREAD_MS);
        display->nextBlink_ = rt::delay(wait, [weak] {
            if (auto again = weak.lock()) again->blink();
        });
    });
}

void CharDisplay::updateEmotion() {
    const std::pair<const char*, const std::string*> faces[] = {
        {EYES_BONE, &eyes_}, {EYE_BALLS_BONE, &eyeBalls_}, {EYE_BROWS_BONE, &eyeBrows_}, {LIPS_BONE, &lips_}};
    for (const auto& [bone, face] : faces)
        if (auto armature = sub(bone)) armature->play(*face);
    // Comes after the loop because talking replaces the lip expression just played there.
    if (animState_ == STATE_TALKING)
        if (auto lips = sub(LIPS_BONE)) lips->play(LIPS_TALK);
}

void CharDisplay::swapSkin(const std::string& skin) {
    if (skin == skin_) return;
    // Bones without a child armature are skipped, so one list serves figures with different
    // clothes.
    for (const char* bone : CLOTHING_BONES)
        if (auto clothing = sub(bone)) clothing->showPose(skin);
    skin_ = skin;
}

void CharDisplay::setDirection(int direction) {
    if (direction == direction_) return;
    direction_ = direction;
    const bool mirrored = direction_ < 0;
    // A negative x scale flips the figure about the holder's origin, so one 80 wide would lie from
    // -80 to 0. Moving the holder to x = 80 brings it back to 0 to 80. The badges are outside the
    // holder, so their digits are not mirrored.
    holder_->setScaleX((mirrored ? -1 : 1) / scaleFactor_);
    holder_->setX(mirrored ? measuredWidth_ : 0);
    placeBadges();
}

void CharDisplay::placeBadges() {
    double x = measuredWidth_ / 2;
    // For a side view 100 wide the centre of 50 becomes 70 when the direction is positive and 40
    // otherwise. Other views keep the centre.
    if (viewState_ == "side") x += direction_ > 0 ? kSideBadgeLeft : kSideBadgeRight;
    uiContainer_->setPosition(x, 0);
}

void CharDisplay::sleep() {
    if (!awake_) return;
    awake_ = false;
    setVisible(false);
    setTouchable(false);
    if (armature_) {
        armature_->stop();
        rt::WorldClock::shared().remove(armature_.get());
    }
}

void CharDisplay::awake() {
    // The guard pairs each return to the clock with an earlier sleep(), so the armature is not
    // added twice.
    if (awake_) return;
    awake_ = true;
    setVisible(true);
    setTouchable(true);
    if (armature_) {
        armature_->resume();
        rt::WorldClock::shared().add(armature_);
    }
}

void CharDisplay::dispose() {
    if (disposed()) return;
    // Timer, eye listener and clock are let go before any part is disposed, so they do not drive
    // the armature during the teardown.
    stopBlinking();
    if (armature_) rt::WorldClock::shared().remove(armature_.get());
    // Inner parts come before the sprites that hold them, the clip before holder_ and the badges
    // before uiContainer_. Parts that were not built are null and skipped.
    for (const std::shared_ptr<rt::DisplayObject>& part :
         {std::static_pointer_cast<rt::DisplayObject>(clip_), std::static_pointer_cast<rt::DisplayObject>(holder_),
          std::static_pointer_cast<rt::DisplayObject>(countdownUI_),
          std::static_pointer_cast<rt::DisplayObject>(progressUI_),
          std::static_pointer_cast<rt::DisplayObject>(exclamationUI_),
          std::static_pointer_cast<rt::DisplayObject>(uiContainer_)})
        if (part) part->removeFromParent(true);
    armature_.reset();
    rt::Sprite::dispose();
}

}  // namespace korvelo::floor
