#pragma once
// The base of every pop-up: a clip of the pack that fulfils the pop-up
// contract (IModal) the one way all pop-ups share it. Each pop-up states
// where it departs from that way as data (a Pattern) and through the
// overrides listed under "Extension points".
//
//     class ModalGameMenu : public BaseModal {
//     public:
//         static constexpr const char* SYMBOL = "McModalGameMenu";
//         ModalGameMenu() : BaseModal(Pattern{}) {}
//     protected:
//         void initDisplayList() override { wrapButton("mcBtnPlay", "play"); }
//     };
//     ModalController::createModal(stage, BaseModal::classOf<ModalGameMenu>(pack), "menu");
//
// Life of a pop-up, in order:
//   made     `classOf<T>(pack)` builds T on its symbol T::SYMBOL. The modal
//            manager writes its guid and plays `transitonIn` before the
//            pop-up is on a stage: the transition getters never depend on
//            init.
//   init     the first time the pop-up stands on a stage, once:
//            initDisplayList(), the init flag, refresh(). Values written
//            before are drawn then.
//   opened   the in-transition's end: the tween is forgotten, handlers on
//            (initSignals), input on for the pop-up and its children,
//            "modalOpened". From now on its buttons act.
//   closing  somebody reads `transitonOut` and plays it (the pop-up itself,
//            its opener, or the manager's close policies); buttons still act.
//   closed   the out-transition's end: the tween is forgotten, handlers off
//            (removeSignals), input off, "modalClosed". That event is the
//            pop-up's last act: the manager hears it first and destroys the
//            pop-up, whose object lives on until the event has reached
//            every listener.
//   killed   a kill policy destroys it at once: `dispose`, no out-transition
//            and no "modalClosed".
//
// Transitions. Every read of `transitonIn` or `transitonOut` cancels the
// pop-up's pending delayed event, stops every tween of the pop-up without its
// end actions and returns a new tween (paused unless the pop-up says
// otherwise). The standard slide moves the pop-up from a whole height above
// its resting place (y 0) to it in 0.35 s, quadratic ease-out, and back up
// the same way. The height is the pop-up's height as it is at every step of
// the slide and before every frame is drawn: the manager scales a pop-up only
// after it has read the in-transition, so a height read once would leave a
// pop-up on a large stage partly in view as it starts sliding.
//
// Events (ModalEvent) are raised on the pop-up only while someone listens
// for their type, unless the pattern says `alwaysRaise`.
//
// Buttons. `wrapButton` / `wrapToggle` (from initDisplayList) wrap a child
// clip in a kit button that writes its name onto the clip. The handlers go on
// at "modalOpened" and off at "modalClosed", for every tap or the first tap
// only. A button wrapped without its own handler reports through onTap,
// which reads the name back from the tapped clip and raises "triggered" with
// it as the action.
//
// Extension points (what a pop-up overrides or calls):
//   initDisplayList()  prepares the symbol: stops child timelines where the
//                      pop-up does, wraps its buttons, sets the first
//                      visibility of its panels. Runs once, at init.
//   refresh()          draws the display values; runs at init and from the
//                      pop-up's setters once `isInitialised()`.
//   initSignals(), removeSignals()
//                      handlers on and off; the base attaches and removes the
//                      wrapped buttons' handlers. A pop-up that hears more
//                      (the stage's keys) overrides both and calls the base.
//   onTap(action, e)   the shared tap handler (default: "triggered").
//   makeIn(), makeOut()
//                      the transitions; the base's are the standard slide
//                      (`slide`). A pop-up with its own calls `opened()` /
//                      `closed()` at the end of its tween.
//   setData(), data()  the base ignores what it is given and returns nothing.
//   dispose()          a pop-up that holds more overrides it, releases its
//                      own things and calls the base.
// Helpers: later(ms, fn) and ownTimer(ms, repeats) start runtime delays and
// timers that dispose cancels; raise(type) sends an event by the listening
// rule; enableInput(on); assign(value, v) stores a display value and
// refreshes once init has run.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/utils/IModal.hpp"
#include "app/utils/ModalEvent.hpp"
#include "kit/ui/controlers/AbstractButton.hpp"
#include "kit/ui/controlers/ToggleButton.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo::screens {

class BaseModal : public rt::MovieClip, public app::IModal {
public:
    /// Seconds of the standard slide.
    static constexpr double SLIDE_SECONDS = 0.35;
    /// The tween property of the standard slide: the fraction of the
    /// pop-up's height by which it stands above its resting place.
    static constexpr const char* HIDDEN = "hidden";

    /// Where a pop-up departs from the pattern, as data.
    struct Pattern {
        /// Milliseconds from a transition's end to its "modalOpened" or
        /// "modalClosed", on a runtime delay that no pause holds (0: at once).
        /// One such event is pending at a time; a new transition or disposal
        /// cancels it, and a cancelled event is never raised.
        double eventDelayMs = 0;
        /// Handlers on and off at the ends of the transitions (pop-ups whose
        /// clips wire their own controls have none).
        bool handlers = true;
        /// "modalOpened" before input is enabled at the in-transition's end.
        bool openedBeforeInput = false;
        /// Raise every event whether or not anyone listens.
        bool alwaysRaise = false;
        /// `dispose` raises "modalKilled".
        bool raisesKilled = false;
        /// Effects played when the in- or out-transition is made (null: none).
        const char* inSound = nullptr;
        const char* outSound = nullptr;
    };

