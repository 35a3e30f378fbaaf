#pragma once
// One view of a customer figure (front, back or side): the pack's armature
// in a holder, and above it a row of three badges: the countdown number,
// the satisfaction bar and the exclamation mark.
//
// Packs. The first display of a pack name registers the pack's skeleton,
// atlas and picture with the shared skeleton factory; every later display
// of that name builds its armature from what is registered (one parse per
// pack for all customers of a kind).
//
// Building: the armature's clip goes into the holder, shifted so that the
// top-left corner of its bounds is the holder's origin; the holder is
// scaled by 1 / scaleFactor (the pack's scale: front packs are drawn at
// twice their size); "idle" starts; the armature joins the world clock; the
// display's size is measured and kept. The badge holder then stands above
// the figure with, along its bottom edge, the countdown (a 48 × 36 field,
// "99" in the numeric Berlin font at 32, white, bottom centre), the bar
// (raised 10) and the exclamation; the countdown is centred half the bar's
// width plus half its own plus 10 left of the origin, the exclamation as
// far right of it; each pivots at its bottom centre.
//
// Body state (`animState`): a new value plays that animation from its
// start, looping, re-applies the face and blinks at once; the same value
// again does nothing. Blinking: "Blink" on the eyes' sub-armature; at the
// end of its first loop the eyes go back to `eyes` and the next blink comes
// 3000..4999 ms later (a runtime delay, which the game's pause does not
// hold). A sleeping display does not advance, so its blink does not end and
// its cycle waits for the next body state.
//
// Face: writing `eyes`, `eyeBalls`, `lips` or `eyeBrows` shows nothing until
// updateEmotion plays the four on their face bones; while the body state is
// "talking" the lips play "Lips_Talk" instead. Skin: swapSkin dresses every
// clothing bone that has a sub-armature in the skin's pose, stopped, only
// when the skin differs (a new display wears "Clothing1").
//
// Facing: direction 1 shows the figure as drawn (looking left), -1 mirrors
// it about its measured box. The badge holder stands at half the measured
// width, on a side display 20 further right when looking left and 10 further
// left otherwise, at y 0.
//
// Bounds: the measured box at the figure's place (from the display's origin,
// the figure's top-left corner, to its feet), whatever the animation and the
// badges above it draw, so that layout and touch keep still while the
// figure moves; a layer that pivots at its bottom stands on the figure's
// feet.
//
// A pack whose skeleton cannot be read, or lacks the armature, gives a
// display without armature: it plays nothing, and its size is that of its
// badges.

#include <array>
#include <memory>
#include <string>

#include "runtime/Events.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/skeleton/Armature.hpp"
#include "runtime/skeleton/ArmatureDisplay.hpp"
#include "runtime/text/BitmapFont.hpp"

namespace korvelo {
class CharResource;
}

namespace korvelo::floor {

class ProgresBar;

class CharDisplay : public rt::Sprite {
    struct Token {};

public:
    // Body states; each is the name of a body animation of every pack.
    static constexpr const char* STATE_IDLE = "idle";
    static constexpr const char* STATE_WALKING = "walking";
    static constexpr const char* STATE_WALKING_WITH_SHOPPING_BAG = "walking-with-shopping-bag";
    static constexpr const char* STATE_WALKING_WITH_GARMENT = "walking-with-garment";
    static constexpr const char* STATE_RUMMAGING_TOP_1 = "rummaging-top-1";
    static constexpr const char* STATE_RUMMAGING_TOP_2 = "rummaging-top-2";
    static constexpr const char* STATE_RUMMAGING_BOTTOM_1 = "rummaging-bottom-1";
    static constexpr const char* STATE_RUMMAGING_BOTTOM_2 = "rummaging-bottom-2";
    static constexpr const char* STATE_IMPATIENT = "impatient";
    static constexpr const char* STATE_TALKING = "talking";

    static constexpr int LOOKING_LEFT = 1;
    static constexpr int LOOKING_RIGHT = -1;

    static constexpr const char* EYES_BONE = "Eyes_Anim";
    static constexpr const char* EYE_BALLS_BONE = "EyeBalls_Anim";
    static constexpr const char* EYE_BROWS_BONE = "Eyebrow_Anim";
    static constexpr const char* LIPS_BONE = "Lips_Anim";
    static constexpr const char* BLINK = "Blink";
    static constexpr const char* LIPS_TALK = "Lips_Talk";
    /// The bones that wear the clothing skins.
    static const std::array<const char*, 14> CLOTHING_BONES;
    static constexpr const char* FIRST_SKIN = "Clothing1";
    /// The wait before the next blink: BLINK_MIN_MS + a whole number below BLINK_SPREAD_MS.
    static constexpr double BLINK_MIN_MS = 3000;
    static constexpr double BLINK_SPREAD_MS = 2000;

