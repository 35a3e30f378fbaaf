/*
 * Shows a greeting over the logout picture while a user is signed in, and signs out when that
 * picture is touched. The touch handler changes nothing on the badge itself: it clears the shared
 * user record, and the record's change event leads back to onUserChange, which sets the text and
 * restarts a layer transition.
 */
#include "screens/views/layout/elements/LogoutBtnUI.hpp"

#include <stdexcept>

#include "media/fonts/BitmapFonts.hpp"
#include "online/UserObject.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/views/LayerView.hpp"

namespace korvelo::screens {

namespace {

// A font that fails to load is traced and gives an empty name, so the exception does not leave
// setUp and the badge is still built.
std::string greetingFont() {
    try {
        return BitmapFonts::getTekton()->name();
    } catch (const std::runtime_error& e) {
        rt::trace("LogoutBtnUI: no greeting font:", e.what());
        return {};
    }
}

}  // namespace

LogoutBtnUI::LogoutBtnUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                         std::shared_ptr<scene::PhiLayout> coordinate)
    : LayoutWidget(key, model, std::move(coordinate)) {}

LogoutBtnUI::LogoutBtnUI(Key key, const std::shared_ptr<scene::BaseContainer>& model,
                         std::shared_ptr<scene::PhiLayout> coordinate, const rt::Object& params)
    : LayoutWidget(key, model, std::move(coordinate)), params_(params) {}

void LogoutBtnUI::setUp() {
    for (const auto& picture : take("btnLogout"))
        touches_.push_back(rt::listen(picture, rt::TouchEvent::TOUCH, [](rt::Event& e) {
            auto* touch = dynamic_cast<rt::TouchEvent*>(&e);
            if (touch && touch->phase == rt::TouchPhase::Began) online::UserObject::instance()->clear();
        }));

    greeting_ = rt::make<rt::BitmapText>(BOX_WIDTH, BOX_HEIGHT, "", greetingFont(), FONT_SIZE, INK);
    greeting_->setHAlign(rt::HAlign::Center);
    greeting_->setVAlign(rt::VAlign::Center);
    greeting_->setLeading(LEADING);
    greeting_->setTouchable(false);  // touches on the card reach the picture beneath
    addContent(greeting_);

    // Registered only after greeting_ exists, because onUserChange writes to it without a null
    // check. The badge then starts hidden until a change finds somebody signed in.
    user_ = rt::listen(online::UserObject::instance(), online::UserObject::CHANGE, [this](rt::Event&) { onUserChange(); });
    setHidden(true);
}

void LogoutBtnUI::onUserChange() {
    const auto& user = online::UserObject::instance();
    // Any link from container to layer, view and animator may be null; the text is still updated
    // then, only without a transition.
    auto container = model();
    auto layer = container ? container->parent() : nullptr;
    auto layerView = layer ? layer->view() : nullptr;
    const auto& animator = layerView ? layerView->animation() : nullptr;
    if (user->isLoggedIn()) {
        greeting_->setText(GREETING + user->name());
        if (animator)
            if (auto tween = animator->transitionIn()) tween->restart();
        setHidden(false);
    } else {
        greeting_->setText("");
        if (animator)
            if (auto tween = animator->transitonOut()) tween->restart();
    }
}

void LogoutBtnUI::dispose() {
    if (disposed()) return;
    // The listeners go before the greeting they write to, and the base class is disposed last.
    user_.reset();
    touches_.clear();
    params_.reset();
    greeting_.reset();
    LayoutWidget::dispose();
}

}  // namespace korvelo::screens