    /// How often a button's handler acts between "modalOpened" and "modalClosed".
    enum class Taps : std::uint8_t { Every, First };
    using TapHandler = std::function<void(rt::Event&)>;

    explicit BaseModal(Pattern pattern);
    ~BaseModal() override;

    /// The pop-up class of T, made from its symbol T::SYMBOL in `pack`.
    template <class T>
    static app::ModalClass classOf(std::shared_ptr<const rt::ClipLibrary> pack) {
        return app::ModalClass::of<T>([pack = std::move(pack)] { return pack->createAs<T>(T::SYMBOL); });
    }

    // --- IModal ------------------------------------------------------------------
    [[nodiscard]] std::shared_ptr<rt::Animation> transitonIn() override;
    [[nodiscard]] std::shared_ptr<rt::Animation> transitonOut() override;
    void dispose() override;
    void removeFromParent(bool dispose = false) override { rt::DisplayObject::removeFromParent(dispose); }
    void setData(rt::Value data) override;
    [[nodiscard]] rt::Value data() const override;
    [[nodiscard]] const std::string& guid() const override { return guid_; }
    void setGuid(std::string guid) override { guid_ = std::move(guid); }

    [[nodiscard]] bool isInitialised() const { return initialised_; }
    [[nodiscard]] const Pattern& pattern() const { return pattern_; }
    /// The tween of the transition now running (or made and not yet ended),
    /// or null.
    [[nodiscard]] const std::shared_ptr<rt::Animation>& runningTransition() const { return transition_; }
    /// True while a delayed "modalOpened" or "modalClosed" waits.
    [[nodiscard]] bool eventPending() const { return pending_.pending(); }

    /// The standard slide's state: the fraction of the current height by
    /// which the pop-up stands above y 0 (the tween property HIDDEN).
    [[nodiscard]] double hiddenFraction() const;
    void setHiddenFraction(double fraction);

protected:
    virtual void initDisplayList() {}
    virtual void refresh() {}
    virtual void initSignals();
    virtual void removeSignals();
    virtual void onTap(const std::string& action, rt::Event& e);
    virtual std::shared_ptr<rt::Animation> makeIn() { return slide(true); }
    virtual std::shared_ptr<rt::Animation> makeOut() { return slide(false); }

    /// The standard slide in or out, paused.
    std::shared_ptr<rt::Animation> slide(bool in);
    /// The end actions of the in- and out-transition: forget the tween,
    /// handlers on / off, input on / off, the event (at once or delayed).
    void opened();
    void closed();

    /// Wraps the child clip at `path` (throws rt::ClipError when the symbol
    /// lacks it). Without a handler, taps go to onTap.
    std::shared_ptr<AbstractButton> wrapButton(const std::string& path, const std::string& buttonName = "",
                                               Taps taps = Taps::Every, TapHandler handler = {});
    std::shared_ptr<ToggleButton> wrapToggle(const std::string& path, const std::string& buttonName = "",
                                             Taps taps = Taps::Every, TapHandler handler = {});
    /// The name written onto the clip a pointer event was sent to.
    [[nodiscard]] static std::string tappedName(const rt::Event& e);

    /// Stores a display value and refreshes once init has run.
    template <class T, class V>
    void assign(T& value, V&& v) {
        value = std::forward<V>(v);
        if (initialised_) refresh();
    }

    /// Raises a ModalEvent of `type` by the listening rule.
    void raise(const std::string& type);
    void raise(app::ModalEvent& event);
    /// Input for the pop-up and its children.
    void enableInput(bool on);

    /// A runtime delay that dispose cancels.
    void later(double ms, std::function<void()> fn);
    /// A runtime timer that dispose stops and unhooks.
    std::shared_ptr<rt::Timer> ownTimer(double delayMs, int repeatCount = 0);
    /// Plays an effect through the sound catalogue (a pattern's sounds).
    static void playEffect(const char* name);

private:
    struct Wrapped {
        std::shared_ptr<AbstractButton> button;
        Taps taps;
        TapHandler handler;
    };
    std::shared_ptr<AbstractButton> keep(std::shared_ptr<AbstractButton> button, Taps taps, TapHandler handler);
    [[nodiscard]] std::shared_ptr<rt::DisplayObject> childClip(const std::string& path) const;
    std::shared_ptr<rt::Animation> begin(bool in);
    void initialise();
    void endWith(const char* type);
    void attach(Wrapped& w);
    void stopFollowing();

    Pattern pattern_;
    bool initialised_ = false;
    double hidden_ = 0;
    std::string guid_;
    std::shared_ptr<rt::Animation> transition_;
    std::vector<Wrapped> buttons_;
    rt::Delay pending_;
    std::vector<rt::Delay> delays_;
    std::vector<std::shared_ptr<rt::Timer>> timers_;
};

}  // namespace korvelo::screens
