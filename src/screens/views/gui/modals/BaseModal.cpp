/*
 * Runs the life of a pop-up from its first arrival on the stage to disposal. A transition is built
 * by makeIn or makeOut, and its end calls opened or closed, which switch the input and the button
 * handlers and then raise the matching event, at once or after the pattern's delay. Subclasses
 * wrap their buttons beforehand; the taps are connected only on opening. Buttons, delays and
 * timers made through the helpers belong to the modal and go with it in dispose.
 */
#include "screens/views/gui/modals/BaseModal.hpp"

#include <algorithm>

#include "media/sound/SoundController.hpp"
#include "runtime/tween/TweenProperties.hpp"

namespace korvelo::screens {

namespace {

// Slots are paired with the modal as owner, so a handler can be removed later without keeping the
// function itself.
constexpr const char* kTapSlot = "popUpTap";
constexpr const char* kSlideSlot = "popUpSlide";
constexpr const char* kEnterFrame = "enterFrame";

void defineSlideProperty() {
    // The static's initialiser runs once, so repeated slides do not define the property again.
    static const bool defined = [] {
        rt::TweenProperties::define<BaseModal>(
            BaseModal::HIDDEN, [](const BaseModal& m) { return m.hiddenFraction(); },
            [](BaseModal& m, double v) { m.setHiddenFraction(v); });
        return true;
    }();
    (void)defined;
}

}  // namespace

BaseModal::BaseModal(Pattern pattern) : pattern_(pattern) {
    addEventListener("addedToStage", [this](rt::Event& e) {
        // Init happens on the first arrival only; coming back to the stage later does not repeat
        // it.
        if (e.target() == this && !initialised_) initialise();
    });
}

BaseModal::~BaseModal() = default;

void BaseModal::initialise() {
    initDisplayList();
    // Set after the display list is built, so that refresh and setters that test it can rely on
    // the children being in place.
    initialised_ = true;
    refresh();
}

// --- transitions --------------------------------------------------------------------

std::shared_ptr<rt::Animation> BaseModal::transitonIn() { return begin(true); }
std::shared_ptr<rt::Animation> BaseModal::transitonOut() { return begin(false); }

// Common start of both directions. It clears what the previous transition left behind before the
// new one is made: an end event still waiting out its delay, and the per-frame listener, which
// slide adds again.
std::shared_ptr<rt::Animation> BaseModal::begin(bool in) {
    pending_.cancel();
    stopFollowing();
    if (const char* sound = in ? pattern_.inSound : pattern_.outSound) playEffect(sound);
    transition_ = in ? makeIn() : makeOut();
    return transition_;
}

// The share of its own height by which the modal stands above y 0: at height 400, y -400 gives 1
// and y -100 gives 0.25. An empty modal gives 0 instead of dividing by zero.
double BaseModal::hiddenFraction() const {
    const double h = height();
    return h > 0 ? -y() / h : 0;
}

void BaseModal::setHiddenFraction(double fraction) {
    // The fraction is remembered, not just the resulting y, because the height can change during
    // the slide: 0.5 means y -200 at height 400 but -300 at height 600.
    hidden_ = fraction;
    setY(-fraction * height());
}

void BaseModal::stopFollowing() { removeEventListener(kEnterFrame, this, kSlideSlot); }

std::shared_ptr<rt::Animation> BaseModal::slide(bool in) {
    // The tween below addresses the modal by HIDDEN, so the property has to be defined first.
    defineSlideProperty();
    auto self = std::static_pointer_cast<BaseModal>(this->self());
    // Reversing in mid-slide would otherwise leave two tweens writing the same fraction.
    rt::Tween::killTweensOf(self);
    std::weak_ptr<BaseModal> weak = self;
    // Before each drawing the pop-up takes the place the slide gives it at its
    // height of the moment, also where no tween step came in between (the
    // manager fits it right after reading the in-transition).
    addEventListener(kEnterFrame, [this](rt::Event&) { setY(-hidden_ * height()); },
                     {.owner = this, .slot = kSlideSlot});
    // Returned paused, so the caller has to start it. In runs the fraction from 1 (fully above) to
    // 0, out from 0 to 1. The callback holds the modal weakly and does nothing if it is gone.
    return rt::Tween::fromTo(self, SLIDE_SECONDS, {{HIDDEN, in ? 1.0 : 0.0}}, {{HIDDEN, in ? 0.0 : 1.0}},
                             {.paused = true, .onComplete = [weak, in] {
                                  if (auto p = weak.lock()) in ? p->opened() : p->closed();
                              }});
}

// End of the in-transition. Following stops first, so y is no longer rewritten on each frame. The
// pattern decides whether listeners hear OPENED before or after input is on; with an event delay
// set, input is on before the event either way.
void BaseModal::opened() {
    transition_.reset();
    stopFollowing();
    if (pattern_.handlers) initSignals();
    if (pattern_.openedBeforeInput) {
        endWith(app::ModalEvent::OPENED);
        enableInput(true);
    } else {
        enableInput(true);
        endWith(app::ModalEvent::OPENED);
    }
}

// Handlers and input go off before CLOSED is raised, so no tap is answered once listeners have
// been told. The buttons stay wrapped, and another opening connects them again.
void BaseModal::closed() {
    transition_.reset();
    stopFollowing();
    if (pattern_.handlers) removeSignals();
    enableInput(false);
    endWith(app::ModalEvent::CLOSED);
}

void BaseModal::endWith(const char* type) {
    // A delay of 0 or less raises within the call, so a listener runs before endWith returns.
    if (pattern_.eventDelayMs <= 0) {
        raise(type);
        return;
    }
    std::weak_ptr<BaseModal> weak = std::static_pointer_cast<BaseModal>(self());
    // The callback keeps the bare pointer, so type must outlive the delay, as the event constants
    // do. The handle sits in pending_, where a new transition or dispose cancels it.
    pending_ = rt::delay(pattern_.eventDelayMs, [weak, type] {
        if (auto p = weak.lock()) p->raise(type);
    });
}

// --- events and input ---------------------------------------------------------------

void BaseModal::raise(const std::string& type) {
    app::ModalEvent e(type);
    raise(e);
}

void BaseModal::raise(app::ModalEvent& event) {
    // Unless the pattern always raises, an event that has no listener on this modal is dropped
    // here.
    if (!pattern_.alwaysRaise && !hasEventListener(event.type())) return;
    dispatchEvent(event);
}

void BaseModal::enableInput(bool on) {
    setMouseEnabled(on);
    setMouseChildren(on);
}

// --- buttons ------------------------------------------------------------------------

std::shared_ptr<rt::DisplayObject> BaseModal::childClip(const std::string& path) const {
    auto c = child(path);
    // A wrong path fails at once with the symbol's file and line, not later as a null button.
    if (!c) throw rt::ClipError(symbol() ? symbol()->file : "", symbol() ? symbol()->line : 0, symbolName(),
                                "no child " + path);
    return c;
}

std::shared_ptr<AbstractButton> BaseModal::wrapButton(const std::string& path, const std::string& buttonName, Taps taps,
                                                      TapHandler handler) {
    return keep(AbstractButton::create(childClip(path), buttonName), taps, std::move(handler));
}

std::shared_ptr<ToggleButton> BaseModal::wrapToggle(const std::string& path, const std::string& buttonName, Taps taps,
                                                    TapHandler handler) {
    auto toggle = ToggleButton::create(childClip(path), buttonName);
    keep(toggle, taps, std::move(handler));
    return toggle;
}

std::shared_ptr<AbstractButton> BaseModal::keep(std::shared_ptr<AbstractButton> button, Taps taps,
                                                TapHandler handler) {
    // Only recorded here. A button wrapped after opened has run stays without a handler until the
    // next opening, and a pattern without handlers never has its taps connected by opened or
    // closed.
    buttons_.push_back({button, taps, std::move(handler)});
    return button;
}

// Reads the name from the clip the listener sits on, not from the part that was hit. Anything but
// a text gives an empty name.
std::string BaseModal::tappedName(const rt::Event& e) {
    auto* clip = dynamic_cast<rt::DisplayObject*>(e.currentTarget());
    if (!clip) return {};
    const auto& v = clip->props().get("_name");
    return v.isText() ? v.asText() : std::string();
}

void BaseModal::attach(Wrapped& w) {
    // A button without signals is skipped, here and in removeSignals.
    auto* signals = w.button->signals();
    if (!signals) return;
    rt::SignalHandler fn;
    if (w.handler) {
        // Copied, not moved, since the same record is attached again at the next opening.
        fn = w.handler;
    } else {
        fn = [this](rt::Event& e) { onTap(tappedName(e), e); };
    }
    const rt::SignalKey key{this, kTapSlot};
    // A First button answers one tap per opening: addOnce drops the handler after the tap, and the
    // next initSignals adds it anew.
    if (w.taps == Taps::First) signals->click().addOnce(std::move(fn), key);
    else signals->click().add(std::move(fn), key);
}

void BaseModal::initSignals() {
    for (auto& w : buttons_) attach(w);
}

void BaseModal::removeSignals() {
    for (auto& w : buttons_)
        if (auto* signals = w.button->signals()) signals->click().remove(this, kTapSlot);
}

// Default answer for buttons wrapped without a handler: the clip's name goes out as the action of
// a TRIGGERED event.
void BaseModal::onTap(const std::string& action, rt::Event&) {
    app::ModalEvent e(app::ModalEvent::TRIGGERED, action);
    raise(e);
}

// --- data, delays, disposal ---------------------------------------------------------

void BaseModal::setData(rt::Value) {}
rt::Value BaseModal::data() const { return {}; }

void BaseModal::later(double ms, std::function<void()> fn) {
    // Spent delays are swept out on each call, so the list does not grow while the modal stays
    // open.
    std::erase_if(delays_, [](const rt::Delay& d) { return !d.pending(); });
    delays_.push_back(rt::delay(ms, std::move(fn)));
}

// The timer is handed back without being started here. The modal keeps a share of it, so that
// dispose can stop it and clear its listeners.
std::shared_ptr<rt::Timer> BaseModal::ownTimer(double delayMs, int repeatCount) {
    auto t = rt::Timer::create(delayMs, repeatCount);
    timers_.push_back(t);
    return t;
}

void BaseModal::playEffect(const char* name) { SoundController::fx(name); }

void BaseModal::dispose() {
    if (disposed()) return;
    // Comes first so that no tween can step, or end in opened or closed, while the modal is being
    // taken apart.
    rt::Tween::killTweensOf(rt::TweenTarget::untracked(this));
    transition_.reset();
    for (auto& w : buttons_) w.button->dispose();
    buttons_.clear();
    pending_.cancel();
    delays_.clear();
    for (auto& t : timers_) {
        t->stop();
        t->removeAllEventListeners();
    }
    timers_.clear();
    removeChildren(0, -1, true);
    // Buttons, timers and children are already gone here but the clip itself is not yet disposed,
    // so a listener can still identify the modal but must not use its contents.
    if (pattern_.raisesKilled) raise(app::ModalEvent::KILLED);
    rt::MovieClip::dispose();
}

}  // namespace korvelo::screens
