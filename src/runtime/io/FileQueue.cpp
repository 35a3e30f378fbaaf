#include "runtime/io/FileQueue.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "runtime/Trace.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/io/UnicodeText.hpp"

namespace rt::io {

namespace fs = std::filesystem;

// A file on its way: how much it weighs and how far it got.
struct FileQueue::Work {
    QueuedFile* file = nullptr;
    /// Its size in bytes (at least 1): the cost of reading it, and again of
    /// parsing it.
    double weight = 1;
    /// Work counted for it so far.
    double counted = 0;
    bool opened = false;
    bool read = false;
    /// A clip pack being built, a piece per step.
    std::unique_ptr<ClipPackBuilder> pack;
};

namespace {

// The most one read asks for; a bigger slice takes several.
constexpr std::size_t kMaxChunk = 1 << 20;

std::size_t lineOf(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = std::min(static_cast<std::size_t>(offset), text.size());
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// The document of `text`, or the reason it is none.
std::shared_ptr<pugi::xml_document> parseXml(const std::string& text, std::string& error,
                                             pugi::xml_encoding encoding = pugi::encoding_auto) {
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), pugi::parse_default, encoding);
    if (!r) {
        error = "XML error at line " + std::to_string(lineOf(text, r.offset)) + ": " + r.description();
        return nullptr;
    }
    if (!doc->document_element()) {
        error = "no root element";
        return nullptr;
    }
    return doc;
}

double weightOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 1.0 : std::max(1.0, static_cast<double>(size));
}

}  // namespace

FileQueue::FileQueue(Options options) : options_(std::move(options)) {}

FileQueue::~FileQueue() { *alive_ = false; }

// --- entries ------------------------------------------------------------------------

void FileQueue::append(QueuedFile::Kind kind, std::string url, std::string name) {
    if (started_) throw std::logic_error("[" + options_.name + "] files are added before the queue starts");
    QueuedFile f;
    f.kind = kind;
    f.name = name.empty() ? url : std::move(name);
    f.url = std::move(url);
    entries_.push_back(std::move(f));
}

void FileQueue::appendXml(std::string url, std::string name) {
    append(QueuedFile::Kind::Xml, std::move(url), std::move(name));
}
void FileQueue::appendClipPack(std::string url, std::string name) {
    append(QueuedFile::Kind::ClipPack, std::move(url), std::move(name));
}
void FileQueue::appendQueueFile(std::string url, std::string name) {
    append(QueuedFile::Kind::QueueFile, std::move(url), std::move(name));
}

// --- running ------------------------------------------------------------------------

void FileQueue::start() {
    if (started_) throw std::logic_error("[" + options_.name + "] the queue was started before");
    started_ = true;
    hook_ = ScopedHook(FramePhase::Network, [this](double, double) { poll(); });
}

double FileQueue::rawProgress() const {
    if (completed_) return 1;
    return total_ > 0 ? done_ / total_ : 0;
}

// Every path checked, every file weighed, and the queue files read with
// the rows they list, so that the whole work is known before loading.
void FileQueue::audit() {
    audited_ = true;
    for (auto& entry : entries_) {
        prepare(entry);
        if (entry.kind == QueuedFile::Kind::QueueFile && entry.error.empty()) listRows(entry);
    }
    for (auto& entry : entries_) {
        work_.push_back({&entry, weightOf(entry.path)});
        for (auto& g : entry.groups)
            for (auto& row : g.rows) work_.push_back({&row, weightOf(row.path)});
    }
    for (const auto& w : work_) total_ += 2 * w.weight;
    // The queue files are loaded already.
    for (auto& w : work_)
        if (w.file->kind == QueuedFile::Kind::QueueFile) {
            done_ += 2 * w.weight;
            w.counted = 2 * w.weight;
        }
}

void FileQueue::prepare(QueuedFile& file) {
    std::string why;
    if (auto path = pathInside(options_.folder, file.url, &why))
        file.path = std::move(*path);
    else
        file.error = "'" + file.url + "' " + why;
}

void FileQueue::listRows(QueuedFile& file) {
    std::ifstream in(file.path, std::ios::binary);
    if (!in) {
        file.error = "cannot open '" + file.url + "': " + std::strerror(errno);
        return;
    }
    file.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.document = parseXml(file.text, file.error);
    if (!file.document) return;
    for (pugi::xml_node g : file.document->document_element().children("group")) {
        QueuedGroup group{g.attribute("name").value(), {}};
        for (pugi::xml_node r : g.children()) {
            if (r.type() != pugi::node_element) continue;
            QueuedFile row;
            row.group = group.name;
            row.name = r.attribute("name").value();
            row.url = r.attribute("url").value();
            prepare(row);
            group.rows.push_back(std::move(row));
        }
        file.groups.push_back(std::move(group));
    }
    file.loaded = true;
}

bool FileQueue::poll() {
    if (!started_ || completed_ || released_) return false;
    const auto alive = alive_;
    std::size_t budget = std::max<std::size_t>(options_.sliceBytes, 1);
    if (!audited_) audit();
    const double before = done_;
    while (next_ < work_.size() && budget > 0) {
        Work& w = work_[next_];
        step(w, budget);
        if (!*alive || released_) return false;
    }
    if (next_ < work_.size()) {
        if (done_ > before || lastReported_ < 0) {
            lastReported_ = rawProgress();
            if (auto report = onProgress) report(lastReported_);
        }
        return true;
    }
    completed_ = true;
    in_.close();
    hook_.reset();
    lastReported_ = 1;
    // Copies: a callback may release or destroy the queue, and with it the
    // function that is running.
    if (auto report = onProgress) report(1);
    if (!*alive || released_) return false;
    if (auto complete = onComplete) complete();
    return false;
}

