// The file queue: order, groups in row order, progress spread over frames,
// failed files skipped and traced, paths kept inside the folder, callbacks
// that drop the queue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/Trace.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/io/FileQueue.hpp"

namespace fs = std::filesystem;
using namespace rt::io;

namespace {

// The smallest pack these tests need: one symbol, whose name they look up with has("McDot") to
// tell that the library was built.
constexpr const char* kPack = R"(<clips fps="30">
  <symbol name="McDot"><layer><key frame="1"><rect width="10" height="10" color="#FF6F59"/></key></layer></symbol>
</clips>)";

// A content folder with a clip pack, a queue file of two groups and their
// documents; a sibling folder outside it that a link leads to.
struct Folder : ::testing::Test {
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path base = fs::temp_directory_path() / ("korvelo-queue-" + std::to_string(::getpid()));
    // Declared after base because it is built from it. The queue gets only this folder, so
    // base/outside lies next to it and not in it.
    fs::path dir = base / "content";
    rt::ManualTime time;
    rt::TraceCapture trace;

    Folder() { fill(); }
    // The frame loop is one instance shared by the whole program, so it is reset here, or whatever
    // is still hooked into it would be stepped by the next test.
    ~Folder() override {
        rt::FrameLoop::instance().reset();
        fs::remove_all(base);
    }

    // The folder as described above, afresh.
    void fill() const {
        // Starting from nothing matters when a test calls fill again: files spoiled by the
        // previous round go, and creating the link below would throw if it were still there.
        fs::remove_all(base);
        fs::create_directories(dir / "datas");
        fs::create_directories(dir / "layouts");
        fs::create_directories(base / "outside");
        write("library.xml", kPack);
        write("datas/a.xml", "<Alphas><AlphaData id=\"1\"/></Alphas>");
        write("datas/b.xml", "<Betas/>");
        write("layouts/one.xml", "<SceneData sceneId=\"one\"/>");
        write("layouts/two.xml", "<SceneData sceneId=\"two\"/>");
        write(base / "outside/secret.xml", "<Secret/>");
        // Spelled as a path, escape/secret.xml stays inside the folder; only following the link
        // shows that it leads out.
        fs::create_directory_symlink(base / "outside", dir / "escape");
        que({"datas/a.xml", "datas/b.xml"}, {"layouts/one.xml", "layouts/two.xml"});
    }

    // A relative path lands in the content folder, an absolute one is taken as given. An existing
    // file is replaced. The parent folder must exist already, since the stream does not create it
    // and its failure to open would go unnoticed here.
    void write(const fs::path& rel, const std::string& text) const {
        std::ofstream(rel.is_absolute() ? rel : dir / rel, std::ios::binary) << text;
    }
    // que.xml with the rows of both groups; every row is labelled "row".
    void que(const std::vector<std::string>& datas, const std::vector<std::string>& layouts) const {
        // The declaration names iso-8859-1 and the tests expect the queue file to load with it,
        // while a listed document that declares windows-1254 is refused further down.
        std::string text = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<data>\n";
        for (const auto& [group, urls] : {std::pair{"datasLoader", &datas}, std::pair{"layoutsLoader", &layouts}}) {
            text += std::string("  <group name=\"") + group + "\" load=\"true\">\n";
            // Urls go in unescaped, so they must hold no quotes or markup characters. An empty
            // list still writes its group, just without rows.
            for (const auto& u : *urls) text += "    <file name=\"row\" url=\"" + u + "\"/>\n";
            text += "  </group>\n";
        }
        write("que.xml", text + "</data>\n");
    }

    // Returned unstarted so that a test can set its callbacks first, and in a unique_ptr so that a
    // callback can destroy the queue. The pack is entry 0 and the queue file entry 1, which is
    // also the order they load in.
    std::unique_ptr<FileQueue> mainQueue(std::size_t slice = 256 * 1024) const {
        auto q = std::make_unique<FileQueue>(FileQueue::Options{.name = "mainQueue", .folder = dir, .sliceBytes = slice});
        q->appendClipPack("library.xml");
        q->appendQueueFile("que.xml", "Que");
        return q;
    }
    // Runs frames until the queue completes; the number of frames it took.
    static int runUntilDone(const FileQueue& q, int limit = 10000) {
        int frames = 0;
        // The limit turns a queue that never completes into a failed check in the caller instead
        // of a hang. The queue is looked at before each step, so one that has already completed
        // costs no frame and returns 0.
        while (!q.completed() && frames < limit) {
            rt::FrameLoop::instance().step();
            ++frames;
        }
        return frames;
    }
};

