// Renders the in-level HUD offscreen for review, over a store backdrop:
// both bars with every gauge at 1920 × 1080 and 1920 × 540, the smile gauge
// in both poses with its energy panel and warning, each answer layout with
// Turkish answers and garments from the content, the challenge question and
// each warning colour. Writes one PNG per frame and a contact sheet.
//
//   korvelo_hud_demo OUT_DIR

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "data/db/datas/InteractionRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "data/utils/CloneData.hpp"
#include "hud/views/gui/GaugesBottom.hpp"
#include "hud/views/gui/GaugesTop.hpp"
#include "review/Review.hpp"
#include "runtime/display/Shapes.hpp"

using namespace korvelo;
namespace fs = std::filesystem;

namespace {

// A corner of the store behind the bars, in the 960 × 540 design space.
std::shared_ptr<rt::Sprite> backdrop(review::Session& s) {
    auto root = std::make_shared<rt::Sprite>();
    auto picture = [&](const char* name, double x, double y, double scale) {
        // A texture the content does not have is skipped, so the backdrop still comes out, with
        // the plain colour showing where that picture would be.
        if (auto t = s.assets().getTexture(name)) {
            auto img = std::make_shared<rt::Image>(t);
            img->setPosition(x, y);
            img->setScale(scale);
            root->addChild(img);
        }
    };
    // The quad covers the whole 960 × 540 design space and goes in first, so that the pictures
    // added after it lie on top.
    root->addChild(std::make_shared<rt::Quad>(960, 540, 0xD9B38C));
    picture("wallStore", 0, 0, 960.0 / 1420 * 1.05);
    picture("floorStore", 0, 380, 960.0 / 1420 * 1.05);
    picture("wallRack", 60, 150, 0.9);
    picture("shelfTower", 640, 120, 0.9);
    picture("mannequin_05_MNQ_01", 470, 170, 0.95);
    return root;
}

// A step of the content with a challenge question and its answers.
struct Step {
    std::string question;
    OptionRecords options;
};

// Walks the steps in table order and takes the first one that has a challenge question, at least
// atLeast option rows and no unfilled placeholder. When none qualifies, the returned Step has an
// empty question and no options.
Step stepWithQuestion(std::size_t atLeast) {
    Step step;
    auto steps = db::DataBase::table("InteractionSteps");
    auto options = db::DataBase::table("StepOptions");
    for (const auto& row : *steps) {
        auto s = row.recordAs<db::InteractionStepData>();
        if (!s || s->challangeQuestion.empty()) continue;
        auto found = options->findAllBy(rt::Value::object({{"stepId", s->stepId}}));
        // With atLeast 3, a step that has only two options is passed over, and so is a lookup that
        // returns something other than a list.
        if (!found.isList() || found.asList()->items.size() < atLeast) continue;
        const auto& list = found.asList()->items;
        // Answers with values the interaction fills in ({charAI.price}) wait for it.
        bool plain = true;
        // One option with a brace rules out the whole step, because leaving out just that option
        // would show the question with an incomplete set of answers.
        for (const auto& o : list)
            if (auto r = o.recordAs<db::StepOptionData>(); r && r->text.find('{') != std::string::npos) plain = false;
        if (!plain) continue;
        step.question = s->challangeQuestion;
        // The size test above counted raw rows. A row that does not convert to StepOptionData is
        // dropped here, so the step can end up with fewer options than atLeast.
        for (const auto& o : list)
            if (auto copy = utils::cloneData(o).recordAs<db::StepOptionData>()) step.options.push_back(copy);
        break;
    }
    return step;
}

// The garment travels as its whole Garments row in lastResults. An id of 0 stands for an answer
// without a garment and leaves lastResults untouched.
std::shared_ptr<db::StepOptionData> garmentOption(const std::string& text, int garmentId) {
    auto o = std::make_shared<db::StepOptionData>();
    o->text = text;
    if (garmentId) o->lastResults = db::DataBase::table("Garments")->findBy(rt::Value::object({{"garmentId", garmentId}}));
    return o;
}

// One stage of a given size with the backdrop and both bars on it. Callers change gauges through
// top and bottom, let time pass with run and then take a frame; a new Demo per size keeps gauge
// states from carrying over.
class Demo {
public:
    Demo(int w, int h) : session_({.width = w, .height = h, .clearColor = 0xFF2B2D42}) {
        auto back = backdrop(session_);
        // The larger ratio makes the backdrop cover the stage and crops what sticks out. At 1920 ×
        // 540 the scale is max(2, 1) = 2, the backdrop is 1080 high and y becomes -270, which cuts
        // 270 pixels from the top and from the bottom.
        double s = std::max(w / 960.0, h / 540.0);
        back->setScale(s);
        back->setPosition((w - 960 * s) / 2, (h - 540 * s) / 2);
        session_.stage()->scene()->addChild(back);
        top = std::make_shared<GaugesTop>(session_.clips());
        bottom = std::make_shared<GaugesBottom>(session_.clips());
        session_.stage()->overlay()->addChild(top);
        session_.stage()->overlay()->addChild(bottom);
        top->invalidate();
        top->transitionIn()->play();
        bottom->transitionIn()->play();
        // Gives both transitions half a second of frames before the caller touches the gauges.
        run(0.5);
    }
    // Converts seconds to frames at 60 per second; adding 0.5 before the cut to int rounds to the
    // nearest frame, so 0.4 s gives 24 frames and 1.6 s gives 96.
    void run(double seconds) { session_.advance(static_cast<int>(seconds * 60 + 0.5)); }
    rt::PixelMap frame() { return session_.frame(); }

