/*
 * Maps content paths to file system paths and reads files and directories through them. One
 * process-wide root string feeds resolve(), which readBytes(), readText(), kindOf() and
 * listDirectory() go through, so a changed root takes effect at their next call. pathInside()
 * stands apart: it takes its folder from the caller and tests the text of the path first, then
 * where links lead on disk. Failures come back as empty results, with a reason where the caller
 * passed a string for it.
 */
#include "runtime/io/Files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace rt::io {

namespace fs = std::filesystem;

namespace {
// A function-local static exists by its first use, even when that use comes from the static
// initialisation of another source file.
std::string& root() {
#ifdef KORVELO_CONTENT_DIR
    static std::string r = KORVELO_CONTENT_DIR;
#else
    static std::string r = ".";
#endif
    return r;
}
}  // namespace

const std::string& contentRoot() { return root(); }
void setContentRoot(std::string r) { root() = std::move(r); }

std::string resolve(std::string_view path) {
    constexpr std::string_view kFile = "file://";
    if (path.substr(0, kFile.size()) == kFile) path.remove_prefix(kFile.size());
    fs::path p{std::string(path)};
    if (p.is_absolute()) return p.string();
    return (fs::path(root()) / p).string();
}

namespace {

bool climbsOrIsAbsolute(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.front() == '\\') return true;
    if (path.size() >= 2 && path[1] == ':') return true;  // a drive letter
    std::size_t start = 0;
    // Parts are compared whole, so "a/../b" is refused while "..a/b" passes. After the last part
    // `start` is size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<fs::path> pathInside(const fs::path& folder, std::string_view relative, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<fs::path> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (climbsOrIsAbsolute(relative)) return refuse("is not a path inside the content folder");
    fs::path path = (folder / fs::path(std::string(relative))).lexically_normal();
    // A link inside the folder may still lead out of it.
    std::error_code ec;
    // weakly_canonical resolves the part of a path that exists and keeps the rest, so a file that
    // is not there yet can still be judged.
    const fs::path root = fs::weakly_canonical(folder, ec);
    const fs::path real = fs::weakly_canonical(path, ec);
    if (!ec) {
        // With the root /c and a link that leads to /d/x, the relative path is "../d/x", and its
        // first part shows the escape.
        const auto rel = real.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") return refuse("leads outside the content folder");
    }
    return path;
}

std::optional<ByteArray> readBytes(std::string_view path, std::string* error) {
    std::string full = resolve(path);
    std::error_code ec;
    // On POSIX systems opening a directory as a stream can succeed, so this is asked before the
    // open.
    if (fs::is_directory(full, ec)) {
        if (error) *error = '\'' + std::string(path) + "' is a directory";
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open '" + std::string(path) + "': " + std::strerror(errno);
        return std::nullopt;
    }
    ByteArray out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read '" + std::string(path) + "'";
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> readText(std::string_view path, std::string* error) {
    auto bytes = readBytes(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

EntryKind kindOf(std::string_view path) {
    std::error_code ec;
    auto st = fs::status(resolve(path), ec);
    if (ec || !fs::exists(st)) return EntryKind::Missing;
    return fs::is_directory(st) ? EntryKind::Directory : EntryKind::File;
}

std::vector<std::string> listDirectory(std::string_view path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(resolve(path), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace rt::io