// Names the root element of each document, which is enough to check which files arrived and in
// what order.
std::vector<std::string> rootsOf(const std::vector<std::shared_ptr<pugi::xml_document>>& docs) {
    std::vector<std::string> out;
    for (const auto& d : docs) out.emplace_back(d->document_element().name());
    return out;
}

}  // namespace

TEST_F(Folder, LoadsThePackThenTheQueueFileWithItsGroupsInRowOrder) {
    auto q = mainQueue();
    // All three callbacks write to this one list, so their order relative to each other can be
    // checked as well as their number.
    std::vector<std::string> events;
    std::vector<double> progress;
    q->onProgress = [&](double p) {
        progress.push_back(p);
        events.push_back("progress");
    };
    q->onError = [&](const QueuedFile& f) { events.push_back("error " + f.url); };
    q->onComplete = [&] { events.push_back("complete"); };
    q->start();
    EXPECT_TRUE(events.empty()) << "nothing is read or reported inside start";
    // The entry can be found by its name before its file has been read; loaded tells the two
    // states apart.
    EXPECT_FALSE(q->entry("Que")->loaded);

    runUntilDone(*q);
    ASSERT_TRUE(q->completed());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "complete");
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1) << "1 is reported exactly once";
    EXPECT_EQ(progress.back(), 1.0);
    // Sorted allows equal neighbours; that the value rises on every frame is checked by the next
    // test with small slices.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(q->failures().empty());

    const QueuedFile* pack = q->entry("library.xml");
    ASSERT_TRUE(pack && pack->clips);
    EXPECT_TRUE(pack->clips->has("McDot"));
    EXPECT_EQ(q->entries()[0].kind, QueuedFile::Kind::ClipPack);
    EXPECT_EQ(q->entries()[1].name, "Que");

    EXPECT_EQ(rootsOf(q->documents("datasLoader")), (std::vector<std::string>{"Alphas", "Betas"}));
    auto layouts = q->documents("layoutsLoader");
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_STREQ(layouts[0]->document_element().attribute("sceneId").value(), "one");
    EXPECT_STREQ(layouts[1]->document_element().attribute("sceneId").value(), "two");
    // group hands out a pointer to the rows: null for a name no group has, and null again once the
    // queue is released.
    const auto* rows = q->group("layoutsLoader");
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[1].url, "layouts/two.xml");
    EXPECT_EQ((*rows)[1].name, "row");
    EXPECT_EQ((*rows)[1].group, "layoutsLoader");
    EXPECT_EQ((*rows)[1].text, "<SceneData sceneId=\"two\"/>") << "the text stays for messages naming lines";
    EXPECT_FALSE(q->group("nobody"));

    // What was handed out outlives the released queue.
    const auto clips = pack->clips;
    // The library was copied out of the entry just before, because release empties the entries
    // that pack and rows point into. Only the shared pointers, clips and layouts, may be used from
    // here on.
    q->release();
    EXPECT_TRUE(q->entries().empty());
    EXPECT_FALSE(q->group("layoutsLoader"));
    EXPECT_STREQ(layouts[1]->document_element().name(), "SceneData");
    EXPECT_TRUE(clips->has("McDot"));
}

// Each frame does at most a slice of work: a big document is read over
// several frames and the progress moves on every one of them.
TEST_F(Folder, WorkIsSpreadOverFramesAndProgressRisesEachFrame) {
    std::string big = "<Big>";
    int rows = 0;
    // A row is 35 bytes, as the ğ takes two in UTF-8. Starting from the 5 bytes of the opening
    // tag, 115 rows bring the text to 4030 bytes, and the closing tag makes it 4036.
    for (; big.size() < 4000; ++rows) big += "<Row id=\"12345\" caption=\"Mağaza\"/>";
    write("datas/big.xml", big + "</Big>");
    que({"datas/big.xml"}, {"layouts/one.xml"});
    // A slice of 256 bytes holds little more than seven rows, so reading has to stop and resume
    // within the document many times.
    auto q = mainQueue(256);
    std::vector<double> progress;
    q->onProgress = [&](double p) { progress.push_back(p); };
    q->start();
    // One frame is stepped by hand to see that it gives exactly one report, and a small one.
    rt::FrameLoop::instance().step();
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_GT(progress[0], 0);
    EXPECT_LT(progress[0], 0.2);

    // The added 1 is the frame stepped by hand above.
    const int frames = runUntilDone(*q) + 1;
    // The division gives 15, a lower bound: 4036 bytes in slices of 256 need 16, and the other
    // files come on top.
    EXPECT_GE(frames, 4000 / 256) << "the big file alone needs that many slices";
    EXPECT_EQ(static_cast<int>(progress.size()), frames) << "one report per frame";
    // Strictly greater: a frame that reports the same value as the one before fails here.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << i;
    EXPECT_EQ(progress.back(), 1.0);
    auto datas = q->documents("datasLoader");
    ASSERT_EQ(datas.size(), 1u);
    const auto children = datas[0]->document_element().children("Row");
    EXPECT_EQ(std::distance(children.begin(), children.end()), rows) << "every slice arrived";
}

