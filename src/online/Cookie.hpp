#pragma once
// Access to the local persisted store "ZEPStudent": opened once, on first
// use, and kept for the run. Every save is written to disk at once.

#include <string>
#include <string_view>

#include "runtime/Value.hpp"

namespace korvelo::online {

class Cookie {
  public:
    Cookie() = delete;
    static constexpr const char* STORE_NAME = "ZEPStudent";

    /// Sets the entry and writes the store.
    static void Save(std::string_view key, const rt::Value& value);
    /// The same for an array value.
    static void SaveArray(std::string_view key, const rt::Value& array);
    /// The entry, or missing when the key was never saved.
    static rt::Value Load(std::string_view key);

    /// Closes the store; the next use opens it in `dir` (default: the
    /// user's data folder). For tests.
    static void reset(std::string dir = {});
    /// The store's file.
    static std::string path();
};

}  // namespace korvelo::online
