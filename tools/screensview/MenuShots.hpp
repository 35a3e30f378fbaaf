#pragma once
// Review renders of the menu's pop-ups (sign-in, settings, level list, help,
// statistics) with real data: a local gateway on loopback with a few
// players who have played (tools/screensview/players.json), the store and
// the credentials kept in a temporary folder and in memory, so that the
// viewer touches nothing of the user's own.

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
};

/// Opens each menu pop-up through the modal manager and shoots it; throws
/// std::runtime_error when the gateway does not start or answer.
void shootMenuPopUps(ShotHost& host);

}  // namespace korvelo::screensview