// A file that fails is skipped: traced, reported when the queue reaches it,
// listed, and the files after it still load.
TEST_F(Folder, FailedFilesAreSkippedTracedAndReportedInQueueOrder) {
    write("datas/broken.xml", "<Alphas>\n<AlphaData id=\"1\">\n</Alphas>");
    // The escape ends at FD because m is no hex digit. A lone 0xFD cannot occur in UTF-8, and it
    // stands on the second line.
    write("datas/latin.xml", "<Alphas>\n<AlphaData caption=\"Yard\xFDm\"/></Alphas>");  // ISO-8859-9
    // The bytes are plain ASCII and would pass as UTF-8; the declared encoding alone gets this
    // file refused.
    write("datas/declared.xml", "<?xml version=\"1.0\" encoding=\"windows-1254\"?><Alphas/>");
    fs::create_directories(dir / "datas/folder.xml");
    struct Case {
        const char* url;
        const char* why;
    };
    // The order of this table is the order of the rows in the queue file, and so the order in
    // which the errors must be reported. Each reason is a part of the message, not the whole of
    // it.
    const Case cases[] = {
        {"datas/missing.xml", "cannot open 'datas/missing.xml'"},
        {"datas/broken.xml", "XML error at line 3"},
        {"datas/latin.xml", "byte 0xFD at line 2 is not UTF-8 text"},
        {"datas/declared.xml", "the XML declaration at line 1 names the encoding \"windows-1254\""},
        {"datas/folder.xml", "is a directory"},
        {"../outside/secret.xml", "is not a path inside the content folder"},
        {"/etc/passwd", "is not a path inside the content folder"},
        {"escape/secret.xml", "leads outside the content folder"},
        {"", "is not a path inside the content folder"},
    };
    // One good file goes before the failing ones and one after them, so that stopping at the first
    // failure would show as a missing Betas.
    std::vector<std::string> datas{"datas/a.xml"};
    for (const auto& c : cases) datas.emplace_back(c.url);
    datas.emplace_back("datas/b.xml");
    que(datas, {"layouts/one.xml"});
    auto q = mainQueue();
    std::vector<std::string> reported;
    q->onError = [&](const QueuedFile& f) { reported.push_back(f.url); };
    bool completed = false;
    q->onComplete = [&] { completed = true; };
    q->start();
    runUntilDone(*q);
    ASSERT_TRUE(completed);

    std::vector<std::string> expected;
    for (const auto& c : cases) expected.emplace_back(c.url);
    EXPECT_EQ(reported, expected);
    const auto failures = q->failures();
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(failures.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_NE(failures[i]->error.find(c.why), std::string::npos) << c.url << ": " << failures[i]->error;
        EXPECT_FALSE(failures[i]->loaded) << c.url;
        EXPECT_FALSE(failures[i]->document) << c.url;
        EXPECT_TRUE(trace.contains(std::string("[mainQueue] skipped ") + c.url + ": ")) << c.url;
    }
    EXPECT_EQ(rootsOf(q->documents("datasLoader")), (std::vector<std::string>{"Alphas", "Betas"}));
    // Eleven rows: the nine cases and the two good files. documents leaves failed rows out, group
    // keeps them.
    EXPECT_EQ(q->group("datasLoader")->size(), datas.size()) << "failed rows stay listed";
    // The capital S occurs only in the text of the file outside, not in its traced url, so this
    // shows that none of its content reached the trace.
    EXPECT_FALSE(trace.contains("Secret"));
}

