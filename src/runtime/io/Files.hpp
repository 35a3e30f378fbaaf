#pragma once
// Reading the content folder: files named by paths relative to one content
// root (absolute paths are taken as they are). Reads are synchronous; the
// content is local.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Value.hpp"

namespace rt::io {

/// The folder relative paths are read from; the build's content folder
/// until set.
const std::string& contentRoot();
void setContentRoot(std::string root);

/// The file system path of a content path: a leading "file://" is dropped,
/// relative paths are joined to the content root.
std::string resolve(std::string_view path);

/// `relative` joined to `folder`, or none when it names no file inside that
/// folder: an empty path, an absolute one (a leading slash or backslash, a
/// drive letter), one with a ".." part, or one that a link inside the folder
/// leads out of. `why` then says which, as "is not a path inside the content
/// folder" or "leads outside the content folder".
std::optional<std::filesystem::path> pathInside(const std::filesystem::path& folder, std::string_view relative,
                                                std::string* why = nullptr);

/// The whole file, or none when it cannot be read (`error` then says why).
std::optional<ByteArray> readBytes(std::string_view path, std::string* error = nullptr);
/// The whole file as text (bytes unchanged), or none like readBytes.
std::optional<std::string> readText(std::string_view path, std::string* error = nullptr);

enum class EntryKind { Missing, File, Directory };
EntryKind kindOf(std::string_view path);
/// The names in a directory, sorted; empty when it is none.
std::vector<std::string> listDirectory(std::string_view path);

/// Sets the content root for a scope and restores the previous one.
class ScopedContentRoot {
public:
    explicit ScopedContentRoot(std::string root) : previous_(contentRoot()) { setContentRoot(std::move(root)); }
    ~ScopedContentRoot() { setContentRoot(previous_); }
    ScopedContentRoot(const ScopedContentRoot&) = delete;
    ScopedContentRoot& operator=(const ScopedContentRoot&) = delete;

private:
    std::string previous_;
};

}  // namespace rt::io
