/*
 * Checks how content files are found and read: paths resolved against the content root, missing
 * files, kinds and listings, and the rule that keeps paths from content files inside the folder.
 * The fixture builds a small folder for each test and removes it afterwards. The content root is
 * shared by the whole program, so tests set it through a scoped object that puts the former one
 * back. pathInside takes its folder as an argument and needs no root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "runtime/io/Files.hpp"

namespace fs = std::filesystem;
using namespace rt::io;

namespace {

// A scratch content folder: a.txt, sub/b.bin, and an empty folder.
struct ContentFolder : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("korvelo-files-" + std::to_string(::getpid()));
    ContentFolder() {
        fs::create_directories(dir / "sub");
        fs::create_directories(dir / "empty");
        std::ofstream(dir / "a.txt") << "hello";
        // The length is given because the first byte is zero, where a C string would end.
        std::ofstream(dir / "sub" / "b.bin", std::ios::binary).write("\0\x01\xff", 3);
    }
    ~ContentFolder() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(ContentFolder, ReadsRelativeToTheRootAndAbsolutePathsAsGiven) {
    ScopedContentRoot scoped(dir.string());
    EXPECT_EQ(readText("a.txt"), "hello");
    EXPECT_EQ(readBytes("sub/b.bin"), (rt::ByteArray{0, 1, 0xff}));
    // The absolute path brings its own leading slash, so the url has three in a row.
    EXPECT_EQ(readText("file://" + (dir / "a.txt").string()), "hello");
    EXPECT_EQ(readText((dir / "a.txt").string()), "hello");
    EXPECT_EQ(resolve("sub/b.bin"), (dir / "sub" / "b.bin").string());
}

TEST_F(ContentFolder, MissingFilesAndFoldersAreNoneWithAReason) {
    ScopedContentRoot scoped(dir.string());
    std::string error;
    EXPECT_FALSE(readBytes("nope.png", &error));
    EXPECT_NE(error.find("nope.png"), std::string::npos);
    // The same string is used again, so it is emptied to make sure the next message is a new one.
    error.clear();
    EXPECT_FALSE(readBytes("sub", &error));
    EXPECT_NE(error.find("directory"), std::string::npos);
}

TEST_F(ContentFolder, KindsAndSortedListings) {
    ScopedContentRoot scoped(dir.string());
    EXPECT_EQ(kindOf("a.txt"), EntryKind::File);
    EXPECT_EQ(kindOf("sub"), EntryKind::Directory);
    EXPECT_EQ(kindOf("ghost"), EntryKind::Missing);
    // Bare names, files and folders mixed, sorted because the file system promises no order.
    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"a.txt", "empty", "sub"}));
    EXPECT_TRUE(listDirectory("empty").empty());
    // A missing folder lists like an empty one; kindOf tells them apart.
    EXPECT_TRUE(listDirectory("ghost").empty());
}

TEST(ContentRoot, ScopedRootRestoresThePreviousOne) {
    std::string before = contentRoot();
    {
        // The folder need not exist: setting the root does not look at the disk.
        ScopedContentRoot scoped("/somewhere");
        EXPECT_EQ(contentRoot(), "/somewhere");
    }
    EXPECT_EQ(contentRoot(), before);
}

// Paths named by content files stay inside the folder, however they are
// spelled, and a link inside it cannot lead out.
TEST_F(ContentFolder, PathsInsideTheFolderOnly) {
    // The target is the parent of the content folder, so this link leads out.
    fs::create_directory_symlink(fs::temp_directory_path(), dir / "escape");
    // This link stays inside, so paths through it are accepted.
    fs::create_directory_symlink(dir / "sub", dir / "alias");
    struct Case {
        const char* path;
        const char* refusal;  // null: accepted
    };
    // Backslashes and drive letters are refused too, although on a POSIX system they are ordinary
    // characters in a file name.
    const Case cases[] = {
        {"a.txt", nullptr},
        {"sub/./b.bin", nullptr},
        {"sub/b.bin", nullptr},
        {"alias/b.bin", nullptr},
        {"sub/new.xml", nullptr},  // need not exist yet
        {"", "is not a path inside the content folder"},
        {"/etc/passwd", "is not a path inside the content folder"},
        {"..", "is not a path inside the content folder"},
        {"sub/../../x", "is not a path inside the content folder"},
        {"sub\\..\\..\\x", "is not a path inside the content folder"},
        {"C:\\windows\\x.xml", "is not a path inside the content folder"},
        {"\\\\server\\share.xml", "is not a path inside the content folder"},
        {"escape/x.xml", "leads outside the content folder"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto path = pathInside(dir, c.path, &why);
        if (!c.refusal) {
            ASSERT_TRUE(path) << c.path << ": " << why;
            // The result is tidied as text only: sub/./b.bin becomes sub/b.bin, but alias/b.bin
            // keeps the name of the link.
            EXPECT_EQ(*path, (dir / c.path).lexically_normal()) << c.path;
        } else {
            EXPECT_FALSE(path) << c.path;
            EXPECT_EQ(why, c.refusal) << c.path;
        }
    }
}
