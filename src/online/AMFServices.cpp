/*
 * Turns service calls into table writes and outcome events, with one live request at a time. Each
 * request method detaches the previous handle through nextClient(), then passes the new one to
 * start(), which hooks up onResult() and onFailure() and stores it in newest(). The handlers
 * receive only the answer, so they read the method name back from newest() to choose the event.
 * Level and achievement answers are copied into their tables before the event goes out, so
 * listeners find the rows already updated.
 */
#include "online/AMFServices.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "data/db/engine/Errors.hpp"
#include "data/db/engine/Record.hpp"
#include "data/db/engine/Values.hpp"
#include "data/db/tables/DataBase.hpp"
#include "online/NetConnectionSingleton.hpp"
#include "online/ServerValues.hpp"
#include "online/TvkClient.hpp"
#include "online/UserObject.hpp"
#include "runtime/Trace.hpp"

namespace korvelo::online {

namespace {

// Returned by reference so that start() and reset() can replace the handle; it is null before the
// first request and after reset().
std::shared_ptr<IResponderSignal>& newest() {
    static std::shared_ptr<IResponderSignal> h;
    return h;
}

/// The table's rows, or an empty list when the table is not registered.
std::vector<rt::Value> rowsOf(std::string_view table) {
    auto t = db::DataBase::table(table);
    if (!t || !t->rows()) return {};
    return t->rows()->items;
}

/// Names what an answer held that the copy left out, in one trace line: an
/// answer can hold any number of them.
class Skipped {
  public:
    explicit Skipped(const char* what) : what_(what) {}

    void report() const {
        if (count_ > 0) rt::trace("AMFServices:", what_, "skipped (" + std::to_string(count_) + "):", list_);
    }

    void add(const rt::Value& v) {
        // Counting comes before the limit, so the total stays exact: with 20 skipped keys the line
        // says 20 but names the first 16.
        if (++count_ > kNamed) return;
        if (count_ > 1) list_ += ", ";
        list_ += v.isText() ? std::string(rt::clipUtf8(v.asText(), kNameBytes)) : v.debugString({kNameBytes, 2});
        if (count_ == kNamed) list_ += ", \u2026";
    }

