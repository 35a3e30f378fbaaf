// Loads the game's content folder headless and checks facts that catch real
// faults in the records, the reader and the content files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/db/emulator/ContentLoader.hpp"
#include "data/db/tables/ContentTables.hpp"
#include "data/db/tables/DataBase.hpp"

using namespace korvelo::db;
using rt::Value;

namespace {

// Loads the real content folder once for the suite and checks the filled tables, the joins between
// records and the scene trees. The loaded scenes and queue sit behind a static pointer, while the
// rows are reached through DataBase's tables. Both are shared by the tests, which therefore have
// to leave them unchanged. Table records are fetched with row() by a query on property values, and
// scene containers are reached with eachContainer().
class Content : public testing::Test {
  protected:
    static void SetUpTestSuite() { content_ = new LoadedContent(loadContent(KORVELO_CONTENT_DIR)); }
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
    }

    template <class R>
    static std::shared_ptr<R> row(const char* table, const Value& query) {
        return DataBase::table(table)->findBy(query).recordAs<R>();
    }

    // A linear search by id that gives null when no scene matches.
    static std::shared_ptr<SceneData> scene(const std::string& id) {
        for (const auto& s : content_->scenes)
            if (s->sceneId == id) return s;
        return nullptr;
    }

    // Every container of a scene with its layer, in list order.
    static void eachContainer(
        const SceneData& s,
        const std::function<void(const LayerData&, const std::shared_ptr<ContainerData>&)>& f) {
        // The pointers returned by recordAs are temporaries that may go before a loop body runs.
        // The lists stay valid because the scene tree itself holds the records.
        for (const auto& c : s.cells->items)
            for (const auto& col : c.recordAs<CellData>()->columns->items)
                for (const auto& l : col.recordAs<ColumnData>()->layers->items)
                    for (const auto& k : l.recordAs<LayerData>()->containers->items)
                        f(*l.recordAs<LayerData>(), k.recordAs<ContainerData>());
    }

    static LoadedContent* content_;
};

LoadedContent* Content::content_ = nullptr;

}  // namespace

TEST_F(Content, QueueAndTableCounts) {
    // These are ASSERTs because front() and back() below are undefined on an empty list.
    ASSERT_EQ(content_->queue.datas.size(), 20u);
    ASSERT_EQ(content_->queue.layouts.size(), 16u);
    EXPECT_EQ(content_->queue.datas.front().url, "datas/disorgplacements.xml");
    // Language comes last in the queue, after the tables whose records take captions from it, so
    // such a caption has to be looked up when it is asked for and not while the row is read.
    EXPECT_EQ(content_->queue.datas.back().url, "datas/language.xml");

    struct Count {
        const char* table;
        int rows;
    };
    // Small tables are pinned to the exact row count, so a row dropped or read twice shows.
    // QueContainers is expected to exist with no rows at all.
    const Count exact[] = {
        {"Levels", 7},           {"Language", 38},    {"Garments", 59},  {"GarmentContainers", 20},
        {"ManagerWarnings", 14}, {"Emotions", 14},    {"Procedures", 2}, {"ProcActions", 7},
        {"ProcSteps", 10},       {"QueContainers", 0}};
    for (const auto& c : exact) EXPECT_EQ(DataBase::table(c.table)->size(), c.rows) << c.table;
    // For these it is enough that something was loaded; their counts may change with the content.
    for (const char* t : {"DisorgPlacements", "GarmentColors", "GarmentInstances", "GarmentShapes",
                          "GarmentTones", "PlaceHolders", "Interactions", "InteractionSteps", "StepOptions",
                          "OptionCriterias", "Achievements"})
        EXPECT_GT(DataBase::table(t)->size(), 0) << t;

    // Achievements are in id order from 1, so position id - 1 finds each.
    auto achievements = DataBase::table("Achievements");
    // Index 0 must hold id 1, index 1 id 2 and so on; a gap or a swapped pair fails at the first
    // row out of place.
    for (int i = 0; i < achievements->size(); ++i)
        EXPECT_EQ((*achievements)[i].recordAs<AchievementData>()->achievementId, i + 1);
}

