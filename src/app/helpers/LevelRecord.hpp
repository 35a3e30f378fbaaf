#pragma once
// The level record: what the back end is told of a level just ended, and
// the sending of it.
//
// levelRecordArgs builds the 23 arguments of "LevelRecord" from the model
// as it stands right after the summary was built: the user's id, "1.1.0",
// the level's 1-based position (`levelId` + 1), the time-zone offset in
// minutes (UTC minus local time, "-180" for UTC+3) and the device strings
// ("{manufacturer:'…',os:'…',version:'…'}"), the start and the sending as
// epoch-ms texts, the duration `ld` as text ("4", "4.5"), smile, the
// summary's score sum, the XP gained, tidiness and service as ratios (0..1)
// beside their attainable totals, the summary's stars, the five log lists
// themselves (shared, not copied: the achievements earned at the end of the
// level are already in) and the summary's success.
//
// LevelRecordSender sends one record at a time on the shared connection. A
// new record detaches the one still in flight, whose answer then reaches
// nobody. A stored record refreshes the level list (AMFServices::getLevels)
// and traces "Game Saved"; a failed one traces "Game Save Failed" and changes
// nothing. Either way the record is not sent again.

#include <cstdint>
#include <memory>
#include <string>

#include "app/helpers/GameModel.hpp"
#include "app/helpers/LevelSum.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "online/ResponderSignal.hpp"
#include "online/TvkClient.hpp"

namespace korvelo::app {

/// The device description the record carries (and start-up traces):
/// "{manufacturer:'…',os:'…',version:'…'}".
[[nodiscard]] std::string appAgent();

[[nodiscard]] online::LevelRecordArgs levelRecordArgs(const GameModel& model, const db::LevelData& level,
                                                      const LevelSum& sum, std::int32_t userId);

class LevelRecordSender {
public:
    static constexpr const char* SAVED = "Game Saved";
    static constexpr const char* SAVE_FAILED = "Game Save Failed";

    LevelRecordSender() = default;
    LevelRecordSender(const LevelRecordSender&) = delete;
    LevelRecordSender& operator=(const LevelRecordSender&) = delete;
    /// Detaches the record in flight.
    ~LevelRecordSender();

    /// Detaches the earlier record, then sends `record` through a new client.
    void send(const online::LevelRecordArgs& record);
    /// The handle of the last record sent (kept after its answer), or null.
    [[nodiscard]] const std::shared_ptr<online::IResponderSignal>& lastRequest() const { return _lastRequest; }

private:
    void detach();
    void onSaveGameCallback(const rt::Value& result);
    void onSaveGameFail(const rt::Value& error);

    std::shared_ptr<online::IResponderSignal> _lastRequest;
};

}  // namespace korvelo::app