  private:
    static constexpr std::size_t kNamed = 16;
    static constexpr std::size_t kNameBytes = 64;
    const char* what_;
    std::size_t count_ = 0;
    std::string list_;
};

/// The server's value as the field of type `type` takes it: a number field
/// the value's numeric reading (not a number for a value that reads as none,
/// which a whole-number field stores as 0), a Boolean field the value's
/// truth, a text field the value itself (its setter takes the text of a
/// number or a Boolean and refuses lists and objects). None for the other
/// field types, which are never taken from the server.
std::optional<rt::Value> fieldValue(db::FieldType type, const rt::Value& v) {
    switch (type) {
        case db::FieldType::Real:
        case db::FieldType::Int:
            return rt::Value(db::toNumber(v));
        case db::FieldType::Bool:
            return rt::Value(v.truthy());
        case db::FieldType::Text:
            return v;
        default:
            return std::nullopt;
    }
}

// Works key by key, so an unusable key costs only itself. An element that is not an object leaves
// the row as it was.
void copyElement(db::DataRecord& row, const rt::Value& element, Skipped& skipped) {
    if (!element.isObject() || !element.asObject()) return;
    for (const auto& [key, value] : element.asObject()->entries()) {
        // An unknown key, a read-only field and a field type the server may not fill all end as an
        // empty value here, and are recorded as skipped.
        const db::FieldInfo* f = row.recordType().field(key);
        std::optional<rt::Value> v = f && f->writable() ? fieldValue(f->type, value) : std::nullopt;
        if (!v) {
            skipped.add(rt::Value(key));
            continue;
        }
        // The setter can still refuse a converted value, such as a list for a text field; catching
        // it per key lets the remaining keys through.
        try {
            row.set(key, *v);
        } catch (const db::DataError&) {
            skipped.add(rt::Value(key));
        }
    }
}

/// Traces the first keys of an error object, one line each.
void traceError(const rt::Value& error) {
    // With 40 keys, 32 are traced, followed by a line saying 8 more.
    constexpr std::size_t kKeys = 32;
    if (!error.isObject() || !error.asObject()) {
        rt::trace(error);
        return;
    }
    const auto& entries = error.asObject()->entries();
    for (std::size_t i = 0; i < entries.size() && i < kKeys; ++i)
        rt::trace(rt::Value(entries[i].first), ":", entries[i].second);
    if (entries.size() > kKeys) rt::trace("\u2026", entries.size() - kKeys, "more keys");
}

}  // namespace

const std::shared_ptr<rt::EventDispatcher>& AMFServices::dispatcher() {
    static const auto d = std::make_shared<rt::EventDispatcher>();
    return d;
}

const std::shared_ptr<IResponderSignal>& AMFServices::newestRequest() {
    return newest();
}

// Needs a handle that is not null, and nextClient() to have run before: overwriting newest() does
// not detach the handle it held.
void AMFServices::start(std::shared_ptr<IResponderSignal> handle) {
    handle->setResultHandler(&AMFServices::onResult).setErrorHandler(&AMFServices::onFailure);
    newest() = std::move(handle);
}

namespace {

/// Detaches the newest request and returns a client for the next one.
TvkClient nextClient() {
    // A replaced request may still be answered. With its handlers left on, a late GetLevels answer
    // arriving after getAchievements() would be read under the newer method name and copied as
    // achievements.
    if (auto& h = newest()) h->setResultHandler(nullptr).setErrorHandler(nullptr);
    return TvkClient(NetConnectionSingleton::getNetConnection());
}

}  // namespace

void AMFServices::getLevels() {
    auto client = nextClient();
    start(client.GetLevels(UserObject::instance()->userId()));
}

void AMFServices::getScoreList(bool friendFilter) {
    auto client = nextClient();
    start(client.GetScoreList(UserObject::instance()->userId(), friendFilter));
}

void AMFServices::getAchievements() {
    auto client = nextClient();
    start(client.GetAchievements(UserObject::instance()->userId()));
}

// Takes the user id from the caller, while the other requests read it from UserObject.
void AMFServices::shareAchievements(std::int32_t userId, bool share) {
    auto client = nextClient();
    start(client.ShareAchievements(userId, share));
}

// A method name that matches no branch raises no event, and so does an answer arriving when
// newest() is null.
void AMFServices::onResult(const rt::Value& result) {
    const std::string method = newest() ? newest()->method() : "";
    if (method == "GetLevels") {
        // Listeners get the table rows here, not the server's answer as the other branches pass
        // it.
        rt::Value rows = copyLevelList(result);
        AMFEvent e(AMFEvent::GET_LEVELS_SUCCESS, rows);
        dispatcher()->dispatchEvent(e);
    } else if (method == "GetScoreList") {
        // Score lists have no table copy, so the event is the only way to this answer.
        AMFEvent e(AMFEvent::GET_SCORELIST_SUCCESS, result);
        dispatcher()->dispatchEvent(e);
    } else if (method == "GetAchievements") {
        copyAchievements(result);
        AMFEvent e(AMFEvent::GET_ACHIEVEMENTS_SUCCESS, result);
        dispatcher()->dispatchEvent(e);
    } else if (method == "shareAchievements") {
        AMFEvent e(AMFEvent::GET_SHARE_SUCCESS, result);
        dispatcher()->dispatchEvent(e);
    }
}

// The error's details go to the trace only; the event carries just its type. Tracing first also
// records errors of methods without a fail event.
void AMFServices::onFailure(const rt::Value& error) {
    traceError(error);
    const std::string method = newest() ? newest()->method() : "";
    const char* type = method == "GetLevels"           ? AMFEvent::GET_LEVELS_FAIL
                       : method == "GetScoreList"      ? AMFEvent::GET_SCORELIST_FAIL
                       : method == "GetAchievements"   ? AMFEvent::GET_ACHIEVEMENTS_FAIL
                       : method == "shareAchievements" ? AMFEvent::GET_SHARE_FAIL
                                                       : nullptr;
    if (!type) return;
    AMFEvent e(type);
    dispatcher()->dispatchEvent(e);
}

// Pairs by position: element i goes to row i. With three rows and two elements, the third row gets
// only its levelId, and all three are returned; elements past the last row are ignored.
rt::Value AMFServices::copyLevelList(const rt::Value& result) {
    Skipped skipped("level list keys");
    auto out = std::make_shared<rt::List>();
    const std::vector<rt::Value> rows = rowsOf("Levels");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out->items.push_back(rows[i]);
        // A value that is no record stays in the returned list, so positions there still match the
        // table.
        auto row = rows[i].recordAs<db::DataRecord>();
        if (!row) continue;
        try {
            // The zero-based row index is set before the server's fields are copied, so a writable
            // levelId in the answer replaces it. A refusal is ignored and the copy goes on.
            row->set("levelId", rt::Value(static_cast<double>(i)));
        } catch (const db::DataError&) {
        }
        if (result.isList() && i < result.asList()->items.size())
            copyElement(*row, result.asList()->items[i], skipped);
    }
    skipped.report();
    return rt::Value(out);
}