    // A level in full swing: every gauge fed, five garments carried.
    void fillLevel() {
        auto& t = *top;
        t.gaugeScoreXP()->setValue(64);
        t.gaugeScoreXP()->setStar(3);
        t.gaugeScoreXP()->setScore(1250);
        t.gaugeTaskLabel()->setGarment(14, "shirt");
        t.gaugeTaskLabel()->setCount(4);
        t.gaugeTaskTransfer()->setGarment(26, 30, "sweatshirt");
        t.gaugeTaskTransfer()->setCount(6);
        t.invalidate();
        // Both values are in milliseconds: 360000 of 480000 puts the time gauge at three quarters.
        t.gaugeTime()->setMaxValue(8 * 60 * 1000);
        t.gaugeTime()->setValue(6 * 60 * 1000);
        t.gaugeCustomer()->setTintDelta(0.3);
        t.gaugeCustomer()->setTriangle(0.7);
        t.gaugeCustomer()->setValue(82);
        t.gaugeCleanliness()->setTintDelta(0.3);
        t.gaugeCleanliness()->setTriangle(0.6);
        t.gaugeCleanliness()->setLine(0.48);
        t.gaugeCleanliness()->setValue(54);
        for (int i = 0; i < 3; ++i) t.gaugeInteraction()->addInteraction(std::make_shared<int>(i));
        auto& smile = *bottom->gaugeSmile();
        smile.setEnergy(62);
        smile.setSmilePercent(70);
        auto& q = *bottom->gaugeInventoryQue();
        // This card's handle is not kept, so it stays in the state addQue gives it, beside four
        // cards that are moved on below.
        q.addQue(3, "tshirt", 3, 3, 3);
        auto folding = q.addQue(16, "shirt", 3, 3, 3);
        auto folded = q.addQue(28, "sweatshirt", 3, 3, 3);
        auto placing = q.addQue(38, "pants", 3, 3, 3);
        auto ready = q.addQue(33, "sweatshirt", 3, 3, 3);
        run(0.5);
        // Setting the folded state directly skips the folding job. The placing card needs it
        // before place() is called further down.
        folded->setState(GaugeInventoryItem::STATE_FOLDED);
        placing->setState(GaugeInventoryItem::STATE_FOLDED);
        // The transfer starts 1.5 s ahead of the other two jobs. With jobs of 3 s it has run 3.1 s
        // by the end and is finished, while the fold and the placing have run 1.6 s.
        ready->transfering(31);
        run(1.5);
        folding->fold();
        placing->place();
        run(1.6);  // the transfer is done, the fold and the placing half way
    }

