/*
 * Fades text panels in and out and fits their text to a limited height. setUp binds the text
 * field, lets the derived panel set its limits in configure, and then has layout fit the message.
 * A show stores the message and plays a fade; the fade's end switches pointer input, runs the
 * derived panel's hook and raises OPENED or CLOSED. fade_ holds the latest fade, and starting
 * another kills it first.
 */
#include "hud/views/gui/dialogue/DialoguePanel.hpp"

#include "hud/events/DialogueEvent.hpp"
#include "hud/views/gui/dialogue/TextFitting.hpp"
#include "kit/effects/Effect.hpp"
#include "runtime/signals/Signals.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

namespace {
constexpr double kQuestionWidth = 382, kQuestionMin = 24, kQuestionMax = 96;
constexpr double kWarningMin = 25, kWarningMax = 132;
}  // namespace

// --- shared ------------------------------------------------------------------------------

void DialoguePanel::setUp() {
    auto field = childAs<rt::TextField>("mcTFControl.txtMessage");
    if (!field) throw rt::ClipError(symbol() ? symbol()->file : "", 0, symbolName(), "no text field mcTFControl.txtMessage");
    // Read once, before any fitting, so that each layout hands fitTextSize the size the symbol was
    // drawn with and not one left by an earlier text.
    baseSize_ = field->defaultTextFormat().size;
    text_ = TextFieldControl::create(field, message_, "center");
    // The order matters: configure and layout both work on this control, and the limits must be in
    // place before the text is fitted.
    configure(*text_);
    layout();
}

void DialoguePanel::setMessage(const std::string& text) {
    if (text == message_) return;
    message_ = text;
    relayout();
}

void DialoguePanel::raise(const char* type) {
    if (!hasEventListener(type)) return;
    DialogueEvent e(type);
    dispatchEvent(e);
}

void DialoguePanel::takeInput(bool on) {
    setMouseEnabled(on);
    setMouseChildren(on);
}

std::shared_ptr<rt::Tween> DialoguePanel::transitonIn() {
    // A fade-out still running would pull alpha back down and hide the panel at its end.
    if (fade_) fade_->kill();
    // Runs at the call, not when the returned tween is played.
    beforeFadeIn();
    std::weak_ptr<DialoguePanel> weak = std::static_pointer_cast<DialoguePanel>(self());
    fade_ = rt::Tween::to(self(), FADE_SECONDS, rt::Object{{"alpha", 1.0}},
                          {.ease = rt::Ease::expoInOut(), .paused = true,
                           .onStart = [weak] {
                               // The tween is returned paused, so the panel stays as it is until
                               // someone plays it.
                               if (auto p = weak.lock()) p->setVisible(true);
                           },
                           .onComplete = [weak] {
                               auto p = weak.lock();
                               if (!p) return;
                               // Input and the hook come before the event, so that a listener of
                               // OPENED finds the panel ready for use.
                               p->takeInput(true);
                               p->afterFadeIn();
                               p->raise(DialogueEvent::OPENED);
                           }});
    return fade_;
}

std::shared_ptr<rt::Tween> DialoguePanel::transitonOut() {
    if (fade_) fade_->kill();
    std::weak_ptr<DialoguePanel> weak = std::static_pointer_cast<DialoguePanel>(self());
    fade_ = rt::Tween::to(self(), FADE_SECONDS, rt::Object{{"alpha", 0.0}},
                          {.ease = rt::Ease::expoInOut(), .paused = true, .onComplete = [weak] {
                               auto p = weak.lock();
                               if (!p) return;
                               // CLOSED is raised last, so a listener that shows the panel again
                               // is not undone by the steps before it.
                               p->setVisible(false);
                               p->takeInput(false);
                               p->afterFadeOut();
                               p->raise(DialogueEvent::CLOSED);
                           }});
    return fade_;
}

// Takes a full fade and does not hide at once. There is no check of the present state, so a panel
// already hidden gets a new fade-out too.
void DialoguePanel::hide() { transitonOut()->play(); }

void DialoguePanel::dispose() {
    if (fade_) fade_->kill();
    fade_.reset();
    rt::Tween::killTweensOf(self());
    text_.reset();
    gotoAndStop(1);
    HudClip::dispose();
}