TEST_F(Content, FirstLevelParameters) {
    auto levels = DataBase::table("Levels");
    auto l = (*levels)[0].recordAs<LevelData>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->title, "Pazartesi");
    EXPECT_EQ(l->name, "level1");
    EXPECT_FALSE(l->locked);
    EXPECT_EQ(l->ld, 4);
    EXPECT_EQ(l->ccao, 1);
    // NaN is unequal even to itself, so an equality check could not express this.
    EXPECT_TRUE(std::isnan(l->cefao)) << "\"null\" reads not-a-number";
    EXPECT_DOUBLE_EQ(l->ceslm, 0.1) << "\".1\" reads 0.1";
    EXPECT_DOUBLE_EQ(l->makeamess, 0.55);
    EXPECT_EQ(l->madg, 25);
    EXPECT_EQ(l->slp, 340);
    EXPECT_EQ(l->slc, 500);
    EXPECT_EQ(l->levelLayouts, "level1");
    EXPECT_EQ(l->cabinLayouts, "cabinArea1");
    EXPECT_TRUE(l->st.isText()) << "st keeps its text";
    EXPECT_EQ(l->specialTask(), "YOK") << "Language filled after Levels, read through the same table";
    // Row i carries the name level(i + 1): index 0 is level1 and index 6 is level7. Row order and
    // level names have to stay in step.
    for (int i = 0; i < levels->size(); ++i)
        EXPECT_EQ((*levels)[i].recordAs<LevelData>()->name, "level" + std::to_string(i + 1));
}

TEST_F(Content, StockGeometryAndJoins) {
    auto hanger = row<PlaceHolderData>("PlaceHolders", Value::object({{"placeHolderId", 3}}));
    ASSERT_TRUE(hanger);
    // The file gives 80 and the record holds 40, so code that uses x must not halve it again.
    EXPECT_EQ(hanger->x, 40) << "x=\"80\" halved";
    EXPECT_EQ(hanger->y, 30);
    EXPECT_EQ(hanger->growthLength, 100);
    // An attribute whose name matches no field is dropped, and the field keeps its default, here
    // infinity.
    EXPECT_TRUE(std::isinf(hanger->minNumGarment)) << "the attribute minGarment reaches no field";

    auto pile = row<PlaceHolderData>("PlaceHolders", Value::object({{"placeHolderId", 1}}));
    // Present but empty differs from absent: the empty attribute is converted to 0, while an
    // absent one would leave NaN.
    EXPECT_EQ(pile->growthLength, 0) << "an empty attribute reads 0, not the default NaN";
    EXPECT_FALSE(pile->disorgPlacements()->items.empty());

    auto shapes = hanger->garmentShapes();
    // Stops on an empty list, since the loop below would then pass without checking anything.
    ASSERT_FALSE(shapes->items.empty());
    for (const auto& s : shapes->items) {
        // The place holder and its shapes are joined on two properties together, growth and
        // placeHolderType, and both are checked on every shape found.
        EXPECT_EQ(s.recordAs<GarmentShapeData>()->growth, hanger->growth);
        EXPECT_EQ(s.recordAs<GarmentShapeData>()->placeHolderType, hanger->placeHolderType);
    }
    ASSERT_TRUE(hanger->garmentContainer());
    EXPECT_EQ(hanger->garmentContainer()->containerId, hanger->containerId);

    auto shape = row<GarmentShapeData>("GarmentShapes", Value::object({{"shapeId", 2}}));
    EXPECT_EQ(shape->pivotX, 12);
    EXPECT_EQ(shape->gapX, 15);
    EXPECT_EQ(shape->gapY, 0) << "gapY=\"\" gives 0";
    auto instances = shape->garmentInstances();
    ASSERT_FALSE(instances->items.empty());
    auto instance = instances->items[0].recordAs<GarmentInstanceData>();
    ASSERT_TRUE(instance->garment());
    // Follows shape to instance to garment and compares the type at both ends, so a join on a
    // wrong key shows up here.
    EXPECT_EQ(instance->garment()->garmentType, shape->garmentType);

    // Garment 40 by the text "40", as a customer sent to a cabin asks for it.
    EXPECT_TRUE(row<GarmentData>("Garments", Value::object({{"garmentId", "40"}})));
}