// Whole entries that fail: without its queue file the groups are missing;
// a pack the clip loader refuses gives no library; the rest still loads.
TEST_F(Folder, AFailedQueueFileOrPackLeavesItsPartMissing) {
    // spoil damages a fresh folder, failed is the one url that must be reported, and groups tells
    // whether the queue file could still be read.
    struct Case {
        const char* what;
        std::function<void(const Folder&)> spoil;
        const char* failed;
        bool groups;
    };
    const Case cases[] = {
        {"no que.xml", [](const Folder& f) { fs::remove(f.dir / "que.xml"); }, "que.xml", false},
        {"que.xml no XML", [](const Folder& f) { f.write("que.xml", "<data><group>"); }, "que.xml", false},
        {"no pack", [](const Folder& f) { fs::remove(f.dir / "library.xml"); }, "library.xml", true},
        {"pack refused", [](const Folder& f) { f.write("library.xml", "<clips><symbol/></clips>"); }, "library.xml",
         true},
    };
    for (const auto& c : cases) {
        // Undoes what the previous case spoiled, so that each case has exactly one fault.
        fill();
        c.spoil(*this);
        auto q = mainQueue();
        std::vector<std::string> reported;
        q->onError = [&](const QueuedFile& file) { reported.push_back(file.url); };
        q->start();
        runUntilDone(*q);
        ASSERT_TRUE(q->completed()) << c.what;
        // A lost queue file is one error, not one for each row: its rows were never known.
        EXPECT_EQ(reported, std::vector<std::string>{c.failed}) << c.what;
        EXPECT_EQ(q->group("datasLoader") != nullptr, c.groups) << c.what;
        EXPECT_EQ(q->documents("layoutsLoader").size(), c.groups ? 2u : 0u) << c.what;
        EXPECT_EQ(q->entry("library.xml")->clips != nullptr, std::string(c.failed) != "library.xml") << c.what;
        // A failed entry counts as finished work, otherwise the progress would stop short of 1.
        EXPECT_EQ(q->rawProgress(), 1.0) << c.what;
    }
}

// The shell drops its loader in the callbacks; nothing runs afterwards.
TEST_F(Folder, CallbacksMayReleaseOrDestroyTheQueue) {
    // The missing file comes first so that the error callback runs while a.xml is still waiting.
    que({"datas/missing.xml", "datas/a.xml"}, {});
    {
        auto q = mainQueue();
        int errors = 0;
        q->onError = [&](const QueuedFile&) {
            ++errors;
            // Destroys the queue, and with it the callback that is running, so the captured
            // variables must not be used after this line. The queue in turn must not touch its own
            // members once the callback returns.
            q.reset();
        };
        q->start();
        // Frames after the destruction would reach the dead queue if it were still hooked into the
        // loop.
        for (int i = 0; i < 5; ++i) rt::FrameLoop::instance().step();
        EXPECT_FALSE(q);
        EXPECT_EQ(errors, 1);
    }
    {
        auto q = mainQueue();
        int completions = 0;
        std::vector<std::shared_ptr<pugi::xml_document>> kept;
        q->onComplete = [&] {
            ++completions;
            // Taken before release, which empties the queue; the shared pointers keep the
            // documents alive.
            kept = q->documents("datasLoader");
            q->release();
        };
        q->start();
        // More frames than these small files need, so that a second completion would be counted.
        for (int i = 0; i < 10; ++i) rt::FrameLoop::instance().step();
        EXPECT_EQ(completions, 1);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_STREQ(kept[0]->document_element().name(), "Alphas");
        EXPECT_FALSE(q->poll());
    }
    {
        auto q = mainQueue();
        q->start();
        // Both calls are refused once the queue is running, and the refusal leaves it as it was:
        // it still completes below with its one good document.
        EXPECT_THROW(q->start(), std::logic_error);
        EXPECT_THROW(q->appendXml("datas/a.xml"), std::logic_error);
        runUntilDone(*q);
        EXPECT_EQ(q->documents("datasLoader").size(), 1u);
    }
}

// Without the fixture this test brings its own clock and has to reset the shared frame loop itself
// at the end.
TEST(FileQueue, AnEmptyQueueCompletesOnItsFirstPoll) {
    rt::ManualTime time;
    FileQueue q({.name = "empty"});
    std::vector<double> progress;
    bool completed = false;
    q.onProgress = [&](double p) { progress.push_back(p); };
    q.onComplete = [&] { completed = true; };
    EXPECT_FALSE(q.poll()) << "not started";
    q.start();
    EXPECT_FALSE(completed);
    rt::FrameLoop::instance().step();
    EXPECT_TRUE(completed);
    // With no work to measure, the one report is still exactly 1.
    EXPECT_EQ(progress, std::vector<double>{1.0});
    rt::FrameLoop::instance().step();
    EXPECT_EQ(progress.size(), 1u);
    rt::FrameLoop::instance().reset();
}
