#pragma once
// The layout widgets that turn a tap on one of their pictures into a widget
// tap event (WidgetEvent, bubbling up to the scene view):
//
//   widget        picture          event type         action
//   LeftMenuUI    "btnSettings"    "settingsClick"    "settings"
//                 "btnHelp"        "helpClick"        "help"
//   RightMenuUI   "btnStatistics"  "statisticsClick"  "statistics"
//                 "btnFacebook"    "facebookClick"    "facebook"
//   MiddleMenuUI  "btnPlay"        "playClick"        "play"
//   CabinSignUI   "btnCabin"       "cabinClick"       "cabinArea"
//   ExitSignUI    "btnExit"        "exitClick"        "levelArea"
//
// A tap is a touch that begins and ends on the picture within 30 pixels of
// where it began (rt::TapGesture). The two signs stay silent while their
// scene's camera is locked (a pop-up, a manager message or a customer
// close-up is open); the menu's groups always answer, their pop-ups'
// backdrops catching the touches instead.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/Value.hpp"
#include "runtime/gestures/Gestures.hpp"
#include "screens/views/layout/elements/LayoutWidget.hpp"

namespace korvelo::screens {

class TapWidget : public LayoutWidget {
public:
    static constexpr double SLOP = 30;

    struct Button {
        const char* assetName;
        const char* type;
        const char* action;
    };

    TapWidget(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate,
              std::span<const Button> buttons, bool silentWhileLocked);

    /// Stops the tap recognisers, then disposes the widget.
    void dispose() override;

protected:
    void setUp() override;

private:
    void tapped(const Button& button, const std::shared_ptr<rt::DisplayObject>& picture);

    std::span<const Button> buttons_;
    bool silentWhileLocked_;
    std::vector<std::shared_ptr<rt::TapGesture>> gestures_;
};

/// Settings and help, at the menu's left.
class LeftMenuUI final : public TapWidget {
public:
    LeftMenuUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate);
};

/// Statistics and the social network, at the menu's right.
class RightMenuUI final : public TapWidget {
public:
    RightMenuUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate);
};

/// The play button under the menu's banner.
class MiddleMenuUI final : public TapWidget {
public:
    MiddleMenuUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate);
};

/// The cabin sign of a store floor. Its `params` are the container's
/// uiparams as the layout gives them (`target`: the scene id of the cabin
/// area it leads to), or none.
class CabinSignUI final : public TapWidget {
public:
    CabinSignUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate);
    CabinSignUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate,
                const rt::Object& params);

    [[nodiscard]] const std::optional<rt::Object>& params() const { return params_; }
    /// Drops the params, then disposes the widget.
    void dispose() override;

private:
    std::optional<rt::Object> params_;
};

/// The exit sign of a cabin area.
class ExitSignUI final : public TapWidget {
public:
    ExitSignUI(Key key, const std::shared_ptr<scene::BaseContainer>& model, std::shared_ptr<scene::PhiLayout> coordinate);
};

}  // namespace korvelo::screens