// Moves one file on by one piece of work: opens or reads a slice of it, or
// parses it; a file that failed, or a queue file (read at the start), is
// passed at once.
void FileQueue::step(Work& w, std::size_t& budget) {
    QueuedFile& f = *w.file;
    if (!f.error.empty() || f.kind == QueuedFile::Kind::QueueFile) return finish(w);
    if (!w.opened) {
        w.opened = true;
        std::error_code ec;
        if (fs::is_directory(f.path, ec)) return fail(w, "'" + f.url + "' is a directory");
        in_ = std::ifstream(f.path, std::ios::binary);
        if (!in_) return fail(w, "cannot open '" + f.url + "': " + std::strerror(errno));
        f.text.reserve(static_cast<std::size_t>(w.weight));
    }
    if (!w.read) return readSlice(w, budget);
    if (f.kind == QueuedFile::Kind::ClipPack) return buildPack(w, budget);
    budget -= std::min(budget, static_cast<std::size_t>(w.weight));
    parse(w);
}

void FileQueue::readSlice(Work& w, std::size_t& budget) {
    QueuedFile& f = *w.file;
    const std::size_t at = f.text.size();
    const std::size_t chunk = std::min<std::size_t>(budget, kMaxChunk);
    f.text.resize(at + chunk);
    in_.read(f.text.data() + at, static_cast<std::streamsize>(chunk));
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0));
    f.text.resize(at + got);
    budget -= std::min(budget, std::max<std::size_t>(got, 1));
    // Reading counts up to the file's weight; the rest comes with parsing.
    const double counted = std::min(static_cast<double>(got), w.weight - w.counted);
    w.counted += counted;
    done_ += counted;
    if (in_.bad()) return fail(w, "cannot read '" + f.url + "'");
    if (in_.eof() || in_.peek() == std::char_traits<char>::eof()) {
        in_.close();
        w.read = true;
    }
}

void FileQueue::parse(Work& w) {
    QueuedFile& f = *w.file;
    std::string error;
    if (!f.group.empty()) {
        // A queue file's rows, the data and layout files, are Unicode text.
        std::optional<std::string> text = unicodeXmlText(std::move(f.text), &error);
        if (!text) return fail(w, error + " (the files a queue file lists are saved as UTF-8)");
        f.text = std::move(*text);
        f.document = parseXml(f.text, error, pugi::encoding_utf8);
    } else {
        f.document = parseXml(f.text, error);
    }
    if (!f.document) return fail(w, error);
    f.loaded = true;
    finish(w);
}

// One piece of a clip pack: its included files and pictures are read a
// step at a time, each costing what it read.
void FileQueue::buildPack(Work& w, std::size_t& budget) {
    QueuedFile& f = *w.file;
    try {
        if (!w.pack) {
            w.pack = std::make_unique<ClipPackBuilder>(f.text, f.path.filename().string(), f.path.parent_path().string());
            f.text.clear();
            f.text.shrink_to_fit();
        }
        budget -= std::min(budget, w.pack->step());
    } catch (const std::exception& e) {
        w.pack.reset();
        return fail(w, e.what());
    }
    if (!w.pack->done()) return;
    f.clips = w.pack->library();
    w.pack.reset();
    f.loaded = true;
    finish(w);
}

void FileQueue::fail(Work& w, std::string why) {
    in_.close();
    w.file->error = std::move(why);
    finish(w);
}

// The file is done with: its whole work counts, and a failure is traced
// and reported.
void FileQueue::finish(Work& w) {
    done_ += 2 * w.weight - w.counted;
    w.counted = 2 * w.weight;
    ++next_;
    QueuedFile& f = *w.file;
    if (f.error.empty()) return;
    f.loaded = false;
    f.document.reset();
    f.clips.reset();
    traceLine("[" + options_.name + "] skipped " + f.url + ": " + f.error);
    if (auto report = onError) report(f);
}

// --- what it loaded ---------------------------------------------------------------

const QueuedFile* FileQueue::entry(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const std::vector<QueuedFile>* FileQueue::group(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.loaded)
            for (const auto& g : e.groups)
                if (g.name == name) return &g.rows;
    return nullptr;
}

std::vector<std::shared_ptr<pugi::xml_document>> FileQueue::documents(std::string_view name) const {
    std::vector<std::shared_ptr<pugi::xml_document>> out;
    if (const auto* rows = group(name))
        for (const auto& row : *rows)
            if (row.loaded) out.push_back(row.document);
    return out;
}

std::vector<const QueuedFile*> FileQueue::failures() const {
    std::vector<const QueuedFile*> out;
    for (const auto& w : work_)
        if (!w.file->error.empty()) out.push_back(w.file);
    return out;
}

void FileQueue::release() {
    released_ = true;
    hook_.reset();
    in_.close();
    work_.clear();
    entries_.clear();
    onProgress = nullptr;
    onError = nullptr;
    onComplete = nullptr;
}

}  // namespace rt::io
