/*
 * Holds one JSON object in memory and mirrors it to disk. open() resolves the path and loads the
 * file through read(); get() then answers from memory, while set() and erase() change the object
 * and pass through flush(), which rewrites the whole file. flush() writes a temporary file, syncs
 * it, renames it over the target and syncs the folder, in that order.
 */
#include "runtime/persist/LocalStore.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/Trace.hpp"

namespace rt {

namespace fs = std::filesystem;

std::string userDataDir() {
    if (const char* env = std::getenv("KORVELO_DATA_DIR"); env && *env) return env;
    if (char* pref = SDL_GetPrefPath("korvelo", "korvelo")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    return ".";
}

std::shared_ptr<LocalStore> LocalStore::open(std::string_view name, std::string dir) {
    auto store = std::shared_ptr<LocalStore>(new LocalStore());
    if (dir.empty()) dir = userDataDir();
    store->path_ = (fs::path(dir) / (std::string(name) + ".json")).string();
    store->read();
    return store;
}

void LocalStore::read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // no file yet: an empty store
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    // Broken text yields the missing value, so it fails the object test just like a valid file
    // holding, say, an array.
    Value v = parseJsonOr(ss.str(), Value::missing());
    if (v.isObject() && v.asObject()) {
        data_ = v.asObject();
        return;
    }
    std::string aside = path_ + ".corrupt";
    std::error_code ec;
    fs::rename(path_, aside, ec);
    trace("LocalStore: " + path_ + " could not be read; moved aside to " + aside + ", starting empty");
}

Value LocalStore::get(std::string_view key) const {
    return data_->get(key);
}

bool LocalStore::set(std::string_view key, Value value) {
    // The change stays in memory even when the write fails, and the next successful flush() saves
    // it.
    data_->set(key, std::move(value));
    return flush();
}

bool LocalStore::erase(std::string_view key) {
    data_->erase(key);
    return flush();
}

bool LocalStore::flush() {
    const std::string text = toJson(Value(data_), 1);
    // Same folder as the target, since rename() replaces a file atomically only within one
    // filesystem.
    const std::string tmp = path_ + ".tmp";
    std::error_code ec;
    fs::create_directories(fs::path(path_).parent_path(), ec);

    auto failed = [&](const char* step) {
        trace(std::string("LocalStore: could not save ") + path_ + " (" + step + ": " + std::strerror(errno) +
              ")");
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return failed("open");
    const char* p = text.data();
    std::size_t left = text.size();
    // write() may take fewer bytes than asked: of 10000 bytes with 4096 taken, the loop goes on
    // with 5904.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return failed("write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Without this sync the rename could reach the disk before the contents, leaving an empty or
    // partial file after a crash.
    if (::fsync(fd) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed("fsync");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return failed("rename");
    }
    // The rename itself is made durable by syncing the folder.
    std::string dir = fs::path(path_).parent_path().string();
    if (dir.empty()) dir = '.';
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace rt
