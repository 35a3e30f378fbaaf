#pragma once
// Loading a content folder headless: the queue file que.xml, the data files
// of its group "datasLoader" into the content tables, and the layout files
// of its group "layoutsLoader" into one SceneData tree each.
//
// Paths in que.xml are relative to the content folder and must stay inside
// it: an absolute path, or one that climbs out with "..", is refused with an
// error naming the row.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "data/db/datas/LayoutRecords.hpp"
#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/engine/Errors.hpp"
#include "data/db/tables/DataBase.hpp"

namespace korvelo::db {

/// A failure while loading content, naming the file it concerns.
class ContentError : public DataError {
  public:
    ContentError(std::string file, const std::string& message)
        : DataError(file.empty() ? message : file + ": " + message), file_(std::move(file)) {}
    [[nodiscard]] const std::string& file() const { return file_; }

  private:
    std::string file_;
};

struct QueueRow {
    std::string group;
    std::string name;
    std::string url;
    std::filesystem::path path;  // resolved inside the content folder
    std::size_t line = 0;        // in que.xml
};

struct ContentQueue {
    std::vector<QueueRow> datas;
    std::vector<QueueRow> layouts;
};

/// Something the load passed over without a word (a content check asks for
/// these): what the reader passed over, where it stands, and a file that
/// que.xml lists twice.
struct ContentNote {
    std::string file;
    std::size_t line = 0;
    std::string record;  // the element's record type, if it has one
    std::string name;    // the attribute or child element concerned, if any
    std::string message;
};

struct LoadedContent {
    ContentQueue queue;
    std::vector<std::shared_ptr<SceneData>> scenes;  // in queue order
};

/// The text of a data or layout file, as UTF-8 without a byte-order mark.
/// These files are UTF-8, with or without the mark; UTF-16 with its mark is
/// converted. A declaration naming any other encoding, bytes that are no
/// UTF-8 (a file saved as ISO-8859-9 or Windows-1254) and NUL bytes are
/// refused with a ContentError naming `file` and the line.
std::string unicodeText(std::string bytes, const std::string& file);

/// Where a row that its table refused stands in the data file `text`, and
/// why: "empty element <AchievementData> at line 5: …", "row <X> at line 7:
/// TypeError: …", "text between rows at line 9: …".
std::string refusedRowMessage(const RowError& e, std::string_view text);

/// `url` resolved inside `contentDir`, or a ContentError naming the row.
std::filesystem::path resolveContentPath(const std::filesystem::path& contentDir, const QueueRow& row);

/// Reads que.xml of a content folder. The queue file keeps the encoding its
/// declaration names (iso-8859-1 in the game's content, with ASCII text).
ContentQueue readQueue(const std::filesystem::path& contentDir);

/// Converts one layout document's root into its scene record. An empty
/// record element stops the load with an error naming the file, the element
/// and its line; so does a root that is no SceneData.
std::shared_ptr<SceneData> convertLayout(const pugi::xml_document& doc, std::string_view text,
                                         const std::string& file, ReadNotes* notes = nullptr);

/// Registers the content types (afresh), fills the tables from the data
/// files and converts every layout, in queue order. Throws ContentError at
/// the first failure. With `notes`, also tells what it passed over.
LoadedContent loadContent(const std::filesystem::path& contentDir, std::vector<ContentNote>* notes = nullptr);

}  // namespace korvelo::db