    static constexpr const char* BAR_BACKGROUND = "progressbar_bg";
    static constexpr const char* BAR_FILL = "progressbar_area";
    static constexpr const char* EXCLAMATION = "exclamation";

    /// Use create().
    CharDisplay(Token, const CharResource& pack);
    ~CharDisplay() override;

    /// A display of the pack, awake and playing "idle".
    static std::shared_ptr<CharDisplay> create(const CharResource& pack);

    [[nodiscard]] const std::string& packName() const { return packName_; }
    /// "front", "back" or "side".
    [[nodiscard]] const std::string& viewState() const { return viewState_; }
    [[nodiscard]] double scaleFactor() const { return scaleFactor_; }

    [[nodiscard]] const std::string& animState() const { return animState_; }
    void setAnimState(const std::string& state);
    [[nodiscard]] int direction() const { return direction_; }
    void setDirection(int direction);

    [[nodiscard]] const std::string& eyes() const { return eyes_; }
    void setEyes(std::string value) { eyes_ = std::move(value); }
    [[nodiscard]] const std::string& eyeBalls() const { return eyeBalls_; }
    void setEyeBalls(std::string value) { eyeBalls_ = std::move(value); }
    [[nodiscard]] const std::string& lips() const { return lips_; }
    void setLips(std::string value) { lips_ = std::move(value); }
    [[nodiscard]] const std::string& eyeBrows() const { return eyeBrows_; }
    void setEyeBrows(std::string value) { eyeBrows_ = std::move(value); }
    /// Plays the face names on the face bones.
    void updateEmotion();

    [[nodiscard]] const std::string& skinName() const { return skin_; }
    void swapSkin(const std::string& skin);

    /// Hidden, untouchable, stopped and off the world clock.
    void sleep();
    /// Shown, touchable, playing and on the world clock again.
    void awake();
    [[nodiscard]] bool isAwake() const { return awake_; }
    /// Whether the next blink is waiting on its delay.
    [[nodiscard]] bool blinkPending() const { return nextBlink_.pending(); }

    /// The size measured when the display was built.
    [[nodiscard]] double measuredWidth() const { return measuredWidth_; }
    [[nodiscard]] double measuredHeight() const { return measuredHeight_; }

    [[nodiscard]] const std::shared_ptr<rt::Sprite>& uiContainer() const { return uiContainer_; }
    [[nodiscard]] const std::shared_ptr<ProgresBar>& progressUI() const { return progressUI_; }
    [[nodiscard]] const std::shared_ptr<rt::BitmapText>& countdownUI() const { return countdownUI_; }
    [[nodiscard]] const std::shared_ptr<rt::Image>& exclamationUI() const { return exclamationUI_; }
    /// Null for a pack without its armature.
    [[nodiscard]] const std::shared_ptr<rt::Armature>& armature() const { return armature_; }
    [[nodiscard]] const std::shared_ptr<rt::ArmatureDisplay>& armatureClip() const { return clip_; }
    [[nodiscard]] const std::shared_ptr<rt::Sprite>& holder() const { return holder_; }

    /// Cancels the blink, takes the armature off the clock and releases the
    /// armature, its clip, the holder and the badges.
    void dispose() override;

private:
    /// Registers the pack with the shared factory unless it is there.
    static bool prepare(const CharResource& pack);
    void build(const CharResource& pack);
    void buildBadges();
    void playBody();
    void blink();
    void stopBlinking();
    void placeBadges();
    [[nodiscard]] std::shared_ptr<rt::Armature> sub(const char* bone) const;

    std::string packName_, viewState_;
    double scaleFactor_ = 1;
    std::string animState_ = STATE_IDLE;
    int direction_ = LOOKING_LEFT;
    std::string eyes_ = "Neutral", eyeBalls_ = "Neutral", lips_ = "Neutral", eyeBrows_ = "Neutral";
    std::string skin_ = FIRST_SKIN;
    double measuredWidth_ = 0, measuredHeight_ = 0;
    bool awake_ = true;

    std::shared_ptr<rt::Sprite> holder_;
    std::shared_ptr<rt::ArmatureDisplay> clip_;
    std::shared_ptr<rt::Armature> armature_;
    std::shared_ptr<rt::Sprite> uiContainer_;
    std::shared_ptr<ProgresBar> progressUI_;
    std::shared_ptr<rt::Image> exclamationUI_;
    std::shared_ptr<rt::BitmapText> countdownUI_;

    rt::Delay nextBlink_;
    std::weak_ptr<rt::Armature> blinkingEyes_;
    rt::ListenerId blinkListener_ = 0;
};

}  // namespace korvelo::floor
