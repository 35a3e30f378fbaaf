#pragma once
// The scene view of the menu: it hears the menu's button groups, opens the
// menu's pop-ups over the menu with its camera moved back and locked,
// starts the chosen level once the level list has closed, and runs the
// social-network button.
//
//   event              action        opens
//   "settingsClick"    "settings"    the settings pop-up
//   "helpClick"        "help"        the help pages
//   "playClick"        "play"        the level list
//   "statisticsClick"  "statistics"  the statistics pop-up
//   "facebookClick"    "facebook"    the social branch below
//
// The buttons are heard between initListeners and removeListeners, which
// the scene model calls as it is enabled and disabled: from the start of
// the menu's arrival until it leaves or a level is chosen. Any other action
// does nothing.
//
// Opening a pop-up: the camera zooms to −1 regardless of direction and only
// then locks (so the lock does not refuse the zoom); the pop-up is created
// in the group "menu", modal, destroying at once any pop-up of the group
// still open, over a backdrop of opacity 0 that still catches every touch;
// its data is null. When it has closed, the camera unlocks and zooms back to
// 0. The level list reports a chosen row with "LEVEL_SELECTED": the effect
// "LevelSelect" on the channel "fx2", the list slides out and the menu scene
// is disabled; once it has closed the camera zooms to 2 regardless of
// direction and lock, and at the end of that zoom (at once when the camera
// is there already) the level flow starts the chosen level.
//
// Social branch: while the social network says the player is logged in,
// the account is linked on the server (FBConnectRecord with the user id and
// the access token, its answer not awaited) and the statistics pop-up opens;
// otherwise the social login starts, and its success does the same. A
// cancelled or failed login changes nothing. The access token goes to the
// service only, never to the trace or the screen.

#include <memory>
#include <vector>

#include "app/utils/IModal.hpp"
#include "online/FacebookANE.hpp"
#include "runtime/Events.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "scene/views/SceneView.hpp"
#include "scene/views/ViewClasses.hpp"

namespace korvelo::app {
class ModalEvent;
}

namespace korvelo::screens {

class WidgetEvent;

class MenuView : public scene::SceneView {
public:
    /// The pop-ups the menu opens.
    struct PopUps {
        app::ModalClass settings;
        app::ModalClass help;
        app::ModalClass levels;
        app::ModalClass statistics;
    };
    /// The menu's pop-ups made from the clip pack.
    [[nodiscard]] static PopUps popUpsOf(const std::shared_ptr<const rt::ClipLibrary>& pack);
    /// The view class the menu scene is created with.
    [[nodiscard]] static scene::SceneViewClass classOf(PopUps popUps);

    static constexpr int BEHIND_POPUPS_ZOOM = -1;
    static constexpr int LEVEL_START_ZOOM = 2;
    static constexpr const char* LEVEL_SELECT_EFFECT = "LevelSelect";
    static constexpr const char* LEVEL_SELECT_CHANNEL = "fx2";

    /// Makes and initialises the social-network wrapper.
    MenuView(Key key, const std::shared_ptr<scene::BaseScene>& model, std::shared_ptr<scene::PhiLayout> coordinate,
             PopUps popUps);

    void initListeners() override;
    void removeListeners() override;

    [[nodiscard]] const std::shared_ptr<online::FacebookANE>& facebook() const { return facebook_; }

    /// Stops hearing the buttons, the wrapper and the pop-ups it opened,
    /// then disposes the view.
    void dispose() override;

protected:
    /// The scene view's own, then the wrapper's login success.
    void initDisplayList() override;

private:
    struct Opened {
        std::weak_ptr<app::IModal> popUp;
        std::vector<rt::ScopedListener> listeners;
    };

    void onButton(const WidgetEvent& event);
    void open(const app::ModalClass& popUp);
    void onTriggered(const std::shared_ptr<app::IModal>& popUp, const app::ModalEvent& event);
    void onClosed(const std::shared_ptr<app::IModal>& popUp);
    void forget(const app::IModal* popUp);
    void social();
    void linkAndShowStatistics();

    PopUps popUps_;
    std::shared_ptr<online::FacebookANE> facebook_;
    rt::ScopedListener loginSuccess_;
    std::vector<Opened> opened_;
};

}  // namespace korvelo::screens