TEST_F(Content, InteractionChain) {
    // Walks one chain through the tables: interaction 10 leads to step 1000, its first option
    // 10001, that option's two criteria, and from the first criterion on to step 1004. Each link
    // is a lookup by id, so the ASSERTs stop the walk where a link is broken.
    auto interaction = row<InteractionData>("Interactions", Value::object({{"interactionId", 10}}));
    ASSERT_TRUE(interaction);
    EXPECT_TRUE(interaction->enabled) << "\"Y\"";
    // Parameter values keep the type they have in the parsed text: minDelay is the text "30",
    // while score further down is read as a number.
    EXPECT_EQ(interaction->triggerParameters["minDelay"].asText(), "30");
    auto step = interaction->firstStep();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->stepId, 1000);
    EXPECT_EQ(step->stepParameters["type"].asText(), "MultipleChoice");
    auto options = step->stepOptions();
    ASSERT_EQ(options->items.size(), 3u);
    auto first = options->items[0].recordAs<StepOptionData>();
    EXPECT_EQ(first->optionId, 10001);
    EXPECT_TRUE(first->hasCriteria) << "\"TRUE\"";
    EXPECT_EQ(first->parameters["price"].asText(), "<<50") << "entities decoded, JSON parsed";
    auto criteria = first->optionCriterias();
    ASSERT_EQ(criteria->items.size(), 2u);
    auto c0 = criteria->items[0].recordAs<OptionCriteriaData>();
    // The two criteria split the range between them, one for below and one for at or above, so
    // their order in the list matters to this check.
    EXPECT_EQ(c0->operand, "<");
    EXPECT_EQ(criteria->items[1].recordAs<OptionCriteriaData>()->operand, ">=");
    EXPECT_EQ(c0->effects["score"].asNumber(), 50);
    ASSERT_TRUE(c0->nextStep());
    EXPECT_EQ(c0->nextStep()->stepId, 1004);

    // A caption keeps its backslash-n; the reader that needs a break makes it.
    auto energy = row<LanguageData>("Language", Value::object({{"name", "Text_OutOfEnergy"}}));
    ASSERT_TRUE(energy);
    // The C++ literal is two characters, a backslash and an n, not a line break.
    EXPECT_NE(energy->caption.find("\\n"), std::string::npos);
}

