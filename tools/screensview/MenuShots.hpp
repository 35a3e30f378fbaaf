#pragma once
// Review renders of the menu's pop-ups (sign-in, settings, level list, help,
// statistics) with real data: a local gateway on loopback with a few
// players who have played (tools/screensview/players.json; Zeynep signs in
// with the password kZeynepPassword), the store and the credentials kept in
// a temporary folder and in memory, so that the viewer touches nothing of
// the user's own. The menu scene's shots play the menu as the player meets
// it: built from its layout with its scene view, signed out under the
// sign-in, a wrong and then the right password, the greeting, each pop-up
// opened by its button with the camera moved back, and a level chosen.

#include <string>

#include "review/Review.hpp"

namespace korvelo::screensview {

/// What the viewer lends the menu shots: its session, and a way to save a
/// frame under a name with a caption on the sheet.
class ShotHost {
public:
    virtual ~ShotHost() = default;
    virtual review::Session& session() = 0;
    virtual void shoot(const std::string& name, const std::string& caption) = 0;
    virtual void newRow() = 0;
    /// Shows or hides the viewer's store backdrop.
    virtual void showBackdrop(bool shown) = 0;
};

/// The review password of Zeynep (userId 3) in players.json.
inline constexpr const char* kZeynepPassword = "vitrin-zeynep-3";

/// Opens each menu pop-up through the modal manager and shoots it; throws
/// std::runtime_error when the gateway does not start or answer.
void shootMenuPopUps(ShotHost& host);
/// The menu scene with its pop-ups opened through its buttons; throws
/// std::runtime_error like shootMenuPopUps.
void shootMenuScene(ShotHost& host);

}  // namespace korvelo::screensview
