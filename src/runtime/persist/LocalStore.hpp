#pragma once
// The local persisted key-value store: one JSON file per named store in the
// user's data folder (SDL's preference path).
//
// Every change is written at once and atomically: the whole store goes to a
// temporary file, which is flushed to disk and then renamed over the old
// one, so a crash mid-save leaves either the old or the new file, never a
// torn one. A file that does not parse (or whose top level is not an
// object) is moved aside as "<name>.json.corrupt" with a trace line, and the
// store starts empty.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/Value.hpp"

namespace rt {

/// The folder the game writes to: $KORVELO_DATA_DIR when set, else SDL's
/// preference path for the game, else the current folder.
std::string userDataDir();

class LocalStore {
  public:
    /// Opens (and reads) the store `name` in `dir` (default: userDataDir()).
    static std::shared_ptr<LocalStore> open(std::string_view name, std::string dir = {});

    /// The value under `key`, or missing when it was never set.
    [[nodiscard]] Value get(std::string_view key) const;
    /// Sets `key` and writes the store; false when the write failed.
    bool set(std::string_view key, Value value);
    /// Removes `key` and writes the store; false when the write failed.
    bool erase(std::string_view key);
    /// Writes the whole store atomically; false (with a trace line) on failure.
    bool flush();

    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    LocalStore() = default;
    void read();

    std::string path_;
    std::shared_ptr<Object> data_ = std::make_shared<Object>();
};

}  // namespace rt