TEST_F(Content, LayoutTrees) {
    ASSERT_EQ(content_->scenes.size(), 16u);
    const char* ids[] = {"menu",   "night",       "level1", "cabinArea1",  "level2", "cabinArea2",
                         "level3", "cabinArea3",  "level4", "cabinArea4a", "level5", "cabinArea5",
                         "level6", "cabinArea6a", "level7", "cabinArea7a"};
    // The order is part of the check: menu and night first, then each level followed by its cabin
    // area.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(content_->scenes[i]->sceneId, ids[i]);

    auto night = scene("night");
    ASSERT_TRUE(night);
    // nightEffect is a Value that can hold other types, so its type is tested before it is read as
    // a bool.
    EXPECT_TRUE(night->nightEffect.isBool() && night->nightEffect.asBool());
    EXPECT_EQ(night->minZoom, -1);
    EXPECT_EQ(night->cells->items.size(), 4u);
    std::shared_ptr<ContainerData> front;
    // The walk does not stop at a match, so with several containers of this name the last one
    // would be kept.
    eachContainer(*night, [&](const LayerData&, const std::shared_ptr<ContainerData>& c) {
        if (c->containerName == "nightStoreFront") front = c;
    });
    ASSERT_TRUE(front);
    EXPECT_EQ(front->layoutData->x.asText(), "0") << "no LayoutData in the file: the defaults";
    EXPECT_EQ(front->layoutData->pivotX.asText(), "left");
    EXPECT_EQ(front->layoutData->pivotY.asText(), "top");

    auto cabin = scene("cabinArea1");
    auto cell0 = cabin->cells->items[0].recordAs<CellData>();
    EXPECT_EQ(cell0->phiIndex, 0);
    auto column = cell0->columns->items[0].recordAs<ColumnData>();
    EXPECT_EQ(column->width, 2220);
    auto floor = column->layers->items[0].recordAs<LayerData>();
    EXPECT_TRUE(floor->isFloor);
    EXPECT_TRUE(floor->dropShadow) << "default kept where the file gives none";
    EXPECT_EQ(floor->animIn, "FlipUpCC");

    std::shared_ptr<WaypointData> waypoint;
    std::shared_ptr<DropContainerData> rack;
    eachContainer(*cabin, [&](const LayerData&, const std::shared_ptr<ContainerData>& c) {
        // The tree holds containers of several classes behind the base pointer, and the cast picks
        // the waypoints by their real type.
        if (auto w = std::dynamic_pointer_cast<WaypointData>(c)) waypoint = w;
        if (auto d = std::dynamic_pointer_cast<DropContainerData>(c);
            d && c->containerName == "returnRackCabin1")
            rack = d;
    });
    ASSERT_TRUE(waypoint && waypoint->teleportData);
    EXPECT_EQ(waypoint->teleportData->sceneId, "level1");
    // The model class need not follow the record class: a WaypointData is modelled as
    // BaseContainer, a DropContainerData as DropContainer.
    EXPECT_EQ(waypoint->modelClass(), "BaseContainer");
    ASSERT_TRUE(rack);
    EXPECT_EQ(rack->containerId, 15);
    EXPECT_EQ(rack->modelClass(), "DropContainer");
    EXPECT_EQ(rack->minGarment, 0);
    auto zs = rack->charPositionData->charZs();
    ASSERT_EQ(zs->items.size(), 1u);
    // Kept as text, because reading it as a number would lose the plus sign.
    EXPECT_EQ(zs->items[0].asText(), "+1");

    // uiparams parsed; every level has a store entrance.
    auto level1 = scene("level1");
    // The flags are needed because the checks inside the callback run for matching containers;
    // without a match they would pass unseen.
    bool sawSign = false, sawEntrance = false;
    eachContainer(*level1, [&](const LayerData& layer, const std::shared_ptr<ContainerData>& c) {
        if (c->containerName == "cabinSign") {
            sawSign = true;
            EXPECT_EQ(c->uiparams["target"].asText(), "cabinArea1");
        }
        if (layer.isEntrance && c->containerType == "storeEntry") sawEntrance = true;
    });
    EXPECT_TRUE(sawSign);
    EXPECT_TRUE(sawEntrance);
}

TEST_F(Content, ProcedureStepsJoinTheirActions) {
    // The procedure game's query: steps joined with actions on the property
    // names actionId and actionID, kept for one procedure, sorted by action id.
    auto steps = DataBase::table("ProcSteps");
    auto actions = DataBase::table("ProcActions");
    // The two property names differ in the case of their last letter, so each side has to be given
    // its own spelling.
    auto joined = steps->join(*actions, "actionId", "actionID", [](const Value& s, const Value& a) {
        return Value::object({{"id", propertyOf(a, "actionID")},
                              {"desc", propertyOf(a, "actionDesc")},
                              {"procedureId", propertyOf(s, "procedureId")}});
    });
    // Ten steps share seven actions: procedure 1 uses four and procedure 2 six, with actions 1, 2
    // and 3 in both. Equal sizes mean that no step lost its action or matched two.
    EXPECT_EQ(joined->size(), steps->size()) << "every step has its action";
    for (const auto& [procedure, expected] :
         {std::pair{1, std::vector<double>{1, 2, 3, 4}}, std::pair{2, std::vector<double>{1, 2, 3, 5, 6, 7}}}) {
        // The binding is copied into p because a lambda could not capture a structured binding by
        // name before C++20.
        auto mine = joined->where([p = procedure](const Value& r, int) { return r["procedureId"].asNumber() == p; })
                        ->orderBy("id");
        std::vector<double> ids;
        for (Value r : *mine) {
            ids.push_back(r["id"].asNumber());
            EXPECT_FALSE(r["desc"].asText().empty());
        }
        EXPECT_EQ(ids, expected) << "procedure " << procedure;
        EXPECT_TRUE(row<ProcedureData>("Procedures", Value::object({{"procedureId", procedure}})));
    }
}
