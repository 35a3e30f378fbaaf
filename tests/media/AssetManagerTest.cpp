/*
 * Tests the asset store from queueing to disposal, mostly on a clock that moves only when a test
 * advances it. A typical case writes files into the fixture's scratch folder, queues them, calls
 * loadQueue and steps the clock until the store is idle, then checks the recorded progress values,
 * the lookup tables and the trace lines. The table of handed-out textures and the context probe
 * belong to the class and not to one store, so the fixture resets them around each test. Trace
 * wording can only be checked after verbose is set. The sound cases at the end use a real mixer
 * device or a fake audio backend.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AssetFixture.hpp"
#include "runtime/audio/FakeAudio.hpp"
#include "runtime/text/BitmapFont.hpp"
#include "support/MixerDevice.hpp"
#include "support/Wav.hpp"

using namespace korvelo;
using korvelo::testing::AssetFixture;

namespace {

// Compares exactly, without a tolerance, so counting 1 does not pick up a near miss such as 0.995.
// The tests use it to show that a run reports its end once.
int countOf(const std::vector<double>& v, double x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

}  // namespace

// --- names -----------------------------------------------------------------------

TEST(AssetNames, NameAndExtensionOfUrls) {
    struct Case {
        const char* url;
        const char* name;
        const char* extension;
    };
    // The name runs from the last separator to the last dot, so "a.b.png" gives "a.b" and "png". A
    // query is cut off first, %20 becomes a space, a backslash separates folders like a slash, and
    // a URL without a dot has an empty extension.
    for (const Case& c : {Case{"assets/backgrounds0.xml", "backgrounds0", "xml"}, Case{"a.b.png", "a.b", "png"},
                          Case{"img/x.png?v=2", "x", "png"}, Case{"My%20File.png", "My File", "png"},
                          Case{"C:\\content\\pic.jpeg", "pic", "jpeg"}, Case{"noext", "noext", ""},
                          Case{"sounds/Eat-1.mp3", "Eat-1", "mp3"}}) {
        auto [name, ext] = AssetManager::nameAndExtension(c.url);
        EXPECT_EQ(name, c.name) << c.url;
        EXPECT_EQ(ext, c.extension) << c.url;
    }
    // Neither string has anything after its last separator, so no name can be taken. The failure
    // line after the call catches the case where nothing is thrown, and the message must quote the
    // URL as it was given.
    for (const char* bad : {"", "assets/"}) {
        try {
            AssetManager::nameAndExtension(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Could not extract name from String '") + bad + "'");
        }
    }
}

TEST(AssetNames, EnqueueTakesTheNameOrRefusesAndQueuesNothing) {
    AssetManager store;
    EXPECT_EQ(store.enqueueWithName(std::string("assets/containers0.png")), "containers0");
    // A name passed in wins over the one in the URL, which would be "containers0" here.
    EXPECT_EQ(store.enqueueWithName(std::string("assets/containers0.xml"), "other"), "other");
    EXPECT_THROW(store.enqueueWithName(std::string("assets/")), std::invalid_argument);
    try {
        // An embedded asset has no URL to take a name from, so queueing it without one throws. The
        // message carries the asset's class name.
        store.enqueueWithName(EmbeddedAsset{"FemaleFront_1", {}});
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Cannot extract names for objects of type 'FemaleFront_1'");
    }
    // Four calls were made and two threw. The count stays at 2 because a refused item must not be
    // left in the queue.
    EXPECT_EQ(store.numQueuedAssets(), 2);
}

TEST(AssetNames, FirstSignificantByte) {
    using B = rt::ByteArray;
    struct Case {
        B bytes;
        char c;
        bool expected;
    };
    // Byte order marks, zero bytes, line breaks and spaces are passed over before the comparison.
    // A tab is not, so a tab followed by '<' does not count as starting with '<'. Input that is
    // empty or holds nothing but spaces gives false for whatever character is asked.
    for (const Case& c : {Case{{'{'}, '{', true}, Case{{0xEF, 0xBB, 0xBF, '\n', '{'}, '{', true},
                          Case{{0xFF, 0xFE, 0x00, 0x00, ' ', '['}, '[', true}, Case{{0xFE, 0xFF, '<'}, '<', true},
                          Case{{0x00, '\r', '\n', ' ', '<'}, '<', true}, Case{{'\t', '<'}, '<', false},
                          Case{{' ', ' '}, '<', false}, Case{{}, '{', false}}) {
        EXPECT_EQ(AssetManager::byteArrayStartsWith(c.bytes, c.c), c.expected);
    }
}

// --- runs and reports ---------------------------------------------------------------

TEST_F(AssetFixture, AnEmptyQueueReportsOneAtOnceAndStaysIdle) {
    // The clock is not advanced in this test, so the final 1 has to be reported inside loadQueue
    // itself.
    store->loadQueue(recorder());
    EXPECT_EQ(reports, std::vector<double>{1});
    EXPECT_FALSE(store->isLoading());
    store->loadQueue(recorder());  // a new run may start at once
    EXPECT_EQ(reports, (std::vector<double>{1, 1}));
}

TEST_F(AssetFixture, BootQueueOfElevenAtlasesReportsRisingValuesAndOneFinalOne) {
    const std::vector<std::string> names = {"backgrounds0", "backgrounds1", "disorganized0", "disorganized1",
                                            "garmentContainers0", "menuIA0", "menuNIA0", "organized0",
                                            "containers0", "containers1", "managers0"};
    for (const auto& n : names) {
        // Only organized0 asks for its pixels to be cached, which is what the two getBitmapData
        // checks at the end tell apart.
        writeAtlas(n, {n + "_a", n + "_b"}, n == "organized0" ? "true" : "");
        enqueueAtlas(n);
    }
    // Eleven atlases with a description and a picture each make 22 items, the divisor used for the
    // progress steps below.
    ASSERT_EQ(store->numQueuedAssets(), 22);
    bool builtAtOne = false;
    store->loadQueue([&](double r) {
        reports.push_back(r);
        // Looks at the store from inside the final report. A caller may use its textures or start
        // another run as soon as it sees 1, so the last atlas must be built and the store idle
        // before that report is made.
        if (r == 1) builtAtOne = store->getTextureAtlas("managers0") && !store->isLoading();
    });
    ASSERT_EQ(reports, std::vector<double>{0});  // made before loadQueue returns
    runToEnd();

    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 1);
    EXPECT_EQ(countOf(reports, 1), 1);
    EXPECT_TRUE(builtAtOne);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    // After item k every report is at least k/22.
    for (int k = 1; k <= 22; ++k) {
        // Finds the first report that reaches k/22 and requires that no later one falls below it.
        // For k = 11 the bound is 0.5, and for k = 22 only the final 1 can meet it. The small
        // tolerance absorbs rounding in the division.
        auto firstAtK = std::find_if(reports.begin(), reports.end(), [&](double r) { return r >= k / 22.0 - 1e-12; });
        ASSERT_NE(firstAtK, reports.end()) << k;
        EXPECT_TRUE(std::all_of(firstAtK, reports.end(), [&](double r) { return r >= k / 22.0 - 1e-12; }));
    }
    for (const auto& n : names) {
        ASSERT_TRUE(store->getTextureAtlas(n)) << n;
        EXPECT_TRUE(store->getTexture(n + "_b")) << n;
        EXPECT_EQ(store->getAtlasName(n + "_a"), n);
        EXPECT_EQ(store->getXml(n), nullptr);  // descriptions are not kept
    }
    EXPECT_TRUE(store->getBitmapData("organized0"));
    EXPECT_FALSE(store->getBitmapData("backgrounds0"));
}

TEST_F(AssetFixture, OneItemPerMillisecond) {
    writeAtlas("a", {"a1"});
    enqueueAtlas("a");
    store->loadQueue(recorder());
    EXPECT_EQ(store->numQueuedAssets(), 2);
    time.advance(1);
    EXPECT_EQ(store->numQueuedAssets(), 1);
    // The description has been read by now, but it does not show up among the XML names while it
    // waits for the end of the run, when the atlas is made.
    EXPECT_TRUE(store->getXmlNames().empty());
    time.advance(1);
    EXPECT_EQ(store->numQueuedAssets(), 0);
    EXPECT_FALSE(store->isLoading());
    // 0 at the start; inside each item its progress at 99 % of the item's
    // share; after each item k/n; 1 at the end.
    const std::vector<double> expected = {0, 0.495, 0.5, 0.995, 1};
    // With two items each share is 0.5. The first reports 0.99 * 0.5 = 0.495 and then 1/2, the
    // second 0.5 + 0.495 = 0.995. Its own 2/2 would equal the final value, so 1 appears once and
    // there are five values, not six. The size is asserted first because the loop indexes both
    // vectors.
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(reports[i], expected[i], 1e-12) << i;
}

TEST_F(AssetFixture, AFailedPictureSkipsOnlyItsAtlas) {
    writeAtlas("good", {"g1", "g2"});
    writeAtlas("bad", {"b1"});
    // Deleting the picture after writeAtlas leaves a valid description whose texture can never
    // arrive. The bad atlas is queued first, so the good one also shows that the run carries on
    // after the error.
    std::filesystem::remove(dir / "assets" / "bad.png");
    store->verbose = true;
    enqueueAtlas("bad");
    enqueueAtlas("good");
    store->loadQueue(recorder());
    runToEnd();

    EXPECT_EQ(reports.back(), 1);
    EXPECT_EQ(countOf(reports, 1), 1);
    EXPECT_TRUE(traces.contains("[AssetManager] IO error: "));
    EXPECT_TRUE(traces.contains("[AssetManager] Cannot create atlas: texture 'bad' is missing."));
    EXPECT_FALSE(store->getTextureAtlas("bad"));
    // The region names of an atlas that was not built must not resolve either.
    EXPECT_EQ(store->getTexture("b1"), nullptr);
    ASSERT_TRUE(store->getTextureAtlas("good"));
    EXPECT_TRUE(store->getTexture("g2"));
}

TEST_F(AssetFixture, AnAtlasDescriptionThatDoesNotReadIsSkippedAndTheRunStillEnds) {
    writeAtlas("good", {"g1"});
    // Its picture loads, but one region has no name: the atlas cannot be made.
    writeAtlas("broken", {"b1"});
    // The first region is valid and the second lacks its name, so the description is well-formed
    // XML that fails only when the atlas is made from it.
    write("assets/broken.xml", "<TextureAtlas imagePath=\"broken.png\"><SubTexture name=\"b1\" x=\"0\" y=\"0\" "
                               "width=\"8\" height=\"8\"/><SubTexture x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
                               "</TextureAtlas>");
    store->verbose = true;
    enqueueAtlas("broken");
    enqueueAtlas("good");
    store->loadQueue(recorder());
    // The atlases are made while the clock is advancing, so an exception from a bad description
    // would surface here. It has to be caught in the store and turned into a trace line, or the
    // run would never report its end.
    ASSERT_NO_THROW(runToEnd());

    EXPECT_FALSE(store->isLoading());
    EXPECT_EQ(countOf(reports, 1), 1);
    EXPECT_EQ(reports.back(), 1);
    EXPECT_TRUE(traces.contains("[AssetManager] Cannot create atlas 'broken': "));
    EXPECT_FALSE(store->getTextureAtlas("broken"));
    // The valid region b1 must not stay behind from the half-read atlas.
    EXPECT_EQ(store->getAtlasName("b1"), std::nullopt);
    EXPECT_TRUE(store->getTexture("broken"));  // its picture stays a whole texture
    ASSERT_TRUE(store->getTextureAtlas("good"));
    EXPECT_TRUE(store->getTexture("g1"));

    // The store is idle again and takes the next run.
    writeAtlas("later", {"l1"});
    enqueueAtlas("later");
    // Clears the values of the first run, so that the last report checked below can only come from
    // the second.
    reports.clear();
    store->loadQueue(recorder());
    runToEnd();
    EXPECT_EQ(reports.back(), 1);
    EXPECT_TRUE(store->getTexture("l1"));
}

TEST_F(AssetFixture, ASecondLoadQueueIsRefusedAndDisturbsNothing) {
    writeAtlas("a", {"a1"});
    enqueueAtlas("a");
    store->loadQueue(recorder());
    // One millisecond finishes one of the two items, so the second call arrives in the middle of a
    // run.
    time.advance(1);
    try {
        // This callback must never be called. A refused run may not even report the 0 that an
        // accepted one reports at once.
        store->loadQueue([](double) { ADD_FAILURE() << "the refused run reported"; });
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "The queue is already being processed");
    }
    runToEnd();
    // The first run still ends once and with its own callback, so the refused call neither
    // restarted it nor replaced its receiver.
    EXPECT_EQ(countOf(reports, 1), 1);
    EXPECT_TRUE(store->getTexture("a1"));
}

TEST_F(AssetFixture, WithoutAGraphicsContextNothingLoads) {
    writeAtlas("a", {"a1"});
    enqueueAtlas("a");
    // The probe is set for the class and would outlast this store, which is why the fixture's
    // destructor clears it.
    AssetManager::setContextProbe([] { return GraphicsContext::Missing; });
    EXPECT_THROW(store->loadQueue(recorder()), std::logic_error);
    // The check for a context comes before the opening report of 0 and before anything is taken
    // from the queue. The caller can therefore try again later with the same two items.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(store->numQueuedAssets(), 2);
    EXPECT_FALSE(store->isLoading());
}

TEST_F(AssetFixture, ALostContextHoldsTheItemUntilItIsBack) {
    writeAtlas("a", {"a1"});
    store->verbose = true;
    store->enqueueWithName(std::string("assets/a.png"), "a");
    bool lost = true;
    AssetManager::setContextProbe([&] { return lost ? GraphicsContext::Lost : GraphicsContext::Ready; });
    store->loadQueue(recorder());
    // A single item normally needs one millisecond, so five are more than enough to show that it
    // is being held back and not merely slow.
    time.advance(5);
    EXPECT_TRUE(store->isLoading());
    EXPECT_FALSE(store->getTexture("a"));
    EXPECT_TRUE(traces.contains("[AssetManager] Context lost while processing assets, retrying ..."));
    lost = false;
    // No new loadQueue call is needed. The waiting run asks the probe again and picks the item up
    // by itself.
    time.advance(2);
    EXPECT_TRUE(store->getTexture("a"));
    EXPECT_EQ(reports.back(), 1);
}

TEST_F(AssetFixture, PurgingARunStopsItsReportsAndBuildsNothing) {
    writeAtlas("a", {"a1"});
    writeAtlas("b", {"b1"});
    enqueueAtlas("a");
    enqueueAtlas("b");
    int cancels = 0;
    store->addEventListener(AssetManager::CANCEL, [&](rt::Event&) { ++cancels; });
    store->loadQueue(recorder());
    // Two milliseconds load both files of "a" and leave those of "b" waiting. Atlases are made
    // only when the queue has run out, so purging now leaves the picture of "a" without its atlas.
    time.advance(2);
    store->purgeQueue();
    // A copy taken after the purge. Advancing the clock well past the time the remaining items
    // would need must add nothing to it.
    auto before = reports;
    time.advance(20);
    EXPECT_EQ(reports, before);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(store->numQueuedAssets(), 0);
    EXPECT_FALSE(store->getTextureAtlas("a"));
    EXPECT_TRUE(store->getTexture("a"));  // finished items stay
    // A new run may start.
    enqueueAtlas("b");
    store->loadQueue(recorder());
    runToEnd();
    EXPECT_TRUE(store->getTextureAtlas("b"));
    EXPECT_EQ(reports.back(), 1);
}

TEST_F(AssetFixture, AnEmbeddedResourceArrivesAfterAStepOfItsOwn) {
    bool made = false;
    // The resource is produced by a function that the store calls during the run, not when the
    // item is queued.
    store->enqueueWithName(EmbeddedAsset{"Data", [&] {
                               made = true;
                               return RawAsset{std::make_shared<rt::ByteArray>(rt::ByteArray{'[', '1', ']'})};
                           }},
                           "data");
    store->loadQueue(recorder());
    time.advance(1);
    EXPECT_TRUE(made);
    // The first millisecond calls the function and the second files its result, so an embedded
    // item takes one step more than a file does.
    EXPECT_TRUE(store->isLoading());
    time.advance(1);
    EXPECT_EQ(rt::toJson(store->getObject("data")), "[1]");
    EXPECT_EQ(reports.back(), 1);
}

// --- what arrives goes where ------------------------------------------------------------

TEST_F(AssetFixture, ContentIsFiledByWhatItIs) {
    // The file starts with a byte order mark and a line break, and both have to be skipped before
    // the '{' is seen.
    write("a.json", "\xEF\xBB\xBF\n{\"k\": 2}");
    write("b.dat", "\t<not xml>");
    write("c.xml", "<levels><level/></levels>");
    write("d", "  [1, 2]");
    write("e.txt", "{broken");
    store->enqueue({std::string("a.json"), std::string("b.dat"), std::string("c.xml"), std::string("d"),
                    std::string("e.txt")});
    store->loadQueue(recorder());
    runToEnd();
    EXPECT_EQ(rt::toJson(store->getObject("a")), "{\"k\":2}");
    ASSERT_TRUE(store->getByteArray("b"));
    // The tab keeps this text from being taken for XML, so it is kept as bytes: one for the tab
    // and nine for "<not xml>". Nothing is trimmed.
    EXPECT_EQ(store->getByteArray("b")->size(), 10u);
    ASSERT_TRUE(store->getXml("c"));
    EXPECT_STREQ(store->getXml("c")->document_element().name(), "levels");
    // The file has no extension at all. Its first significant byte, '[', is enough to have it
    // parsed as JSON.
    EXPECT_EQ(rt::toJson(store->getObject("d")), "[1,2]");
    EXPECT_TRUE(store->getByteArray("e"));  // not JSON after all
}

TEST_F(AssetFixture, AtlasesAreNamedAfterTheirImageAndCacheOnlyOnExactTrue) {
    // The image path has a folder in front and the cache flag is in capitals. The atlas must take
    // the name "backgrounds0" from the path, and the flag must count as not set.
    writeAtlas("backgrounds0", {"background0"}, "TRUE", "sub/backgrounds0.png");
    writeAtlas("cached", {"c1"}, "true");
    // The description is queued under a name of its own, to show that this name plays no part in
    // naming the atlas.
    store->enqueueWithName(std::string("assets/backgrounds0.xml"), "described");
    store->enqueueWithName(std::string("assets/backgrounds0.png"), "backgrounds0");
    enqueueAtlas("cached");
    store->keepAtlasXmls = true;
    store->loadQueue(recorder());
    runToEnd();
    EXPECT_TRUE(store->getTextureAtlas("backgrounds0"));
    EXPECT_FALSE(store->getTextureAtlas("described"));
    EXPECT_FALSE(store->getBitmapData("backgrounds0"));
    ASSERT_TRUE(store->getBitmapData("cached"));
    EXPECT_EQ(store->getBitmapData("cached")->width(), 8);
    // With keepAtlasXmls set, a description is filed under the name of its atlas, so "described"
    // is missing here as well.
    EXPECT_EQ(store->getXmlNames(), (std::vector<std::string>{"backgrounds0", "cached"}));
}

TEST_F(AssetFixture, ACachedAtlasKeepsItsPicturesPixelsWhicheverComesFirst) {
    // The picture may arrive before or after its description; the copy kept
    // is the picture as decoded, and it outlives the texture's own pixels.
    struct Case {
        bool pictureFirst;
        const char* cache;
        bool kept;
    };
    for (const Case c : {Case{false, "true", true}, Case{true, "true", true}, Case{false, "false", false},
                         Case{true, "", false}}) {
        SCOPED_TRACE(std::string(c.pictureFirst ? "picture first, cache=" : "description first, cache=") + c.cache);
        // Each pass needs a fresh store. The name "racks" repeats, and a copy kept by an earlier
        // pass would hide a missing one.
        store = std::make_shared<AssetManager>();
        writeAtlas("racks", {"r1", "r2"}, c.cache);
        if (c.pictureFirst) {
            store->enqueueWithName(std::string("assets/racks.png"), "racks");
            store->enqueueWithName(std::string("assets/racks.xml"), "racks");
        } else {
            enqueueAtlas("racks");
        }
        store->loadQueue(nullptr);
        runToEnd();
        ASSERT_TRUE(store->getTextureAtlas("racks"));
        auto copy = store->getBitmapData("racks");
        ASSERT_EQ(bool(copy), c.kept);
        if (!copy) continue;
        EXPECT_EQ(copy->width(), 16);
        // The picture is two cells of 8 pixels, each opaque in its first four columns. Column 9 is
        // the second column of the second cell and so opaque, while column 13 is the sixth and
        // transparent.
        EXPECT_EQ(copy->getPixel32(9, 3), 0xFF336699u);
        EXPECT_EQ(copy->getPixel32(13, 3), 0u);
        store->getTextureAtlas("racks")->texture()->source()->uploaded();  // drops the texture's pixels
        // The copy must own its pixels. If it shared them with the texture source, they would be
        // gone after the upload.
        EXPECT_EQ(copy->getPixel32(1, 1), 0xFF336699u);
    }
}

// --- lookups and disposal ------------------------------------------------------------------

TEST_F(AssetFixture, LookupPrefersWholeTexturesAndRecordsOnlySubTextures) {
    writeAtlas("atlas", {"shared", "Sub_b", "sub_a"});
    enqueueAtlas("atlas");
    store->loadQueue(recorder());
    runToEnd();
    // This texture takes the same name as a region of the atlas, so a lookup of "shared" has two
    // candidates.
    auto whole = rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(2, 2, 0xFFFFFFFF)));
    store->addTexture("shared", whole);

    EXPECT_EQ(store->getTexture("shared"), whole);
    // The table of handed-out textures records what came from an atlas, and this lookup was
    // answered by a whole texture.
    EXPECT_EQ(AssetManager::handedOutTextures().count("shared"), 0u);
    auto sub = store->getTexture("sub_a");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isSubTexture());
    EXPECT_EQ(AssetManager::handedOutTextures().at("sub_a"), sub);
    EXPECT_EQ(store->getTexture("ghost"), nullptr);
    // A lookup that finds nothing is recorded too, with a null texture. Code that walks this table
    // has to expect null entries.
    ASSERT_EQ(AssetManager::handedOutTextures().count("ghost"), 1u);
    EXPECT_EQ(AssetManager::handedOutTextures().at("ghost"), nullptr);
    EXPECT_EQ(store->getAtlasName("ghost"), std::nullopt);

    // Prefixes are case-sensitive; the order is not.
    EXPECT_EQ(store->getTextureNames("s"), (std::vector<std::string>{"shared", "shared", "sub_a"}));
    // The atlas picture is listed as a texture of its own, and "shared" appears twice because both
    // the whole texture and the region bear it. sub_a comes before Sub_b since case is ignored in
    // sorting.
    EXPECT_EQ(store->getTextureNames(), (std::vector<std::string>{"atlas", "shared", "shared", "sub_a", "Sub_b"}));
    // Names passed in stay in the result even if they lack the prefix, as "zeta" does here.
    EXPECT_EQ(store->getTextureNames("S", {"zeta"}), (std::vector<std::string>{"Sub_b", "zeta"}));
    EXPECT_EQ(store->getTextures("sub").size(), 1u);

    // Empties the table of handed-out textures. Disposing those regions must not reach the atlas
    // picture they share, which the checks below look at.
    AssetManager::disposeAllTextures();
    EXPECT_TRUE(AssetManager::handedOutTextures().empty());
    AssetManager::disposeAllTextures();  // nothing left to dispose
    // The atlas and its picture go on answering.
    EXPECT_FALSE(store->getTextureAtlas("atlas")->texture()->source()->disposed());
    EXPECT_TRUE(store->getTexture("Sub_b"));
    EXPECT_TRUE(store->getTexture("sub_a"));
}

TEST_F(AssetFixture, DisposeReleasesButKeepsEntriesAndPurgeEmptiesTheTables) {
    writeAtlas("atlas", {"s"}, "true");
    enqueueAtlas("atlas");
    write("x.xml", "<x/>");
    write("raw.bin", "raw");
    store->enqueue({std::string("x.xml"), std::string("raw.bin")});
    store->addObject("o", rt::Value(3.0));
    store->loadQueue(recorder());
    runToEnd();
    // Holding the texture here allows its source to be examined after the store has disposed of
    // it.
    auto picture = store->getTexture("atlas");
    ASSERT_TRUE(picture);

    // Releases the contents but leaves the entries: the XML document loses its root and the byte
    // array becomes empty, yet both are still found by name. Plain objects keep their value.
    store->dispose();
    EXPECT_TRUE(picture->source()->disposed());
    EXPECT_FALSE(store->getXml("x")->document_element());
    EXPECT_TRUE(store->getByteArray("raw")->empty());
    EXPECT_TRUE(store->getTexture("atlas"));  // entries stay
    EXPECT_TRUE(store->getObject("o").deepEquals(rt::Value(3.0)));

    store->verbose = true;
    // Unlike dispose, purge drops the entries as well, so lookups by name come back empty, for
    // objects too.
    store->purge();
    EXPECT_TRUE(traces.contains("[AssetManager] Purging all assets, emptying queue"));
    EXPECT_FALSE(store->getTexture("atlas"));
    EXPECT_FALSE(store->getTextureAtlas("atlas"));
    EXPECT_FALSE(store->getBitmapData("atlas"));
    EXPECT_TRUE(store->getObjectNames().empty());
}

TEST_F(AssetFixture, ReplacingAndRemovingDisposeByKind) {
    auto texture = [] { return rt::Texture::fromSource(rt::TextureSource::fromPixels(rt::PixelMap(1, 1))); };
    auto first = texture();
    store->addTexture("t", first);
    store->addTexture("t", texture());
    // Replacing a texture disposes the one that held the name before, so callers must not go on
    // using a texture they kept from an earlier lookup.
    EXPECT_TRUE(first->source()->disposed());
    auto second = store->getTexture("t");
    // Passing false takes the entry out without disposing, which leaves the texture usable for
    // whoever still holds it.
    store->removeTexture("t", false);
    EXPECT_FALSE(second->source()->disposed());

    auto bytes = std::make_shared<rt::ByteArray>(rt::ByteArray{1, 2});
    store->addByteArray("b", bytes);
    store->removeByteArray("b");
    // Without a second argument removal disposes, and for a byte array that clears the shared
    // bytes under other holders as well.
    EXPECT_TRUE(bytes->empty());

    auto pixels = std::make_shared<rt::PixelMap>(2, 2);
    store->addBitmapData("p", pixels);
    store->addBitmapData("p", std::make_shared<rt::PixelMap>(1, 1));
    // Bitmap data differs from textures: replacing it leaves the old pixels untouched, and only
    // removal empties them.
    EXPECT_EQ(pixels->width(), 2);  // replaced only
    auto kept = store->getBitmapData("p");
    store->removeBitmapData("p");
    EXPECT_TRUE(kept->empty());
}

// --- the trace ---------------------------------------------------------------------------------

TEST_F(AssetFixture, VerboseLinesHaveTheirWordingAndSilenceOtherwise) {
    writeAtlas("a", {"a1"});
    enqueueAtlas("a");
    store->loadQueue(recorder());
    runToEnd();
    // Adding under a name in use would bring a warning with verbose on. With it off, neither this
    // nor the whole run before it may leave a line.
    store->addTexture("a", store->getTexture("a"));
    EXPECT_TRUE(assetLines().empty());

    store->verbose = true;
    store->enqueueWithName(std::string("assets/a.png"), "again");
    // Null values will do, because the wording depends only on the kind and the name. Each kind is
    // added twice and removed once, and the second add must warn even though the name holds null.
    store->addTexture("x", nullptr);
    store->addTexture("x", nullptr);
    store->removeTexture("x");
    store->addTextureAtlas("y", nullptr);
    store->addTextureAtlas("y", nullptr);
    store->removeTextureAtlas("y");
    store->addSound("s", nullptr);
    store->addSound("s", nullptr);
    store->removeSound("s");
    store->addXml("m", nullptr);
    store->addXml("m", nullptr);
    store->removeXml("m");
    store->addObject("o", {});
    store->addObject("o", {});
    store->removeObject("o");
    store->addByteArray("b", nullptr);
    store->addByteArray("b", nullptr);
    store->removeByteArray("b");
    store->addBitmapData("d", nullptr);
    store->addBitmapData("d", nullptr);
    store->removeBitmapData("d");
    const std::vector<std::string> expected = {
        "[AssetManager] Enqueuing 'again'",
        "[AssetManager] Adding texture 'x'",
        "[AssetManager] Adding texture 'x'",
        "[AssetManager] Warning: name was already in use; the previous texture will be replaced.",
        "[AssetManager] Removing texture 'x'",
        "[AssetManager] Adding texture atlas 'y'",
        "[AssetManager] Adding texture atlas 'y'",
        "[AssetManager] Warning: name was already in use; the previous atlas will be replaced.",
        "[AssetManager] Removing texture atlas 'y'",
        "[AssetManager] Adding sound 's'",
        "[AssetManager] Adding sound 's'",
        "[AssetManager] Warning: name was already in use; the previous sound will be replaced.",
        "[AssetManager] Removing sound 's'",
        "[AssetManager] Adding XML 'm'",
        "[AssetManager] Adding XML 'm'",
        "[AssetManager] Warning: name was already in use; the previous XML will be replaced.",
        "[AssetManager] Removing xml 'm'",
        "[AssetManager] Adding object 'o'",
        "[AssetManager] Adding object 'o'",
        "[AssetManager] Warning: name was already in use; the previous object will be replaced.",
        "[AssetManager] Removing object 'o'",
        "[AssetManager] Adding byte array 'b'",
        "[AssetManager] Adding byte array 'b'",
        "[AssetManager] Warning: name was already in use; the previous byte array will be replaced.",
        "[AssetManager] Removing byte array 'b'",
        "[AssetManager] Adding bitmap data 'd'",
        "[AssetManager] Adding bitmap data 'd'",
        "[AssetManager] Warning: name was already in use; the previous bitmap data will be replaced.",
        "[AssetManager] Removing bitmap data 'd'",
    };
    // Compares the full list, so order and count matter as well as wording: one line for the
    // queued item, then four for each of seven kinds, 29 in all. The warning follows the line of
    // the add that caused it. assetLines drops lines without the store's prefix.
    EXPECT_EQ(assetLines(), expected);
}

TEST_F(AssetFixture, EnqueueOfFoldersHoldersAndMissingFiles) {
    write("pack/one.json", "{}");
    write("pack/.hidden", "{}");
    write("pack/inner/two.json", "[]");
    // Makes the inherited queue accessible, so the test can read the item names without loading
    // anything.
    struct Peek : AssetManager {
        using AssetManager::queue;
    };
    auto peek = std::make_shared<Peek>();
    peek->verbose = true;
    peek->enqueue({LocalFile{(dir / "pack").string()}, LocalFile{(dir / "missing").string()}});
    // Both assets have the class name "Data", so the queued names must come from the member names
    // "first" and "second".
    peek->enqueue(EmbeddedHolder{"Pack", {{"first", EmbeddedAsset{"Data", {}}}, {"second", EmbeddedAsset{"Data", {}}}}});
    std::vector<std::string> names;
    for (const auto& item : peek->queue()) names.push_back(item.name);
    // Folders are searched to any file within them, here with the inner one ahead, and the hidden
    // file is left out. The missing path adds no item and does not stop the call, but only leaves
    // a trace line.
    EXPECT_EQ(names, (std::vector<std::string>{"two", "one", "first", "second"}));
    EXPECT_TRUE(traces.contains("[AssetManager] File or directory not found: '" + (dir / "missing").string() + "'"));
    EXPECT_TRUE(traces.contains("[AssetManager] Looking for static embedded assets in 'Pack'"));
}

// --- lost textures -----------------------------------------------------------------------------

TEST_F(AssetFixture, TexturesReloadThemselvesAfterTheRendererLostThem) {
    writeAtlas("a", {"a1"});
    // Queues the picture alone, so "a" is a whole texture whose source can be traced back to one
    // file.
    store->enqueueWithName(std::string("assets/a.png"), "a");
    store->loadQueue(recorder());
    runToEnd();
    int restoredEvents = 0;
    store->addEventListener(AssetManager::TEXTURES_RESTORED, [&](rt::Event&) { ++restoredEvents; });
    auto source = store->getTexture("a")->source();
    source->uploaded();  // the renderer has the pixels; the CPU copy goes
    EXPECT_EQ(source->pixels(), nullptr);

    // The picture is read again from its file within this call, as the clock is not advanced. The
    // result must match the original pixels.
    auto again = source->pixelsForUpload();  // the renderer lost them
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getPixel32(0, 0), 0xFF336699u);
    EXPECT_EQ(store->numLostTextures(), 1);
    EXPECT_EQ(store->numRestoredTextures(), 1);
    EXPECT_EQ(restoredEvents, 1);

    // A picture that changed size cannot go into the same texture.
    writePng("assets/a.png", rt::PixelMap(3, 3, 0xFF000000));
    store->verbose = true;
    // The file now holds 3×3 pixels while the texture was made from 8×8, so no pixels are returned
    // for the upload.
    EXPECT_FALSE(source->pixelsForUpload());
    EXPECT_TRUE(traces.contains("[AssetManager] Texture restoration failed: "));
    // A failed restoration is counted as well and the event fires again. Whoever waits for
    // TEXTURES_RESTORED is therefore not left hanging by one bad file.
    EXPECT_EQ(store->numRestoredTextures(), 2);
    EXPECT_EQ(restoredEvents, 2);
}

// --- bitmap fonts ---------------------------------------------------------------------------------

TEST_F(AssetFixture, FontsAreBuiltAfterTheAtlasesAndRegisteredUnderTheirPage) {
    // Builds a minimal description with a single glyph. Only the face and the page file differ
    // between the two fonts, which separates the registered name from the font's own name.
    auto font = [](const std::string& face, const std::string& page) {
        return "<font><info face=\"" + face + "\" size=\"8\"/><common lineHeight=\"8\" base=\"7\" pages=\"1\"/>"
               "<pages><page id=\"0\" file=\"" + page + "\"/></pages><chars count=\"1\">"
               "<char id=\"48\" x=\"0\" y=\"0\" width=\"4\" height=\"8\" xoffset=\"0\" yoffset=\"0\" xadvance=\"5\" page=\"0\"/>"
               "</chars></font>";
    };
    // The page of the first font is a region of an atlas of the same run,
    // whose description comes later in the queue.
    write("fonts/inAtlas.fnt", font("FaceA", "glyphs.png"));
    write("fonts/lost.fnt", font("FaceB", "nowhere.png"));
    writeAtlas("atlas", {"glyphs"});
    store->verbose = true;
    store->enqueue({std::string("fonts/inAtlas.fnt"), std::string("fonts/lost.fnt")});
    enqueueAtlas("atlas");
    store->loadQueue(recorder());
    runToEnd();
    EXPECT_EQ(reports.back(), 1);
    // The font is registered under "glyphs", the page file without its extension, while its face
    // is still found through name().
    auto registered = rt::BitmapFont::get("glyphs");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->name(), "FaceA");
    EXPECT_TRUE(traces.contains("[AssetManager] Adding bitmap font 'glyphs'"));
    EXPECT_TRUE(traces.contains("[AssetManager] Cannot create bitmap font: texture 'nowhere' is missing."));
    EXPECT_FALSE(rt::BitmapFont::get("nowhere"));
    // Neither the font descriptions nor that of the atlas stay in the XML table once they have
    // been used.
    EXPECT_TRUE(store->getXmlNames().empty());
    // Fonts are registered outside the store and would outlive this test, so the name is given
    // back here.
    rt::BitmapFont::unregisterFont("glyphs");
}

// --- other loaders -------------------------------------------------------------------------------

TEST_F(AssetFixture, AnAddressWithoutExtensionTakesOneFromItsMediaType) {
    writePng("pic.png", rt::PixelMap(3, 2, 0xFF00FF00));
    auto png = *rt::io::readBytes("pic.png");
    std::vector<std::string> asked;
    // The loader answers in place of the content folder. It notes what it was asked, so the test
    // can show one request per item, in queue order and with the URL unchanged.
    store->setUrlLoader([&](const std::string& url, const std::function<void(double)>& progress) {
        asked.push_back(url);
        UrlResponse r;
        if (url == "remote/missing") {
            // Returns without setting ok. The error text then has to turn up after "IO error: " in
            // the trace, and the run has to go on to its end.
            r.error = "404 Not Found";
            return r;
        }
        progress(0.5);
        r.ok = true;
        r.bytes = png;
        // Both successful answers carry the same PNG bytes, so the media type alone decides that
        // one becomes a texture and the other stays a byte array.
        r.headers["Content-Type"] = url == "remote/picture" ? "image/png" : "text/plain";
        return r;
    });
    store->verbose = true;
    store->enqueue({std::string("remote/picture"), std::string("remote/text"), std::string("remote/missing")});
    store->loadQueue(recorder());
    runToEnd();
    EXPECT_EQ(asked, (std::vector<std::string>{"remote/picture", "remote/text", "remote/missing"}));
    ASSERT_TRUE(store->getTexture("picture"));
    EXPECT_EQ(store->getTexture("picture")->width(), 3);
    EXPECT_TRUE(store->getByteArray("text"));  // not a picture type: the bytes themselves
    EXPECT_TRUE(traces.contains("[AssetManager] IO error: 404 Not Found"));
    EXPECT_EQ(reports.back(), 1);
}

// --- sounds ----------------------------------------------------------------------------------------

namespace {

// Sounds are decoded by the real mixer (the dummy device under CTest), so
// what is decoded is what the loader and transformData handed over.
struct SoundAssets : AssetFixture {
    testing_support::MixerDevice device;
    // Opened in SetUp and closed in TearDown, so the device is closed before the fixture's
    // destructor runs.
    void SetUp() override { device.open(); }
    void TearDown() override { device.close(); }
};

// Content kept scrambled on disk, as a derived store might ship it.
rt::ByteArray scrambled(rt::ByteArray bytes) {
    // XOR with a fixed value undoes itself, so the same function scrambles and restores: 0x41
    // becomes 0x1B, and a second pass makes it 0x41 again.
    for (auto& b : bytes) b ^= 0x5A;
    return bytes;
}

// Overrides the hook that sees an asset's bytes before they are decoded. It restores them and
// notes each URL, so a test can check both the calls and their order.
struct UnscramblingStore : AssetManager {
    std::vector<std::string> urls;
    rt::ByteArray transformData(rt::ByteArray bytes, const std::string& url) override {
        urls.push_back(url);
        return scrambled(std::move(bytes));
    }
};

}  // namespace

TEST_F(SoundAssets, ASoundIsDecodedFromTheBytesTheLoaderGave) {
    // Nothing of this exists in the content folder: only the loader has it.
    store->setUrlLoader([](const std::string& url, const std::function<void(double)>&) {
        UrlResponse r;
        r.ok = url == "remote/chime.mp3" || url == "remote/track";
        // The bytes are WAV data in spite of the .mp3 name, and the two lengths of 120 and 300 ms
        // tell which answer ended up under which name.
        r.bytes = testing_support::wavBytes(url == "remote/track" ? 300 : 120);
        // The second address has no extension, so this header is what marks its bytes as a sound.
        if (url == "remote/track") r.headers["Content-Type"] = "audio/mpeg";
        return r;
    });
    store->verbose = true;
    store->enqueue({std::string("remote/chime.mp3"), std::string("remote/track")});
    store->loadQueue(recorder());
    runToEnd();
    ASSERT_TRUE(store->getSound("chime")) << ::testing::PrintToString(traces.lines());
    EXPECT_NEAR(store->getSound("chime")->lengthMs(), 120, 1);
    ASSERT_TRUE(store->getSound("track"));
    EXPECT_NEAR(store->getSound("track")->lengthMs(), 300, 1);
    // A sound that was not recognised would have been filed as plain bytes, so this table has to
    // be empty.
    EXPECT_TRUE(store->getByteArrayNames().empty());
}

TEST_F(SoundAssets, TransformDataDecidesWhatIsDecoded) {
    auto bytes = scrambled(testing_support::wavBytes(250));
    write("sounds/scrambled.mp3", std::string(bytes.begin(), bytes.end()));
    write("sounds/noise.mp3", "plainly not a sound");
    auto custom = std::make_shared<UnscramblingStore>();
    custom->verbose = true;
    custom->enqueue({std::string("sounds/scrambled.mp3"), std::string("sounds/noise.mp3")});
    custom->loadQueue(nullptr);
    // runToEnd watches the fixture's own store, so this one needs a loop of its own, also bounded
    // so that a stuck run fails the test and does not hang it.
    for (double t = 0; custom->isLoading() && t < 1000; ++t) time.advance(1);

    EXPECT_EQ(custom->urls, (std::vector<std::string>{"sounds/scrambled.mp3", "sounds/noise.mp3"}));
    ASSERT_TRUE(custom->getSound("scrambled")) << ::testing::PrintToString(traces.lines());
    EXPECT_NEAR(custom->getSound("scrambled")->lengthMs(), 250, 1);
    EXPECT_FALSE(custom->getSound("noise"));  // scrambled by the transform, it decodes to nothing
    // Bytes that do not decode are reported like a failed read, with the URL in the message, and
    // the run still ends.
    EXPECT_TRUE(traces.contains("[AssetManager] IO error: audio: cannot decode sounds/noise.mp3"));
}

TEST_F(AssetFixture, PlaySoundTakesStartTimeLoopsAndVolume) {
    auto fake = std::make_shared<rt::FakeAudio>();
    rt::ScopedAudio installed(fake);
    // The sound lasts 1000 ms, from which the end times in the cases below are worked out.
    store->addSound("tick", fake->make("tick", 1000));
    EXPECT_EQ(store->playSound("tock"), nullptr);

    struct Case {
        double startTime;
        int loops;
        std::optional<double> transform;
        double volume;
        double endsAfterMs;
    };
    // Each pass plays from the start time to the end, and zero loops still means one pass.
    // Starting at 250 leaves 750 ms, three loops of that take 2250, and two loops from 600 take 2
    // * 400 = 800. Without a transform the volume is 1.
    for (const Case& c : {Case{0, 0, std::nullopt, 1, 1000}, Case{250, 0, 0.4, 0.4, 750},
                          Case{250, 3, 0.8, 0.8, 2250}, Case{600, 2, std::nullopt, 1, 800}}) {
        SCOPED_TRACE(c.endsAfterMs);
        auto ch = store->playSound("tick", c.startTime, c.loops, c.transform);
        ASSERT_TRUE(ch);
        int ends = 0;
        ch->addEventListener(rt::SoundChannel::SOUND_COMPLETE, [&](rt::Event&) { ++ends; });
        const auto& start = fake->starts().back();
        EXPECT_DOUBLE_EQ(start.startMs, c.startTime);
        EXPECT_DOUBLE_EQ(start.volume, c.volume);
        // Stops one millisecond short and then takes the last step, which pins the end event to
        // the exact time and shows that it fires once, not after each loop.
        time.advance(c.endsAfterMs - 1);
        EXPECT_EQ(ends, 0);
        time.advance(1);
        EXPECT_EQ(ends, 1);
    }
}