// --- challenge question ------------------------------------------------------------------

std::shared_ptr<ChallangeQuestion> ChallangeQuestion::create(const ClipPack& pack) {
    return makeView<ChallangeQuestion>(pack, "McChallangeQuestion");
}

void ChallangeQuestion::setUp() {
    stopAll();
    DialoguePanel::setUp();
}

void ChallangeQuestion::show(const std::string& text) {
    setMessage(text);
    transitonIn()->play();
}

void ChallangeQuestion::configure(TextFieldControl& c) {
    // Equal limits fix the width at 382, so only the height, from 24 to 96, follows the text.
    c.setMinWidth(kQuestionWidth);
    c.setMaxWidth(kQuestionWidth);
    c.setMinHeight(kQuestionMin);
    c.setMaxHeight(kQuestionMax);
    c.setWordWarp(true);
    c.setMultiLine(true);
    c.setAutoSize(true);
}

void ChallangeQuestion::layout() {
    auto& c = *text_;
    c.setLabel(message());
    // The factor keeps a tenth in reserve: text 87 high counts as 95.7 and fits, 88 counts as 96.8
    // and is too tall.
    fitTextSize(c, baseSize_, [](double h) { return 1.1 * h > kQuestionMax; });
    const auto& f = c.textField();
    // Centres the field in the control: a field 300 wide in an inner width of 382 gets x 41.
    c.setX((c.iwidth() - f->width()) / 2);
    c.setY((c.iheight() - f->height()) / 2);
}

// --- instant warning ---------------------------------------------------------------------

std::shared_ptr<InstantWarning> InstantWarning::create(const ClipPack& pack) {
    return makeView<InstantWarning>(pack, "McInstantWarning");
}

void InstantWarning::setUp() {
    // The panel listens to its own clicks; it keeps the frame of its colour
    // type whatever the pointer does.
    clicks_ = std::make_unique<rt::PointerSignalSet>(self());
    handCursor = true;
    // The button only gets a light effect; the click that closes the panel is taken on the panel
    // as a whole.
    if (auto ok = child("mcBtnOk")) FXlitle::addButtonFX(ok, {EffectLibrary::LIGHT_FX()});
    DialoguePanel::setUp();
}

void InstantWarning::show(const std::string& text, int type) {
    // setMessage ignores an unchanged text, so the type needs its own relayout for a repeated text
    // to appear in a new colour.
    setType(type);
    setMessage(text);
    transitonIn()->play();
}

void InstantWarning::setType(int t) {
    type_ = t;
    relayout();
}

void InstantWarning::configure(TextFieldControl& c) {
    c.setMinHeight(kWarningMin);
    c.setMaxHeight(kWarningMax);
    c.setWordWarp(true);
    c.setMultiLine(true);
    c.setAutoSize(true);
}

void InstantWarning::layout() {
    // Types count from 0 and frames from 1, so type 2 shows frame 3.
    gotoAndStop(type_ + 1);
    auto& c = *text_;
    c.setLabel(message());
    // No reserve here, unlike the question: a height of exactly 132 still fits.
    fitTextSize(c, baseSize_, [](double h) { return h > kWarningMax; });
}

// A warning shown again while still visible starts from 0 and does not go on from its present
// alpha.
void InstantWarning::beforeFadeIn() { setAlpha(0); }

void InstantWarning::afterFadeIn() {
    std::weak_ptr<InstantWarning> weak = std::static_pointer_cast<InstantWarning>(self());
    // Armed only once the fade-in is over, so earlier clicks do not close the warning. It answers
    // a single click; more clicks during the fade-out do not restart it.
    clicks_->click().addOnce([weak](rt::Event&) {
        if (auto w = weak.lock()) w->transitonOut()->play();
    });
}

void InstantWarning::afterFadeOut() {
    // A warning closed through hide() still has its click listener. Left in place, it would add up
    // with the one from the next fade-in.
    if (clicks_) clicks_->click().removeAll();
}

void InstantWarning::dispose() {
    // clicks_ is null if the panel was never set up.
    if (clicks_) clicks_->removeAll();
    clicks_.reset();
    if (auto ok = child("mcBtnOk")) FXlitle::removeButtonFX(ok);
    DialoguePanel::dispose();
}

}  // namespace korvelo
