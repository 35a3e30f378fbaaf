/*
 * Gives the board's check button, instruction pop-up and result panel their pointer behaviour and
 * enters their classes in the clip library. Both panels look up their okay button when they first
 * stand on the stage, not in their constructors. The pop-up hands the click to a stored callback,
 * while the result panel turns it into an event.
 */
#include "minigames/GameParts.hpp"

#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo::minigames {

namespace {

/// Runs `fn` once, the first time `clip` stands on the stage.
void onFirstStage(rt::MovieClip& clip, std::function<void()> fn) {
    clip.once("addedToStage", [&clip, fn = std::move(fn)](rt::Event& e) {
        if (e.target() == &clip) fn();
    });
}

}  // namespace

MyButton::MyButton() {
    handCursor = true;
    setMouseChildren(false);
    addFrameScript(NORMAL, [this] { stop(); });
    addEventListener(rt::MouseEvent::ROLL_OVER, [this](rt::Event&) {
        if (enabled_) gotoAndStop(OVER);
    });
    addEventListener(rt::MouseEvent::ROLL_OUT, [this](rt::Event&) {
        if (enabled_) gotoAndStop(NORMAL);
    });
}

void MyButton::setEnable(bool on) {
    // The roll handlers ask this flag, so a roll-out that arrives after disabling cannot replace
    // the disabled frame with the normal one.
    enabled_ = on;
    setMouseEnabled(on);
    handCursor = on;
    gotoAndStop(on ? NORMAL : DISABLED);
}

PopupMc::PopupMc() {
    onFirstStage(*this, [this] {
        if (auto ok = child("okayButton"))
            ok->addEventListener(rt::MouseEvent::CLICK, [this](rt::Event&) {
                // Read at click time, so the latest showPopup decides; empty before the first one.
                if (onOkay_) onOkay_();
            });
    });
}

void PopupMc::showPopup(const std::string& description, std::function<void()> onOkay) {
    onOkay_ = std::move(onOkay);
    if (auto field = childAs<rt::TextField>("txtDescription")) field->setText(description);
    setVisible(true);
}

void PopupMc::dispose() {
    // Frees whatever the callback captured.
    onOkay_ = nullptr;
    rt::MovieClip::dispose();
}

ResultMc::ResultMc() {
    onFirstStage(*this, [this] {
        if (auto ok = child("okayButton")) ok->once(rt::MouseEvent::CLICK, [this](rt::Event&) { dispatch(END); });
    });
}

void registerBoardParts() {
    // A function-local static is initialised once, so repeated calls register nothing again.
    static const bool registered = [] {
        rt::ClipLibrary::registerClass(MyButton::SYMBOL, [] { return std::make_shared<MyButton>(); });
        rt::ClipLibrary::registerClass(PopupMc::SYMBOL, [] { return std::make_shared<PopupMc>(); });
        rt::ClipLibrary::registerClass(ResultMc::SYMBOL, [] { return std::make_shared<ResultMc>(); });
        return true;
    }();
    (void)registered;
}

}  // namespace korvelo::minigames
