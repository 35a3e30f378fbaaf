/*
 * Forwards saves and loads to one LocalStore, which store() opens on first use in the folder last
 * given to reset().
 */
#include "online/Cookie.hpp"

#include <memory>

#include "runtime/persist/LocalStore.hpp"

namespace korvelo::online {

namespace {

struct State {
    std::shared_ptr<rt::LocalStore> store;
    std::string dir;
};

State& state() {
    static State s;
    return s;
}

rt::LocalStore& store() {
    auto& s = state();
    if (!s.store) s.store = rt::LocalStore::open(Cookie::STORE_NAME, s.dir);
    return *s.store;
}

}  // namespace

void Cookie::Save(std::string_view key, const rt::Value& value) {
    store().set(key, value);
}

void Cookie::SaveArray(std::string_view key, const rt::Value& array) {
    store().set(key, array);
}

rt::Value Cookie::Load(std::string_view key) {
    return store().get(key);
}

// Only drops the handle and notes the folder; nothing is opened until store() next runs.
void Cookie::reset(std::string dir) {
    state().store.reset();
    state().dir = std::move(dir);
}

// Asking for the path opens the store if it is not open yet.
std::string Cookie::path() {
    return store().path();
}

}  // namespace korvelo::online
