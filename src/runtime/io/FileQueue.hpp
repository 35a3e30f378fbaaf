#pragma once
// A named queue of content files loaded from the frame loop a slice at a
// time, so that a window keeps drawing (and a preloader keeps moving) while
// the content arrives.
//
// Three kinds of entries, loaded in the order they were appended:
//   - an XML document, parsed with pugixml (the declaration's encoding is
//     honoured);
//   - a clip pack (the format at the top of runtime/clips/ClipLibrary.hpp),
//     built into a ClipLibrary a piece at a time (ClipPackBuilder): each
//     included file, atlas and picture is a step of its own;
//   - a queue file: an XML document whose root holds <group name="…"> elements,
//     each holding one row element per file, <file name="label" url="path"/>;
//     every row is an XML document that loads with it, right after it, group
//     by group in document order. The rows must be Unicode text (UTF-8, or
//     UTF-16 with its mark; see UnicodeText.hpp): a row in another encoding
//     fails.
//
// Work and progress. Each file costs its size twice: once to read it, once
// to parse it. A poll does at most `sliceBytes` of that work (at least one
// step, so a document bigger than a slice is parsed in a poll of its own);
// a step of a clip pack costs the bytes it read (a big picture takes a poll
// of its own), and the pack's progress counts when it is built.
// The raw progress is the work done over the work of all files, 0 to 1; so
// that it only rises, the queue files are read when the queue starts (in its
// first poll) and every row they list is counted from then on. A file that
// fails counts as done. Progress is reported after every poll that moved it,
// 1 exactly once, and then the queue completes.
//
// Failures never stop the queue: a path that is not inside the content
// folder (see pathInside), a file that cannot be read, XML that does not
// parse, a pack the clip loader refuses. Each failed file is written to the
// debug trace ("[name] skipped url: why"), reported to the error callback
// when the queue reaches it, and listed by failures(); when a queue file
// fails, its groups are missing.
//
// Callbacks run only from poll(), never inside start(); any of them may
// destroy the queue.
//
//     rt::io::FileQueue queue({.name = "mainQueue"});
//     queue.appendClipPack("library.xml");
//     queue.appendQueueFile("que.xml", "Que");
//     queue.onProgress = [](double raw) { … };
//     queue.onComplete = [&] { auto datas = queue.documents("datasLoader"); … };
//     queue.start();

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "runtime/FrameLoop.hpp"
#include "runtime/io/Files.hpp"

namespace rt {
class ClipLibrary;
}

namespace rt::io {

struct QueuedGroup;

/// One file of a queue: what was asked for and, once loaded, what it gave.
struct QueuedFile {
    enum class Kind : std::uint8_t { Xml, ClipPack, QueueFile };
    Kind kind = Kind::Xml;
    /// The group of a queue file's row; empty for the queue's own entries.
    std::string group;
    /// Its label (a row's name attribute, or the name it was appended
    /// under, else its url); labels may repeat.
    std::string name;
    /// The path as listed, relative to the content folder.
    std::string url;
    /// On disk; empty when the path was refused.
    std::filesystem::path path;

    /// True once loaded; false while waiting and when it failed.
    bool loaded = false;
    /// Why it failed; empty otherwise.
    std::string error;
    /// The file as read (XML documents and queue files): error messages
    /// can name lines in it.
    std::string text;
    /// The parsed document (XML documents and queue files).
    std::shared_ptr<pugi::xml_document> document;
    /// The built library (clip packs).
    std::shared_ptr<ClipLibrary> clips;
    /// A queue file's groups, in document order.
    std::vector<QueuedGroup> groups;
};

struct QueuedGroup {
    std::string name;
    std::vector<QueuedFile> rows;
};

class FileQueue {
public:
    struct Options {
        /// Names the queue in the debug trace.
        std::string name = "queue";
        /// Where the paths lead; the runtime's content root unless given.
        std::filesystem::path folder = contentRoot();
        /// Bytes of work per poll (reading or parsing).
        std::size_t sliceBytes = 256 * 1024;
    };

    explicit FileQueue(Options options);
    ~FileQueue();
    FileQueue(const FileQueue&) = delete;
    FileQueue& operator=(const FileQueue&) = delete;

    [[nodiscard]] const std::string& name() const { return options_.name; }

    // --- entries (before start) -------------------------------------------------
    void appendXml(std::string url, std::string name = {});
    void appendClipPack(std::string url, std::string name = {});
    void appendQueueFile(std::string url, std::string name = {});

    // --- callbacks ----------------------------------------------------------------
    /// The raw progress, 0 to 1 (see the header comment).
    std::function<void(double raw)> onProgress;
    /// A file that failed, when the queue reaches it.
    std::function<void(const QueuedFile& file)> onError;
    /// Once, after the report of 1.
    std::function<void()> onComplete;

    // --- running --------------------------------------------------------------------
    /// Starts loading: from the next frame on, the frame loop's Network phase
    /// polls the queue once per frame until it completes. Throws
    /// std::logic_error when the queue was started before.
    void start();
    /// One slice of work (the frame hook calls it). Returns true while work
    /// remains.
    bool poll();
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] bool completed() const { return completed_; }
    [[nodiscard]] double rawProgress() const;

    // --- what it loaded ----------------------------------------------------------
    /// The queue's own entries, in the order appended (a queue file with its
    /// groups and their rows).
    [[nodiscard]] const std::vector<QueuedFile>& entries() const { return entries_; }
    /// The first of the queue's own entries with that name, or null.
    [[nodiscard]] const QueuedFile* entry(std::string_view name) const;
    /// The rows of the first group of that name in a loaded queue file, in
    /// row order, or null when no queue file brought such a group.
    [[nodiscard]] const std::vector<QueuedFile>* group(std::string_view name) const;
    /// The parsed documents of a group's rows that loaded, in row order.
    [[nodiscard]] std::vector<std::shared_ptr<pugi::xml_document>> documents(std::string_view group) const;
    /// Every file that failed, in queue order.
    [[nodiscard]] std::vector<const QueuedFile*> failures() const;
    /// Drops every entry and what it loaded, and the callbacks; a queue
    /// still running stops.
    void release();

private:
    struct Work;
    void append(QueuedFile::Kind kind, std::string url, std::string name);
    void audit();
    void prepare(QueuedFile& file);
    void listRows(QueuedFile& file);
    void step(Work& w, std::size_t& budget);
    void readSlice(Work& w, std::size_t& budget);
    void parse(Work& w);
    void buildPack(Work& w, std::size_t& budget);
    void fail(Work& w, std::string why);
    void finish(Work& w);

    Options options_;
    std::vector<QueuedFile> entries_;
    std::vector<Work> work_;
    std::size_t next_ = 0;
    double total_ = 0, done_ = 0, lastReported_ = -1;
    bool started_ = false, audited_ = false, completed_ = false, released_ = false;
    std::ifstream in_;
    ScopedHook hook_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt::io
