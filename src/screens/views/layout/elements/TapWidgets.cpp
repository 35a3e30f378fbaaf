/*
 * Turns taps on named pictures into widget events, driven by small constant tables. At set-up the
 * shared base class takes the pictures for each table row and gives each one a tap gesture; a tap
 * then runs through tapped, which may drop it while the camera is locked and otherwise dispatches
 * the row's event type and action. The concrete widgets differ only in their table, their lock
 * flag and, for one of them, optional params.
 */
#include "screens/views/layout/elements/TapWidgets.hpp"

#include "runtime/Trace.hpp"
#include "screens/events/WidgetEvent.hpp"

namespace korvelo::screens {

namespace {

using E = WidgetEvent;

// These tables need static lifetime: widgets keep a span over them and gesture callbacks keep
// references to single rows, so neither copies a row.
constexpr TapWidget::Button LEFT_MENU[] = {
    {"btnSettings", E::SETTINGS_CLICK, E::SETTINGS},
    {"btnHelp", E::HELP_CLICK, E::HELP},
};
constexpr TapWidget::Button RIGHT_MENU[] = {
    {"btnStatistics", E::STATISTICS_CLICK, E::STATISTICS},
    {"btnFacebook", E::FACEBOOK_CLICK, E::FACEBOOK},
};
constexpr TapWidget::Button MIDDLE_MENU[] = {{"btnPlay", E::PLAY_CLICK, E::PLAY}};
constexpr TapWidget::Button CABIN_SIGN[] = {{"btnCabin", E::CABIN_CLICK, E::CABIN_AREA}};
constexpr TapWidget::Button EXIT_SIGN[] = {{"btnExit", E::EXIT_CLICK, E::LEVEL_AREA}};

}  // namespace

TapWidget::TapWidget(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                     std::shared_ptr<scene::PhiLayout> coordinate, std::span<const Button> buttons,
                     bool silentWhileLocked)
    : LayoutWidget(key, model, std::move(coordinate)), buttons_(buttons), silentWhileLocked_(silentWhileLocked) {}

void TapWidget::setUp() {
    for (const Button& button : buttons_)
        for (const auto& picture : take(button.assetName)) {
            auto gesture = rt::TapGesture::create(picture, SLOP);
            // The row is captured by reference into the static table, and the picture weakly, so
            // the callback does not keep it alive; a tap after the picture is gone does nothing.
            gesture->onTap = [this, &button, w = std::weak_ptr<rt::DisplayObject>(picture)](double, double) {
                if (auto p = w.lock()) tapped(button, p);
            };
            gestures_.push_back(std::move(gesture));
        }
}

void TapWidget::tapped(const Button& button, const std::shared_ptr<rt::DisplayObject>& picture) {
    // The lock is read at each tap, not at set-up, so a sign answers again as soon as the camera
    // is unlocked.
    if (silentWhileLocked_ && cameraLocked()) return;
    // A tap on "btnCabin", for example, sends CABIN_CLICK with the action CABIN_AREA, this widget
    // and the tapped picture.
    WidgetEvent event(button.type, button.action, std::static_pointer_cast<scene::ContainerView>(self()), picture);
    dispatchEvent(event);
}

void TapWidget::dispose() {
    if (disposed()) return;
    // Each gesture is stopped explicitly, since clearing the list only drops this widget's
    // references and the callbacks hold a raw this.
    for (const auto& gesture : gestures_) gesture->dispose();
    gestures_.clear();
    LayoutWidget::dispose();
}

LeftMenuUI::LeftMenuUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                       std::shared_ptr<scene::PhiLayout> coordinate)
    : TapWidget(key, model, std::move(coordinate), LEFT_MENU, false) {
    rt::trace("LeftMenuUI created");
}

RightMenuUI::RightMenuUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                         std::shared_ptr<scene::PhiLayout> coordinate)
    : TapWidget(key, model, std::move(coordinate), RIGHT_MENU, false) {
    rt::trace("RightMenuUI created");
}

MiddleMenuUI::MiddleMenuUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                           std::shared_ptr<scene::PhiLayout> coordinate)
    : TapWidget(key, model, std::move(coordinate), MIDDLE_MENU, false) {
    rt::trace("MiddleMenuUI created");
}

// Passing true makes tapped check the camera lock; the menu widgets pass false and skip that
// check.
CabinSignUI::CabinSignUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                         std::shared_ptr<scene::PhiLayout> coordinate)
    : TapWidget(key, model, std::move(coordinate), CABIN_SIGN, true) {}

CabinSignUI::CabinSignUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                         std::shared_ptr<scene::PhiLayout> coordinate, const rt::Object& params)
    : TapWidget(key, model, std::move(coordinate), CABIN_SIGN, true), params_(params) {}

void CabinSignUI::dispose() {
    if (disposed()) return;
    params_.reset();
    TapWidget::dispose();
}

ExitSignUI::ExitSignUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                       std::shared_ptr<scene::PhiLayout> coordinate)
    : TapWidget(key, model, std::move(coordinate), EXIT_SIGN, true) {
    rt::trace("ExitSignUI created");
}

}  // namespace korvelo::screens
