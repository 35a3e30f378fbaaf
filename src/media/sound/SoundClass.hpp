#pragma once
// A sound resource of the game: a file under the sound root ("sounds/",
// "musics/", "voices/<speaker>/"). Creating one gives a new sample; the
// decoded data is shared while any sample of the file is alive.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/audio/Audio.hpp"

namespace korvelo {

class SoundClass {
public:
    constexpr SoundClass(std::string_view folder, std::string_view file) : folder_(folder), file_(file) {}

    [[nodiscard]] constexpr std::string_view folder() const { return folder_; }
    [[nodiscard]] constexpr std::string_view file() const { return file_; }
    /// The file's path under the sound root.
    [[nodiscard]] std::string path() const;
    /// A new sample of the file; throws std::runtime_error when it cannot be loaded.
    [[nodiscard]] std::shared_ptr<rt::Sound> create() const;

    /// The folder that holds "sounds", "musics" and "voices" (the content
    /// folder unless set).
    static const std::string& root();
    static void setRoot(std::string root);

private:
    std::string_view folder_;
    std::string_view file_;
};

}  // namespace korvelo
