#include "online/AMFServices.hpp"

#include <cmath>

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

/// Whether `v` may go into a field of type `type`: only plain kinds, and
/// for number fields only values that read as a number.
bool convertible(db::FieldType type, const rt::Value& v) {
    using K = rt::Value::Kind;
    switch (type) {
        case db::FieldType::Real:
        case db::FieldType::Int:
            if (v.isNumber()) return type == db::FieldType::Real || std::isfinite(v.asNumber());
            if (v.isBool()) return true;
            if (v.isText()) return !std::isnan(db::readNumber(v.asText()));
            return false;
        case db::FieldType::Text:
            return v.kind() == K::Text || v.kind() == K::Number || v.kind() == K::Bool;
        case db::FieldType::Bool:
            return v.kind() == K::Bool || v.kind() == K::Number || v.kind() == K::Text || v.isNullish();
        default:
            return false;  // records, lists and free values are never taken from the server
    }
}

void copyElement(db::DataRecord& row, const rt::Value& element) {
    if (!element.isObject() || !element.asObject()) return;
    for (const auto& [key, value] : element.asObject()->entries()) {
        const db::FieldInfo* f = row.recordType().field(key);
        if (!f || !f->writable() || !convertible(f->type, value)) {
            rt::trace("AMFServices: level list key skipped:", key);
            continue;
        }
        try {
            row.set(key, value);
        } catch (const db::DataError&) {
            rt::trace("AMFServices: level list value skipped:", key);
        }
    }
}

}  // namespace

const std::shared_ptr<rt::EventDispatcher>& AMFServices::dispatcher() {
    static const auto d = std::make_shared<rt::EventDispatcher>();
    return d;
}

const std::shared_ptr<IResponderSignal>& AMFServices::newestRequest() {
    return newest();
}

void AMFServices::start(std::shared_ptr<IResponderSignal> handle) {
    handle->setResultHandler(&AMFServices::onResult).setErrorHandler(&AMFServices::onFailure);
    newest() = std::move(handle);
}

namespace {

/// Detaches the newest request and returns a client for the next one.
TvkClient nextClient() {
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

void AMFServices::shareAchievements(std::int32_t userId, bool share) {
    auto client = nextClient();
    start(client.ShareAchievements(userId, share));
}

void AMFServices::onResult(const rt::Value& result) {
    const std::string method = newest() ? newest()->method() : "";
    if (method == "GetLevels") {
        rt::Value rows = copyLevelList(result);
        AMFEvent e(AMFEvent::GET_LEVELS_SUCCESS, rows);
        dispatcher()->dispatchEvent(e);
    } else if (method == "GetScoreList") {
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

void AMFServices::onFailure(const rt::Value& error) {
    if (error.isObject() && error.asObject()) {
        for (const auto& [key, value] : error.asObject()->entries()) rt::trace(key, ":", value);
    } else {
        rt::trace(error);
    }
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

rt::Value AMFServices::copyLevelList(const rt::Value& result) {
    auto out = std::make_shared<rt::List>();
    const std::vector<rt::Value> rows = rowsOf("Levels");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out->items.push_back(rows[i]);
        auto row = rows[i].recordAs<db::DataRecord>();
        if (!row) continue;
        try {
            row->set("levelId", rt::Value(static_cast<double>(i)));
        } catch (const db::DataError&) {
        }
        if (result.isList() && i < result.asList()->items.size())
            copyElement(*row, result.asList()->items[i]);
    }
    return rt::Value(out);
}

void AMFServices::copyAchievements(const rt::Value& result) {
    const rt::Value& list = result["Achievements"];
    if (!list.isList() || !list.asList()) return;
    const std::vector<rt::Value> rows = rowsOf("Achievements");
    for (const auto& element : list.asList()->items) {
        const rt::Value& id = element["achievementId"];
        if (!id.isNumber() || std::trunc(id.asNumber()) != id.asNumber() || id.asNumber() < 1 ||
            id.asNumber() > static_cast<double>(rows.size())) {
            rt::trace("AMFServices: achievement id outside the table skipped:", id);
            continue;
        }
        auto row = rows[static_cast<std::size_t>(id.asNumber()) - 1].recordAs<db::DataRecord>();
        if (!row) continue;
        try {
            row->set("gained", rt::Value(element["gained"].truthy()));
        } catch (const db::DataError&) {
        }
    }
}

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
    if (auto& h = newest()) h->setResultHandler(nullptr).setErrorHandler(nullptr);
    newest().reset();
    dispatcher()->removeAllEventListeners();
}

}  // namespace korvelo::online