// Rows whose id is not in the answer keep their gained flag; an answer without an achievement list
// changes nothing.
void AMFServices::copyAchievements(const rt::Value& result) {
    const rt::Value& list = result["Achievements"];
    if (!list.isList() || !list.asList()) return;
    const std::vector<rt::Value> rows = rowsOf("Achievements");
    Skipped skipped("achievement ids outside the table");
    for (const auto& element : list.asList()->items) {
        const rt::Value& id = element["achievementId"];
        // Ids count from 1, so with 10 rows id 3 means rows[2], while 0, 2.5 and 11 are skipped.
        // Not-a-number fails the trunc comparison as well, so the cast below only sees whole
        // numbers within the table.
        if (!id.isNumber() || std::trunc(id.asNumber()) != id.asNumber() || id.asNumber() < 1 ||
            id.asNumber() > static_cast<double>(rows.size())) {
            skipped.add(id);
            continue;
        }
        auto row = rows[static_cast<std::size_t>(id.asNumber()) - 1].recordAs<db::DataRecord>();
        if (!row) continue;
        try {
            row->set("gained", rt::Value(element["gained"].truthy()));
        } catch (const db::DataError&) {
        }
    }
    skipped.report();
}

// Listeners sit on the shared dispatcher, not on a request, so one registration serves later
// requests too.
rt::ListenerId AMFServices::addEventListener(std::string_view type, rt::Listener listener,
                                             rt::ListenerOptions options) {
    return dispatcher()->addEventListener(type, std::move(listener), std::move(options));
}

void AMFServices::removeEventListener(rt::ListenerId id) {
    dispatcher()->removeEventListener(id);
}

void AMFServices::removeEventListener(std::string_view type, const void* owner, std::string_view slot,
                                      bool capture) {
    dispatcher()->removeEventListener(type, owner, slot, capture);
}

bool AMFServices::dispatchEvent(rt::Event& event) {
    return dispatcher()->dispatchEvent(event);
}
bool AMFServices::hasEventListener(std::string_view type) {
    return dispatcher()->hasEventListener(type);
}
bool AMFServices::willTrigger(std::string_view type) {
    return dispatcher()->willTrigger(type);
}

void AMFServices::reset() {
    // Detaches before letting go, because another holder of the handle could still deliver its
    // answer. The dispatcher object itself stays and only loses its listeners.
    if (auto& h = newest()) h->setResultHandler(nullptr).setErrorHandler(nullptr);
    newest().reset();
    dispatcher()->removeAllEventListeners();
}

}  // namespace korvelo::online
