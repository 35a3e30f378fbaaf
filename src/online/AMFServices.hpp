#pragma once
// The service facade: fetches the level list, the score lists and the
// achievements, sends the sharing preference, writes what the server says
// about levels and achievements into the content tables, and announces each
// outcome as an AMFEvent on its own dispatcher. Only the newest request is
// ever answered: starting one detaches the one before.
//
// The server's answers are not trusted: the level copy writes only the
// Levels rows' own writable fields of a plain kind (numbers, texts,
// Booleans) and skips a key that names no such field. Each value is
// converted to its field's type: a whole-number field takes the whole part,
// a Boolean field the value's truth (false for false, 0, the empty text and
// none), a text field the value's text; a value that reads as no number
// gives not a number in a real field and 0 in a whole-number field, and a
// list or object is no text. Achievement ids outside the Achievements table
// are skipped. What is skipped, and the keys of an error object, are traced
// within bounds, whatever the answer holds.

#include <cstdint>
#include <memory>
#include <string_view>

#include "online/AMFEvent.hpp"
#include "online/ResponderSignal.hpp"
#include "runtime/Events.hpp"

namespace korvelo::online {

class AMFServices {
  public:
    AMFServices() = delete;

    static void getLevels();
    static void getScoreList(bool friendFilter = false);
    static void getAchievements();
    static void shareAchievements(std::int32_t userId, bool share);

    static rt::ListenerId addEventListener(std::string_view type, rt::Listener listener,
                                           rt::ListenerOptions options = {});
    static void removeEventListener(rt::ListenerId id);
    static void removeEventListener(std::string_view type, const void* owner, std::string_view slot,
                                    bool capture = false);
    static bool dispatchEvent(rt::Event& event);
    static bool hasEventListener(std::string_view type);
    static bool willTrigger(std::string_view type);

    /// The facade's dispatcher.
    static const std::shared_ptr<rt::EventDispatcher>& dispatcher();
    /// The handle of the newest request, or null.
    static const std::shared_ptr<IResponderSignal>& newestRequest();

    /// Copies a level list onto the Levels rows; returns the list of all
    /// rows in table order.
    static rt::Value copyLevelList(const rt::Value& result);
    /// Copies the gained flags of an achievements answer onto the
    /// Achievements rows.
    static void copyAchievements(const rt::Value& result);

    /// Drops the newest request and every listener. For tests.
    static void reset();

  private:
    static void start(std::shared_ptr<IResponderSignal> handle);
    static void onResult(const rt::Value& result);
    static void onFailure(const rt::Value& error);
};

}  // namespace korvelo::online
