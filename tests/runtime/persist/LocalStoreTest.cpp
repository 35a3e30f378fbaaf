/*
 * Exercises the file behind a LocalStore by writing through one instance and reading through a
 * freshly opened one, so that values must have passed through the disk. Each case works in its own
 * TempDir, where it can plant broken files, leftover temporary files or obstacles before the store
 * is opened or saved. slurp and write handle the raw bytes, and TraceCapture picks up what the
 * store reports.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/Trace.hpp"
#include "runtime/persist/LocalStore.hpp"

namespace fs = std::filesystem;
using rt::LocalStore;
using rt::Value;

namespace {

// Owns a fresh directory for one test and deletes it with everything inside on destruction. Stores
// opened in it must not be used after that.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/korvelo-store-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

}  // namespace

TEST(LocalStore, EverySetIsOnDiskAtOnceAndReadBackWhole) {
    TempDir dir;
    {
        auto s = LocalStore::open("ZEPStudent", dir.path());
        EXPECT_TRUE(s->get("userObject").isMissing());
        ASSERT_TRUE(s->set("userObject", Value::object({{"userId", 5}, {"name", "Ayşe"}})));
        ASSERT_TRUE(s->set("other", Value::list({1, 2})));
        EXPECT_EQ(s->path(), dir.file("ZEPStudent.json"));
    }
    EXPECT_FALSE(fs::exists(dir.file("ZEPStudent.json.tmp")));
    auto again = LocalStore::open("ZEPStudent", dir.path());
    EXPECT_EQ(rt::toJson(again->get("userObject")), R"({"userId":5,"name":"Ayşe"})");
    EXPECT_EQ(rt::toJson(again->get("other")), "[1,2]");
    ASSERT_TRUE(again->erase("other"));
    EXPECT_TRUE(LocalStore::open("ZEPStudent", dir.path())->get("other").isMissing());
    EXPECT_EQ(fs::status(dir.file("ZEPStudent.json")).permissions() & fs::perms::others_read,
              fs::perms::none);
}

TEST(LocalStore, AFileThatDoesNotParseIsMovedAsideAndTheStoreStartsEmpty) {
    // The second and fourth texts are valid JSON but not objects, and count as broken just like
    // the truncated one.
    const char* broken[] = {"{\"userObject\": {\"userId\": 5", "[1,2,3]", "\x01\x02garbage", "42"};
    for (const char* text : broken) {
        TempDir dir;
        write(dir.file("ZEPStudent.json"), text);
        // The capture must exist before open, since the message is produced while the file is
        // being read.
        rt::TraceCapture trace;
        auto s = LocalStore::open("ZEPStudent", dir.path());
        EXPECT_TRUE(s->get("userObject").isMissing()) << text;
        EXPECT_TRUE(trace.contains("moved aside")) << text;
        EXPECT_EQ(slurp(dir.file("ZEPStudent.json.corrupt")), text) << "the old bytes are kept";
        EXPECT_FALSE(fs::exists(dir.file("ZEPStudent.json")));
        ASSERT_TRUE(s->set("k", 1));
        EXPECT_EQ(LocalStore::open("ZEPStudent", dir.path())->get("k").asNumber(), 1);
    }
}

TEST(LocalStore, ALeftoverTemporaryFileFromACrashChangesNothing) {
    TempDir dir;
    LocalStore::open("ZEPStudent", dir.path())->set("k", "saved");
    write(dir.file("ZEPStudent.json.tmp"), "{\"k\": \"half writ");  // a save cut short
    auto s = LocalStore::open("ZEPStudent", dir.path());
    EXPECT_EQ(s->get("k").asText(), "saved");
    ASSERT_TRUE(s->set("k", "next"));
    EXPECT_EQ(LocalStore::open("ZEPStudent", dir.path())->get("k").asText(), "next");
}

TEST(LocalStore, AFailedWriteIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    auto s = LocalStore::open("ZEPStudent", dir.path());
    ASSERT_TRUE(s->set("k", "old"));
    // A directory under that name blocks the open even for a user whom file permissions would not
    // stop.
    fs::create_directory(dir.file("ZEPStudent.json.tmp"));  // the temporary file cannot be opened
    rt::TraceCapture trace;
    EXPECT_FALSE(s->set("k", "new"));
    EXPECT_TRUE(trace.contains("could not save"));
    EXPECT_EQ(LocalStore::open("ZEPStudent", dir.path())->get("k").asText(), "old");
}