    // Declared before the bars, so it is built first, which lets the constructor take clips from
    // it, and is destroyed after the bars' pointers are released.
    review::Session session_;
    std::shared_ptr<GaugesTop> top;
    std::shared_ptr<GaugesBottom> bottom;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvelo_hud_demo OUT_DIR\n");
        return 2;
    }
    fs::path out = argv[1];
    fs::create_directories(out);
    review::Sheet sheet(2, 0.5);
    int failures = 0;
    // The PNG has to be written before the pixels are moved into the sheet. A failed write is only
    // counted, so the run goes on and the picture still reaches the sheet.
    auto save = [&](rt::PixelMap pm, const std::string& name, const std::string& caption) {
        if (!pm.savePng((out / (name + ".png")).string())) ++failures;
        sheet.add(std::move(pm), caption);
    };
    try {
        for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1920, 540}}) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            Demo d(w, h);
            d.fillLevel();
            d.top->gaugeTime()->showCountdown();
            d.top->gaugeTime()->setCountdown(47);
            auto& smile = *d.bottom->gaugeSmile();
            d.run(0.4);
            save(d.frame(), "level-" + size, size + ": every gauge, five garments carried");

            // A customer's question: the queue hides, the face rises, the answers swing in.
            Step step = stepWithQuestion(3);
            // The queue stays hidden through the answer and warning pictures and returns for the
            // energy warning.
            d.bottom->gaugeInventoryQue()->setVisible(false);
            smile.setState(GaugeSmile::STATE_UP);
            d.bottom->dialogueOptions()->show(step.options, "text");
            d.bottom->chalangeQuestion()->show(step.question);
            d.run(0.8);
            save(d.frame(), "question-" + size, size + ": a question and its answers, the smile raised");
            // Only the 1080 run goes on from here. The names below carry no size, so a second pass
            // would overwrite their files; the two runs together give 8 + 2 = 10 pictures.
            if (h == 540) continue;

            d.bottom->dialogueOptions()->hide();
            d.bottom->chalangeQuestion()->hide();
            // Lets the hiding run before the next layout is shown, so that the two do not mix in
            // one picture.
            d.run(0.5);
            d.bottom->dialogueOptions()->show({garmentOption("Bu gömlek size çok yakışır.", 17),
                                               garmentOption("Şu kapüşonlu daha sıcak tutar.", 29),
                                               garmentOption("Pantolonla kombinleyin.", 39), garmentOption("Hiçbiri", 0)},
                                              "textGarment");
            d.run(0.5);
            save(d.frame(), "options-textGarment", "answers with garments (the last without one)");
            d.bottom->dialogueOptions()->hide();
            d.run(0.5);
            d.bottom->dialogueOptions()->show({garmentOption("", 5), garmentOption("", 21), garmentOption("", 44)}, "garment");
            d.run(0.5);
            save(d.frame(), "options-garment", "garments to choose from");
            d.bottom->dialogueOptions()->hide();
            d.run(0.5);

            const char* warnings[] = {"Pantolon gibi tamamlayıcı bir ürün önermek daha iyi olurdu.",
                                      "Alarmı kontrol etmeden müşteriyi gönderme.",
                                      "Müşteriyi suçlar gibi konuşma; önce özür dile ve nazikçe yardım teklif et."};
            // Runs parallel to warnings, and the shared index is also the type given to show().
            // Type 1 pairs the second message with "caution" and writes warning-caution.png, so
            // both arrays must keep the same order.
            const char* kinds[] = {"tip", "caution", "mistake"};
            for (int type = 0; type < 3; ++type) {
                d.bottom->instantWaring()->show(warnings[type], type);
                d.run(0.5);
                save(d.frame(), std::string("warning-") + kinds[type], std::string("instant warning: ") + kinds[type]);
                d.bottom->instantWaring()->hide();
                d.run(0.5);
            }
            // Out of energy after the interaction: the warning opens in the energy panel.
            smile.setState(GaugeSmile::STATE_DOWN);
            d.bottom->gaugeInventoryQue()->setVisible(true);
            // Replaces the 62 set by fillLevel, so the panel is empty when the warning opens.
            smile.setEnergy(0);
            smile.showWarn("Hiç halim kalmadı!!!\nBirşeyler yemeliyim");
            d.run(2);
            save(d.frame(), "energy-warning", "out of energy: the snacks and the warning");
        }
    } catch (const std::exception& e) {
        // An exception ends the run without a contact sheet; pictures written before it stay in
        // the output folder.
        std::fprintf(stderr, "korvelo_hud_demo: %s\n", e.what());
        return 1;
    }
    if (!sheet.save((out / "hud-sheet.png").string(), "In-level HUD")) ++failures;
    std::printf("%s %s\n", failures ? "could not save all of" : "saved", out.c_str());
    // However many saves failed, the exit code is 1; 2 is kept for a missing argument.
    return failures ? 1 : 0;
}
