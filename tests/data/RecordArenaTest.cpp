// The arena the reader makes a file's records in: records outlive the read,
// each is destroyed once, large ones fit, all are aligned, and a released
// record's memory is marked for the address sanitiser (the leak check of the
// sanitised run tells that the blocks go with the last record).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "data/db/emulator/XmlEmulator.hpp"
#include "data/db/engine/RecordArena.hpp"
#include "data/db/tables/DataBase.hpp"
#include "TestRecords.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace korvelo::db;

namespace {

int gDestroyed = 0;

// Aligned as strictly as a record can be, so that a misplaced record shows.
struct Counted : RecordOf<Counted> {
    double id = 0;
    alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) std::array<char, 40> pad{};
    ~Counted() override { ++gDestroyed; }
    static const RecordType& schema() {
        static const RecordType t = RecordType::of<Counted>("Counted", {field("id", &Counted::id)});
        return t;
    }
};

// Larger than one of the arena's blocks.
struct Big : RecordOf<Big> {
    std::array<std::uint8_t, detail::ArenaBlocks::kBlockSize + 100> bytes{};
    static const RecordType& schema() {
        static const RecordType t = RecordType::of<Big>("Big", {});
        return t;
    }
};

bool aligned(const void* p, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(RecordArena, RecordsOutliveTheirArenaAndAreEachDestroyedOnce) {
    gDestroyed = 0;
    std::vector<std::shared_ptr<DataRecord>> kept;
    {
        RecordArena arena;
        // Enough to fill several blocks, with a large one in between.
        for (int i = 0; i < 1000; ++i) {
            auto r = Counted::schema().create(arena);
            static_cast<Counted&>(*r).id = i;
            kept.push_back(r);
            if (i == 500) kept.push_back(Big::schema().create(arena));
        }
    }
    ASSERT_EQ(kept.size(), 1001u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(aligned(kept[i].get(), i == 501 ? alignof(Big) : alignof(Counted))) << i;
        if (i == 501) {
            auto& big = static_cast<Big&>(*kept[i]);
            EXPECT_EQ(big.bytes.back(), 0) << "a record larger than a block is made whole";
        } else {
            EXPECT_EQ(static_cast<Counted&>(*kept[i]).id, static_cast<double>(i <= 500 ? i : i - 1));
        }
    }
    EXPECT_EQ(gDestroyed, 0);
    kept.erase(kept.begin(), kept.begin() + 400);
    EXPECT_EQ(gDestroyed, 400);
    kept.clear();  // the last ones take the blocks with them
    EXPECT_EQ(gDestroyed, 1000);
}

TEST(RecordArena, ARecordMadeAloneStaysUsableAfterTheArena) {
    std::shared_ptr<DataRecord> r;
    {
        RecordArena arena;
        r = testrec::Garment::schema().create(arena);
    }
    r->set("garmentName", rt::Value("Keten gömlek"));
    EXPECT_EQ(r->get("garmentName").asText(), "Keten gömlek");
    EXPECT_EQ(r->get("enabled").asBool(), false) << "made with its defaults";
    std::weak_ptr<DataRecord> weak = r;
    r.reset();
    EXPECT_TRUE(weak.expired());
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RecordArena, ReleasedRecordsAreMarkedForTheSanitiser) {
    RecordArena arena;
    auto a = Counted::schema().create(arena);
    auto b = Counted::schema().create(arena);  // keeps the block alive
    const auto* id = &static_cast<Counted&>(*a).id;
    EXPECT_FALSE(__asan_address_is_poisoned(id));
    a.reset();
    EXPECT_TRUE(__asan_address_is_poisoned(id)) << "a use after release is still reported";
    EXPECT_FALSE(__asan_address_is_poisoned(&static_cast<Counted&>(*b).id));
}
#endif

// The reader's rows come from its arena and stay when the documents and the
// reader are gone.
TEST(RecordArena, ReadRowsOutliveTheReadAndItsDocument) {
    rt::Value rows;
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(R"(<Garments>
            <Garment garmentId="1" garmentName="Kazak" price="39.95"/>
            <Garment garmentId="2" garmentName="Pantolon" price="59.9"/>
        </Garments>)"));
        DataBase::reset();
        DataBase::registerDataClasses({&testrec::Garment::schema()});
        rows = XmlEmulator::convertArray(XmlEmulator::childNodes(doc.document_element()));
        DataBase::reset();
    }
    ASSERT_EQ(rows.asList()->items.size(), 2u);
    auto second = rows.asList()->items[1].recordAs<testrec::Garment>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->garmentName, "Pantolon");
    EXPECT_EQ(second->price, 59.9);
}

}  // namespace
