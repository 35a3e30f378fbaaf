#pragma once
// A request of the content played through on a store floor at 1920 × 1080,
// as the player meets it: a customer walks in, the request waits, a tap on
// the customer runs its welcome, which hands over to the request; the
// close-up, the bubble, the answers (one with a warning wherever a step
// offers one), the question, the warning, the cash desk, the completion and
// the walk out, each shot into a sheet.

#include <string>

namespace korvelo::floorview {

/// 0 when the request completed and the sheet was written.
int playRequest(const std::string& sceneId, int requestId, int seed, const std::string& out);

}  // namespace korvelo::floorview
