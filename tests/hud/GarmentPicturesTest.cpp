// Garment pictures in the pack: every garment has its label in every
// garment picture clip, and views show a garment by that label.

#include <gtest/gtest.h>

#include "HudFixture.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "hud/views/gui/GarmentPictures.hpp"
#include "runtime/Trace.hpp"

using namespace korvelo;

namespace {

class GarmentPictures : public hudtest::Hud {};

TEST_F(GarmentPictures, EveryGarmentHasItsLabelInEveryPictureClip) {
    auto garments = db::DataBase::table("Garments");
    ASSERT_TRUE(garments);
    ASSERT_GT(garments->size(), 0u);
    // A garment picture clip is any symbol with a garment picture label.
    std::vector<std::string> clips;
    // A clip counts as soon as one of its labels begins with "garmentID". The break keeps a symbol
    // with many such labels from being listed more than once, which the exact comparison below
    // would reject.
    for (const auto& name : hudtest::pack()->symbolNames())
        for (const auto& l : hudtest::pack()->symbol(name)->labels)
            if (l.name.rfind("garmentID", 0) == 0) {
                clips.push_back(name);
                break;
            }
    EXPECT_EQ(clips, (std::vector<std::string>{"McGarmentFoldedPicture", "McGarmentPicture"}));
    for (const auto& name : clips) {
        auto clip = hudtest::pack()->create(name);
        for (const auto& row : *garments) {
            auto g = row.recordAs<db::GarmentData>();
            ASSERT_TRUE(g);
            int id = static_cast<int>(g->garmentId);
            // Stops at the first garment without a picture and names the clip and the label, so
            // new rows in the table need a matching label in both clips.
            ASSERT_TRUE(showGarmentPicture(*clip, id)) << name << " lacks " << garmentPictureLabel(id);
            EXPECT_EQ(clip->currentFrameLabel(), "garmentID" + std::to_string(id));
            // The clip has to stand still on the label, or it would run on into the next garment's
            // picture.
            EXPECT_FALSE(clip->isPlaying());
        }
    }
}

TEST_F(GarmentPictures, ATypeSetShowsOneTypeOnTheGarment) {
    auto set = hudtest::pack()->create("McGarmentTypeSet");
    GarmentTypeSet types(set);
    auto shown = types.show("pants", 40, false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown, set->childAs<rt::MovieClip>("mcPants"));
    for (const char* other : {"mcShirt", "mcTshirt", "mcSweatshirt"}) EXPECT_FALSE(set->child(other)->visible()) << other;
    EXPECT_EQ(shown->childAs<rt::MovieClip>("mcTexture")->currentFrameLabel(), "garmentID40");
    EXPECT_FALSE(shown->child("mcTextureNext")->visible());
    // An unknown type shows nothing at all.
    EXPECT_EQ(types.show("poster", 40, true), nullptr);
    for (const char* c : {"mcShirt", "mcTshirt", "mcSweatshirt", "mcPants"}) EXPECT_FALSE(set->child(c)->visible()) << c;
}

TEST_F(GarmentPictures, AMissingLabelLeavesTheClipAndSaysSo) {
    auto clip = hudtest::pack()->create("McGarmentPicture");
    clip->gotoAndStop("garmentID7");
    // Capturing starts after the clip is put on its first label, so the single line expected can
    // come only from the failed request. The frame staying at garmentID7 shows that the label is
    // looked up before the clip is moved.
    rt::TraceCapture trace;
    EXPECT_FALSE(showGarmentPicture(*clip, 999));
    EXPECT_EQ(clip->currentFrameLabel(), "garmentID7");
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"McGarmentPicture: no garment picture garmentID999"}));
}

}  // namespace
