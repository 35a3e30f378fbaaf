/*
 * Leads the menu's buttons and the social login to pop-ups, and a chosen level to the level flow.
 * Each open pop-up has an entry in opened_ that pairs a weak pointer with the listeners on its
 * display; these call onTriggered and onClosed. A level is chosen in two steps: the selection
 * starts the list's way out, and onClosed later reads the level from the closed list, zooms the
 * camera and starts the game. The callbacks capture the view as a raw pointer, so the listeners
 * must be gone before it is.
 */
#include "screens/views/layout/MenuView.hpp"

#include <algorithm>

#include "app/controllers/ModalController.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/ModalEvent.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "media/sound/SoundController.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/TvkClient.hpp"
#include "online/UserObject.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/Stage.hpp"
#include "scene/controllers/CameraController.hpp"
#include "scene/models/layout/BaseScene.hpp"
#include "screens/events/WidgetEvent.hpp"
#include "screens/interfaces/ILevelFlow.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"
#include "screens/views/gui/modals/ModalHelp.hpp"
#include "screens/views/gui/modals/ModalLevels.hpp"
#include "screens/views/gui/modals/ModalSettings.hpp"
#include "screens/views/gui/modals/ModalStatistics.hpp"

namespace korvelo::screens {

namespace {

// Adding and removing both walk this one table, so a type added here is also removed again.
constexpr const char* BUTTON_TYPES[] = {WidgetEvent::SETTINGS_CLICK, WidgetEvent::HELP_CLICK,
                                        WidgetEvent::PLAY_CLICK, WidgetEvent::STATISTICS_CLICK,
                                        WidgetEvent::FACEBOOK_CLICK};
constexpr const char* BUTTONS_SLOT = "menuButtons";

void startLevel(const std::shared_ptr<db::LevelData>& level) {
    if (const auto& flow = ILevelFlow::installed())
        flow->newGame(level);
    else
        rt::trace("MenuView: no level flow to start the chosen level");
}

}  // namespace

MenuView::PopUps MenuView::popUpsOf(const std::shared_ptr<const rt::ClipLibrary>& pack) {
    return {BaseModal::classOf<ModalSettings>(pack), BaseModal::classOf<ModalHelp>(pack),
            BaseModal::classOf<ModalLevels>(pack), BaseModal::classOf<ModalStatistics>(pack)};
}

scene::SceneViewClass MenuView::classOf(PopUps popUps) {
    // The factory keeps its own copy of the pop-up classes and gives each view another, so it can
    // be called more than once.
    return [popUps = std::move(popUps)](const std::shared_ptr<scene::BaseScene>& model,
                                        const std::shared_ptr<scene::PhiLayout>& coordinate) {
        return std::static_pointer_cast<scene::SceneView>(create<MenuView>(model, coordinate, popUps));
    };
}

MenuView::MenuView(Key key, const std::shared_ptr<scene::BaseScene>& model,
                   std::shared_ptr<scene::PhiLayout> coordinate, PopUps popUps)
    : SceneView(key, model, std::move(coordinate)),
      popUps_(std::move(popUps)),
      facebook_(std::make_shared<online::FacebookANE>()) {
    facebook_->init();
    rt::trace("MenuView Created");
}

void MenuView::initDisplayList() {
    SceneView::initDisplayList();
    // Kept apart from the button listeners, so a login that succeeds after removeListeners is
    // still heard.
    loginSuccess_ = rt::listen(facebook_, online::FacebookANE::SOCIAL_LOGIN_SUCCESS,
                               [this](rt::Event&) { linkAndShowStatistics(); });
}

void MenuView::initListeners() {
    // The types share one owner and slot; removeListeners finds the callbacks by these, with no
    // listener ids to keep.
    for (const char* type : BUTTON_TYPES)
        addEventListener(
            type,
            [this](rt::Event& e) {
                if (auto* tap = dynamic_cast<WidgetEvent*>(&e)) onButton(*tap);
            },
            {.owner = this, .slot = BUTTONS_SLOT});
}

void MenuView::removeListeners() {
    for (const char* type : BUTTON_TYPES) removeEventListener(type, this, BUTTONS_SLOT);
}

void MenuView::onButton(const WidgetEvent& event) {
    const std::string& action = event.action;
    if (action == WidgetEvent::SETTINGS)
        open(popUps_.settings);
    else if (action == WidgetEvent::HELP)
        open(popUps_.help);
    else if (action == WidgetEvent::PLAY)
        open(popUps_.levels);
    else if (action == WidgetEvent::STATISTICS)
        open(popUps_.statistics);
    else if (action == WidgetEvent::FACEBOOK)
        social();
}

void MenuView::open(const app::ModalClass& popUpClass) {
    rt::Stage* onStage = stage();
    auto scene = model();
    // Tested before the camera is touched, so a pop-up that cannot open does not leave the menu
    // zoomed back and locked.
    if (!onStage || !scene) {
        rt::trace("MenuView: not on a stage; no pop-up opens");
        return;
    }
    if (const auto& camera = scene->cameraController()) {
        camera->zoomAnim(BEHIND_POPUPS_ZOOM, true);
        camera->setLock(true);
    }
    // The group's open pop-ups are destroyed at once and never report
    // closing: their listeners go now.
    opened_.clear();
    auto popUp = app::ModalController::createModal(std::static_pointer_cast<rt::Stage>(onStage->self()), popUpClass,
                                                   app::AppParams::MODAL_MENU, true,
                                                   app::ModalController::KILL_GROUP, "", 0);
    popUp->setData(nullptr);
    auto display = popUp->display();
    // The callbacks are stored in opened_; a strong pointer in them would keep the pop-up alive
    // for as long as its entry stays there.
    std::weak_ptr<app::IModal> weak = popUp;
    Opened opened{weak, {}};
    opened.listeners.push_back(rt::listen(display, app::ModalEvent::CLOSED, [this, weak](rt::Event&) {
        if (auto p = weak.lock()) onClosed(p);
    }));
    opened.listeners.push_back(rt::listen(display, app::ModalEvent::TRIGGERED, [this, weak](rt::Event& e) {
        auto p = weak.lock();
        if (auto* m = dynamic_cast<app::ModalEvent*>(&e); p && m) onTriggered(p, *m);
    }));
    opened_.push_back(std::move(opened));
}

void MenuView::onTriggered(const std::shared_ptr<app::IModal>& popUp, const app::ModalEvent& event) {
    // The level is not read at this point: the list is still up, and onClosed takes it once the
    // list reports closing.
    if (event.action != ModalLevels::LEVEL_SELECTED) return;
    SoundController::fx(LEVEL_SELECT_EFFECT, 0, LEVEL_SELECT_CHANNEL);
    if (auto out = popUp->transitonOut()) out->restart();
    // Disabling the scene takes the buttons away while the list slides out, so they cannot open
    // another pop-up over it.
    if (auto scene = model()) scene->setEnabled(false);
}

void MenuView::onClosed(const std::shared_ptr<app::IModal>& popUp) {
    // Done before the early returns, so a closed pop-up leaves no listeners behind even without a
    // scene or camera.
    forget(popUp.get());
    auto scene = model();
    const auto& camera = scene ? scene->cameraController() : nullptr;
    if (!camera) return;
    // The zoom back does not override the lock, so the lock has to go first.
    camera->setLock(false);
    camera->zoomAnim(0, true);

    auto levels = std::dynamic_pointer_cast<ModalLevels>(popUp);
    const rt::Value chosen = levels ? levels->level() : rt::Value();
    auto level = chosen.isRecord() ? std::dynamic_pointer_cast<db::LevelData>(chosen.asRecord()) : nullptr;
    // Closing a pop-up other than the level list, or a list whose level is no LevelData record,
    // ends here with the camera unlocked and sent back to 0.
    if (!level) return;
    // No animation comes back when the camera already stands at this zoom, and the level then
    // starts at once. The callback holds the level itself and not the view, so it does not depend
    // on the menu or the list still existing when the zoom ends.
    if (auto zoom = camera->zoomAnim(LEVEL_START_ZOOM, true, true))
        zoom->addCallback([level] { startLevel(level); }, zoom->duration());
    else
        startLevel(level);
    removeListeners();
}

void MenuView::forget(const app::IModal* popUp) {
    // Entries whose pop-up has already been destroyed are swept out along with the one asked for.
    std::erase_if(opened_, [popUp](const Opened& o) { return o.popUp.expired() || o.popUp.lock().get() == popUp; });
}

void MenuView::social() {
    if (facebook_->checkLoggedInFacebook())
        linkAndShowStatistics();
    else
        facebook_->loginFacebook();
}

// The account is linked even when the menu is off the stage; open then only traces and shows
// nothing.
void MenuView::linkAndShowStatistics() {
    online::TvkClient(online::NetConnectionSingleton::getNetConnection())
        .FBConnectRecord(online::UserObject::instance()->userId(), facebook_->getFacebookToken());
    open(popUps_.statistics);
}

void MenuView::dispose() {
    if (disposed()) return;
    removeListeners();
    loginSuccess_.reset();
    // Ends the listeners only: the entries hold their pop-ups weakly, so a pop-up still open is
    // not closed by this.
    opened_.clear();
    SceneView::dispose();
}

}  // namespace korvelo::screens
