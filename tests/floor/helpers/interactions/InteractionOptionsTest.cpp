// The options a step offers and how a chosen one is decided: garment
// queries, garments handed to options, placeholders, copies and criteria.

#include <set>

#include "data/db/engine/DBTableScheme.hpp"
#include "floor/InteractionFixture.hpp"

namespace korvelo::floor::testing {
namespace {

// Checks how a step's options are built and judged, working either directly on the query and
// criteria functions or through a full run. The direct tests pass a query or an option's criteria
// in and compare the rows that come back. The others give a customer an interaction, set its row
// to the wanted step, run it and read the option copies out of the last showOptions event. The
// garment tests first add their own step and options to the tables, and script the random draws
// before the run, because both are consumed while the options are being offered.
class InteractionOptionsTest : public InteractionTest {
protected:
    /// Adds step 9000 with one option per garment query.
    void optionsWithQueries(const std::vector<rt::Value>& queries) {
        auto s = std::make_shared<db::InteractionStepData>();
        s->stepId = 9000;
        s->stepParameters = rt::parseJson(R"({"type":"MultipleChoice","optionsInterface":["garment"]})");
        db::DataBase::table("InteractionSteps")->push(rt::Value(s));
        // Ids follow the order of the queries, so the third query belongs to option 90003. The
        // tests rely on this to tell which option received which garment.
        int id = 90001;
        for (const auto& q : queries) {
            auto o = std::make_shared<db::StepOptionData>();
            o->optionId = id++;
            o->stepId = 9000;
            o->text = "option";
            o->parameters = q;
            db::DataBase::table("StepOptions")->push(rt::Value(o));
        }
    }
    /// The garment ids the offered copies carry, by option id.
    std::map<int, double> offeredGarments() {
        // Keyed by option id and not by position, because the options are shuffled before they are
        // offered.
        std::map<int, double> out;
        for (const auto& o : last("showOptions").data["stepOptions"].asList()->items) {
            auto opt = o.recordAs<db::StepOptionData>();
            auto g = opt->lastResults.recordAs<db::GarmentData>();
            // An option without a garment gives -1. An option that was not offered at all has no
            // entry and would read as 0 through the map's operator[], so the two cases stay apart.
            out[opt->optionId] = g ? g->garmentId : -1;
        }
        return out;
    }
};

// The operand stands on the left of the comparison: ">=50" keeps rows where 50 >= price, so 30, 45
// and 50 pass and 60 does not. Several fields in one query must all hold. A text that is no number
// equals no price, and an unknown operator such as "~~" filters nothing out.
TEST_F(InteractionOptionsTest, GarmentQueriesReadOperandFirst) {
    struct Case {
        const char* query;
        std::vector<double> ids;
    };
    // Prices: 1 → 30, 2 → 45, 3 → 60, 4 → 75, 5 → 50, 12 → 90.
    const Case cases[] = {
        {R"({"price":">=50"})", {1, 2, 5}},
        {R"({"price":"<<50"})", {3, 4, 12}},
        {R"({"price":"<=50"})", {3, 4, 5, 12}},
        {R"({"price":">>50"})", {1, 2}},
        {R"({"garmentType":"==shirt","price":"<<50"})", {3, 4}},
        {R"({"garmentId":"==12"})", {12}},
        {R"({"garmentType":"!=shirt"})", {1, 5, 12}},
        {R"({"garmentName":"<<shirt_02"})", {1, 4, 12}},
        {R"({"color":">=1"})", {1, 4}},
        {R"({"price":"==abc"})", {}},
        {R"({"price":"!=abc"})", {1, 2, 3, 4, 5, 12}},
        {R"({"size":"==L"})", {}},
        {R"({"size":"!=L"})", {1, 2, 3, 4, 5, 12}},
        {R"({"price":"~~50"})", {1, 2, 3, 4, 5, 12}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.query);
        auto table = Interaction::getDatas("Garments", rt::parseJson(k.query));
        std::vector<double> ids;
        for (const auto& row : table->rows()->items) ids.push_back(row.recordAs<db::GarmentData>()->garmentId);
        // Compares order as well as content: matches come back in table order.
        EXPECT_EQ(ids, k.ids);
    }
}

TEST_F(InteractionOptionsTest, PlaceholdersAreFilledInAnyCaseOnCopiesOnly) {
    auto c = customer();
    auto i = give(c, 23);
    i->row()->stepId = 1000;
    present(i);
    run(c, i);
    std::map<int, std::string> texts;
    for (const auto& o : last("showOptions").data["stepOptions"].asList()->items)
        texts[o.recordAs<db::StepOptionData>()->optionId] = o.recordAs<db::StepOptionData>()->text;
    EXPECT_EQ(texts[10001], "Bu gömlek 57,83 TL, stokta 3 adet var.");
    EXPECT_EQ(texts[10002], "57 lira 83 kuruş.");
    // The table row must keep its placeholders. Were the text filled in there, the next customer
    // would be offered the first one's price.
    EXPECT_EQ(option(10001)->text, "Bu gömlek {CHARAI.PRICE} TL, stokta {charAI.itemcount} adet var.");
    EXPECT_EQ(last("showOptions").data["type"].asText(), "text");

    dismissAll();
    // The first run is still waiting for its answer, so it is cleared away before another
    // customer's interaction is run.
    dispatcher->muteInteraction(nullptr);
    auto other = customer();
    // Price and stock differ from the first customer's, so a text left over from that run could
    // not pass.
    other->priceValue = {41, 99};
    other->items = 2;
    auto j = give(other, 23);
    j->row()->stepId = 1000;
    present(j);
    run(other, j);
    for (const auto& o : last("showOptions").data["stepOptions"].asList()->items) {
        if (o.recordAs<db::StepOptionData>()->optionId == 10001) {
            EXPECT_EQ(o.recordAs<db::StepOptionData>()->text, "Bu gömlek 41,99 TL, stokta 2 adet var.");
        }
    }
}

TEST_F(InteractionOptionsTest, OptionsGetDifferentGarmentsWhileDrawsFindThem) {
    const auto shirts = rt::parseJson(R"({"garmentType":"==shirt"})");  // 2, 3, 4
    optionsWithQueries({shirts, shirts, shirts, rt::parseJson(R"({"garmentId":"==12"})"),
                        rt::parseJson(R"({"garmentId":"==12"})"), rt::parseJson(R"({"garmentId":"==99"})")});
    // Draws: option 1 → 2; option 2 → 2 (given), 3; option 3 → 2, 3, 4;
    // then the single-garment options, and the shuffle.
    rt::ScriptedRandom draws({0.0, 0.0, 0.5, 0.0, 0.5, 0.9, 0.0, 0.0, 0.0});
    auto c = customer();
    auto i = give(c, 23);
    i->row()->stepId = 9000;
    present(i);
    run(c, i);
    auto garments = offeredGarments();
    EXPECT_EQ(garments[90001], 2);
    EXPECT_EQ(garments[90002], 3);
    EXPECT_EQ(garments[90003], 4);
    EXPECT_EQ(garments[90004], 12) << "a query of one garment gives it to every option";
    EXPECT_EQ(garments[90005], 12);
    EXPECT_EQ(garments[90006], -1) << "no match: offered without a garment";
    EXPECT_EQ(last("showOptions").data["stepOptions"].asList()->items.size(), 6u);
}

TEST_F(InteractionOptionsTest, EveryDrawGivenKeepsTheLastOne) {
    const auto shirts = rt::parseJson(R"({"garmentType":"==shirt","price":"<<50"})");  // 3, 4
    optionsWithQueries({shirts, shirts, shirts});
    rt::ScriptedRandom draws({0.0, /**/ 0.9, /**/ 0.0, 0.9, /**/ 0.0});
    auto c = customer();
    auto i = give(c, 23);
    i->row()->stepId = 9000;
    present(i);
    run(c, i);
    auto garments = offeredGarments();
    EXPECT_EQ(garments[90001], 3);
    EXPECT_EQ(garments[90002], 4);
    EXPECT_EQ(garments[90003], 4) << "two draws, both given: the last stands";
}

// Here the current value stands on the left, unlike in garment queries: smile 64.9 meets "< 65"
// and gets row 1, while exactly 65 meets ">= 65" and gets row 2. Rows are not exclusive, so their
// order matters when more than one holds.
TEST_F(InteractionOptionsTest, LastMatchingCriterionDecides) {
    auto c = customer();
    auto i = give(c, 23);
    struct Case {
        int optionId;
        double smile;
        int row;  // 0: none matches
    };
    const Case cases[] = {
        {10001, 65, 2},   // "< 65" fails, ">= 65" holds
        {10001, 64.9, 1},
        {23031, 50, 4},   // both "== 23" and "!= 19" hold: the later row
        {23032, 90, 0},   // "== 19" fails; ">" is no operand of the rows
        {23032, 5, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.optionId);
        model->setSmile(k.smile);
        // Criteria can be judged without running the interaction. The result is null when no row
        // matches, which the next line turns into 0.
        auto row = i->processCriterias(rt::Value(option(k.optionId)->optionCriterias()));
        EXPECT_EQ(row ? row->optionCriteriaId : 0, k.row);
    }
}

}  // namespace
}  // namespace korvelo::floor::testing
