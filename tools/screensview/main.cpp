// Review renders of the screens' pop-ups: each opened through the modal
// manager, as the level flow opens it, over a store backdrop with a customer
// in close-up, on the manual clock.
//
//   korvelo_screensview OUT_DIR [--size WxH] [--only PART]
//
// Writes one PNG per moment (the pause menu sliding in, open, muted with a
// button held; the speech bubble sliding, with a picture, with text alone;
// the badge growing, open, at its end and shrinking; every avatar; the
// manager's pop-ups beside the manager's figure, filled from the game's own
// rows: level 1's mission brief on both pages, a passed summary with a task
// and a failed one without, a heartbeat message and both task briefs; the
// menu's pop-ups with the data of a local gateway, and the menu scene with
// each of them opened through its button, see MenuShots.hpp) and sheet.png
// with all of them.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controllers/ModalController.hpp"
#include "app/helpers/GameModel.hpp"
#include "app/helpers/LevelSummary.hpp"
#include "app/helpers/TaskBriefs.hpp"
#include "app/utils/AppParams.hpp"
#include "app/utils/GameParams.hpp"
#include "media/game/resource/CharResource.hpp"
#include "MenuShots.hpp"
#include "review/Review.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/skeleton/SkeletonFactory.hpp"
#include "data/db/datas/GameRecords.hpp"
#include "data/db/datas/StockRecords.hpp"
#include "data/db/tables/DataBase.hpp"
#include "screens/views/gui/modals/AchievementsModal.hpp"
#include "screens/views/gui/modals/ModalDialogue.hpp"
#include "screens/views/gui/modals/ModalEOL.hpp"
#include "screens/views/gui/modals/ModalGameMenu.hpp"
#include "screens/views/gui/modals/ModalLabeling.hpp"
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"
#include "screens/views/gui/modals/ModalMissionBrief.hpp"
#include "screens/views/gui/modals/ModalTransfer.hpp"

using namespace korvelo;
using korvelo::app::ModalController;
using korvelo::screens::AchievementsModal;
using korvelo::screens::BaseModal;
using korvelo::screens::ModalDialogue;
using korvelo::screens::ModalEOL;
using korvelo::screens::ModalGameMenu;
using korvelo::screens::ModalLabeling;
using korvelo::screens::ModalManagerDialogue;
using korvelo::screens::ModalMissionBrief;
using korvelo::screens::ModalTransfer;

namespace {

constexpr double kFrameMs = 1000.0 / 60;

class Viewer : public korvelo::screensview::ShotHost {
public:
    Viewer(int w, int h, std::filesystem::path out)
        : session_({.width = w, .height = h, .clearColor = 0xFFF4EEE4}), out_(std::move(out)), sheet_(3, 0.34) {}

    /// The design space's scale and offset on this stage (letterboxed).
    [[nodiscard]] double fit() const {
        return std::min(session_.stage()->stageWidth() / 960.0, session_.stage()->stageHeight() / 540.0);
    }

    void backdrop() {
        auto room = rt::make<rt::Sprite>();
        const double s = fit();
        room->setScale(s);
        room->setPosition((session_.stage()->stageWidth() - 960 * s) / 2, (session_.stage()->stageHeight() - 540 * s) / 2);
        auto& assets = session_.assets();
        auto put = [&](const char* name, double x, double y, double scale = 1) {
            auto tex = assets.getTexture(name);
            if (!tex) return;
            auto img = rt::make<rt::Image>(tex);
            img->setPosition(x, y);
            img->setScale(scale);
            room->addChild(img);
        };
        put("wallStore", 0, 0, 960.0 / 1420);
        put("floorStore", 0, 370, 960.0 / 1420 * 1.0);
        auto floor = rt::make<rt::Quad>(960, 170, 0xD9B98B);
        floor->setY(378);
        room->addChild(floor);
        put("wallShelf", 40, 150, 0.8);
        put("wallRack", 300, 140, 0.8);
        put("centerRack", 80, 330, 0.9);
        put("displayTable", 380, 420, 0.9);
        session_.stage()->scene()->addChild(room);
        room_ = room;
        customer(*room);
    }

    /// A customer in close-up at the right, as the presenter shows one.
    void customer(rt::Sprite& room) {
        auto kinds = CharResource::startupKinds();
        if (kinds.empty() || kinds[0].records.empty()) return;
        const auto& front = *kinds[0].records[0];
        auto tex = rt::Texture::fromSource(rt::TextureSource::fromPixels(*front.textureData(), front.textureScale));
        if (!figures_.hasPack(front.name))
            figures_.addPack(front.name, front.skeletonData(), front.textureJSONData(), front.textureScale, tex);
        auto figure = figures_.buildArmatureDisplay(figures_.pack(front.name)->skeleton->armatures.front().name,
                                                    front.name);
        if (!figure) return;
        figure->armature()->play("idle");
        // In close-up the customer stands at the right, seen from the waist up.
        const auto b = figure->getBounds(figure.get());
        const double s = 620 / b.height;
        figure->setScale(s);
        figure->setPosition(960 - 175 - (b.x + b.width / 2) * s, 150 - b.y * s);
        room.addChild(figure);
        customer_ = figure;
    }

    /// The store manager at the right edge, as the manager's pop-ups show
    /// her (null visual: nobody); the customer steps aside meanwhile.
    void manager(const char* visual) {
        if (manager_) manager_->removeFromParent(true);
        manager_.reset();
        if (customer_) customer_->setVisible(!visual);
        if (!visual) return;
        auto tex = session_.assets().getTexture(std::string("female_manager_") + visual);
        if (!tex) return;
        auto img = rt::make<rt::Image>(tex);
        // Where the store scene stands her: centred 160 px from the right,
        // the line 160 px above her picture's bottom 100 px below the frame.
        img->setPosition(800 - tex->width() / 2, 540 + 100 + 160 - tex->height());
        room_->addChild(img);
        manager_ = img;
    }

    void run(double seconds) { session_.advance(static_cast<int>(seconds * 1000 / kFrameMs + 0.5), kFrameMs); }

    review::Session& session() override { return session_; }
    /// The menu's pop-ups, with a local gateway's data.
    void menuPopUps() { korvelo::screensview::shootMenuPopUps(*this); }
    /// The menu scene with its pop-ups, as the player meets them.
    void menuScene() { korvelo::screensview::shootMenuScene(*this); }
    void showBackdrop(bool shown) override {
        if (room_) room_->setVisible(shown);
    }
    void newRow() override { sheet_.newRow(); }

    void shoot(const std::string& name, const std::string& caption) override {
        auto frame = session_.frame();
        frame.savePng((out_ / (name + ".png")).string());
        sheet_.add(std::move(frame), caption);
        std::printf("%s\n", (out_ / (name + ".png")).string().c_str());
    }

    template <class T>
    std::shared_ptr<T> open(const char* group, bool modal, double alpha, int kill = ModalController::KILL_GROUP) {
        return std::dynamic_pointer_cast<T>(ModalController::createModal(
            session_.stage(), BaseModal::classOf<T>(session_.clips()), group, modal, kill, "", alpha));
    }

    /// The stage point of a pop-up's child clip centre.
    rt::Point centreOf(const rt::DisplayObject& popUp, const std::string& path) {
        auto* clip = dynamic_cast<const rt::MovieClip*>(&popUp);
        auto c = clip ? clip->child(path) : nullptr;
        if (!c) return {};
        auto b = c->getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    void pauseMenu() {
        auto menu = open<ModalGameMenu>(app::AppParams::MODAL_MENU, true, 0.5);
        menu->setX(0);
        run(0.12);
        shoot("menu-sliding", "pause menu sliding in (0.12 s)");
        run(0.4);
        auto over = centreOf(*menu, "mcBtnMute");
        session_.stage()->pointerMove(0, over.x, over.y);
        run(0.05);
        shoot("menu-open", "pause menu open, pointer over SES");
        ModalController::killAll();

        app::GameParams::setMute(true);
        menu = open<ModalGameMenu>(app::AppParams::MODAL_MENU, true, 0.5);
        menu->setX(0);
        run(0.5);
        auto held = centreOf(*menu, "mcBtnRestart");
        session_.stage()->pointerMove(0, held.x, held.y);
        session_.stage()->pointerDown(0, held.x, held.y);
        run(0.05);
        shoot("menu-muted", "opened while muted, YENİDEN BAŞLA held");
        session_.stage()->pointerMove(0, 5, 5);
        session_.stage()->pointerUp(0, 5, 5);
        app::GameParams::setMute(false);
        ModalController::killAll();
        sheet_.newRow();
    }

    void bubble() {
        auto b = open<ModalDialogue>(app::AppParams::MODAL_DIALOGUE, false, 0, ModalController::KILL_NONE);
        b->setX(100 * fit());
        b->setMessage("Merhaba, bu tişörtün bir beden büyüğü var mı? Kabinde denemek istiyorum.");
        b->setGarmentId(12);
        run(0.15);
        shoot("bubble-sliding", "speech bubble sliding in");
        run(1);
        shoot("bubble-picture", "speech bubble with a garment");
        b->setGarmentId(0);
        b->setMessage("Kabinler nerede acaba? Bir de ödemeyi kartla yapabiliyor muyum, nakit param kalmadı da.");
        run(0.05);
        shoot("bubble-text", "speech bubble, text alone");
        ModalController::killAll();
        sheet_.newRow();
    }

    void badge() {
        auto stage = session_.stage();
        auto open1 = [&](const std::string& code) {
            auto badge = open<AchievementsModal>(app::AppParams::MODAL_ACHIEVEMENT, true, 0.5);
            badge->setPosition(stage->stageWidth() / 2.0, stage->stageHeight() / 2.0);
            badge->setAchievementId(code);
            return badge;
        };
        auto badge = open1("lev-1-complete");
        run(0.2);
        shoot("badge-growing", "badge growing (0.2 s)");
        run(1.3);
        shoot("badge-open", "badge at 1.5 s");
        run(4.1);
        shoot("badge-end", "badge at its last frames");
        run(0.5);
        shoot("badge-shrinking", "badge shrinking");
        run(1);
        ModalController::killAll();
        badge = open1("wlcm-3sec");
        run(2.5);
        shoot("badge-welcome", "badge of a quick welcome");
        ModalController::killAll();
        sheet_.newRow();
    }

    /// Every avatar at the badge's rested look, side by side.
    void avatars() {
        auto stage = session_.stage();
        auto board = rt::make<rt::Sprite>();
        stage->overlay()->addChild(board);
        auto backing = rt::make<rt::Quad>(stage->stageWidth(), stage->stageHeight(), 0x1F7A8C);
        board->addChild(backing);
        auto lib = session_.clips();
        auto avatar = lib->create("McAchievementAvatar");
        const auto labels = avatar->currentLabels();
        const int columns = 7;
        const double cellW = stage->stageWidth() / static_cast<double>(columns);
        const double cellH = stage->stageHeight() / 4.0;
        int i = 0;
        std::vector<std::string> codes{""};
        for (const auto& l : labels) codes.push_back(l.name);
        for (const auto& code : codes) {
            auto badge = lib->createAs<AchievementsModal>(AchievementsModal::SYMBOL);
            board->addChild(badge);
            badge->setAchievementId(code);
            badge->gotoAndStop(AchievementsModal::LAST_FRAME - 1);
            badge->setScale(cellH / 330);
            badge->setPosition(cellW * (i % columns + 0.5), cellH * (i / columns + 0.52));
            ++i;
        }
        run(0.05);
        shoot("avatars", "every avatar (frame 1, then one per code)");
        board->removeFromParent(true);
    }

    /// Level 1's brief: page 1, page 2 counting, page 2 ready.
    void missionBrief() {
        sheet_.newRow();
        manager("inform1_right");
        auto brief = open<ModalMissionBrief>(app::AppParams::MODAL_WARNING, true, 0);
        brief->setData(rt::Value(levelRow("level1")));
        run(0.15);
        shoot("brief-sliding", "mission brief sliding in");
        run(0.5);
        shoot("brief-page1", "level 1's brief, page 1: targets, no stored result");
        tapOn(*brief, "mcPage1.mcBtnOk");
        run(2.2);
        shoot("brief-page2-counting", "page 2 counting (OK disabled)");
        run(4);
        shoot("brief-page2-ready", "page 2 ready: BAŞLA enabled");
        ModalController::killAll();

        // A level played before, from the server's level list: a stored result.
        auto played = std::make_shared<db::LevelData>(*levelRow("level2"));
        played->satisfaction = 0.825;
        played->cleanliness = 0.875;
        played->satisfactionStar = 3;
        played->cleanlinessStar = 4;
        played->score = 21480;
        show<ModalMissionBrief>(rt::Value(played), "brief-stored", "level 2's brief with a stored result and a task");
        sheet_.newRow();
    }

    /// Summaries made by the level's own rules from the model's measures.
    void summaries() {
        summary("level2", {.service = 86.5, .tidiness = 88.2, .score = 2310, .requests = 9, .requestSat = 748},
                "eol-passed", "level 2 passed, task done: a new record");
        summary("level1", {.service = 61.4, .tidiness = 81, .score = 840, .requests = 7, .requestSat = 388},
                "eol-failed", "level 1 failed, no task: next level locked");
        app::GameModel::instance()->reset();
        sheet_.newRow();
    }

    /// A heartbeat message and both task briefs, as the level flow fills them.
    void managerPopUps() {
        auto row = db::DataBase::table("ManagerWarnings")
                       ->findBy(rt::Value::object({{"name", "satisfactionWarning"}}))
                       .recordAs<db::ManagerWarningData>();
        manager(row ? row->visual.c_str() : "warning_right");
        show<ModalManagerDialogue>(rt::Value(row), "manager-message", "heartbeat warning: service level falling");

        auto level2 = levelRow("level2");
        auto labeling = std::make_shared<app::LabelingTaskBrief>();
        labeling->garmentData = garmentRow(17);
        labeling->count = level2->stcount;
        labeling->energy = level2->steng;
        labeling->satisfaction = level2->stsat;
        manager("inform1_right");
        show<ModalLabeling>(rt::Value(labeling), "brief-labeling", "level 2's relabeling brief");

        auto level3 = levelRow("level3");
        auto from = garmentRow(29), to = garmentRow(27);
        auto transfer = std::make_shared<app::TransferTaskBrief>();
        transfer->garmentIdFrom = static_cast<std::int32_t>(from->garmentId);
        transfer->garmentIdTo = static_cast<std::int32_t>(to->garmentId);
        transfer->garmentType = from->garmentType;
        transfer->count = level3->stcount;
        transfer->energy = level3->steng;
        transfer->satisfaction = level3->stsat;
        show<ModalTransfer>(rt::Value(transfer), "brief-transfer", "level 3's transfer brief");
        manager(nullptr);
        sheet_.newRow();
    }

    bool saveSheet() { return sheet_.save((out_ / "sheet.png").string(), "Pop-ups of the screens at 1920 x 1080"); }

private:
    /// What a played level leaves in the model, in percent of 100 and of
    /// 100 per request.
    struct Played {
        double service, tidiness, score, requests, requestSat;
    };

    /// The summary of `levelName` after `played`, beside the manager, as the
    /// level's end shows it (nothing stored before: a passed level beats it).
    void summary(const std::string& levelName, const Played& played, const std::string& name,
                 const std::string& caption) {
        auto& model = *app::GameModel::instance();
        auto level = levelRow(levelName);
        model.reset();
        model.setCumulativeSatisfaction(100);
        model.setSatisfaction(played.service);
        model.setCumulativeCleanliness(100);
        model.setCleanliness(played.tidiness);
        model.setScore(played.score);
        model.setInteractionCount(played.requests);
        model.setInteractionCumulativeSat(played.requests * 100);
        model.setInteractionSat(played.requestSat);
        model.setStCount(0);
        auto sum = app::createGameData(model, *level);
        sum->nextGame = app::offersNextGame(app::nextLevelRow(level->name).get(), sum->success);
        sum->storedScore = level->score;
        manager(sum->success ? "approve_right" : "warning_right");
        show<ModalEOL>(rt::Value(sum), name, caption);
    }

    /// Opens a manager's pop-up with its data, as the presenter does, and
    /// shoots it open.
    template <class T>
    void show(rt::Value data, const std::string& name, const std::string& caption) {
        auto popUp = open<T>(app::AppParams::MODAL_WARNING, true, 0);
        popUp->setData(std::move(data));
        run(0.6);
        shoot(name, caption);
        ModalController::killAll();
    }

    static std::shared_ptr<db::LevelData> levelRow(const std::string& name) {
        for (const auto& row : db::DataBase::table("Levels")->rows()->items)
            if (auto l = row.recordAs<db::LevelData>(); l && l->name == name) return l;
        throw std::runtime_error("no level " + name);
    }
    static std::shared_ptr<db::GarmentData> garmentRow(int id) {
        auto g = db::DataBase::table("Garments")
                     ->findBy(rt::Value::object({{"garmentId", id}}))
                     .recordAs<db::GarmentData>();
        if (!g) throw std::runtime_error("no garment " + std::to_string(id));
        return g;
    }
    void tapOn(const rt::DisplayObject& popUp, const std::string& path) {
        auto p = centreOf(popUp, path);
        auto& stage = *session_.stage();
        stage.pointerMove(0, p.x, p.y);
        stage.pointerDown(0, p.x, p.y);
        stage.pointerUp(0, p.x, p.y);
        stage.pointerMove(0, 5, 5);
    }

    review::Session session_;
    std::filesystem::path out_;
    review::Sheet sheet_;
    rt::SkeletonFactory figures_;
    std::shared_ptr<rt::Sprite> room_;
    std::shared_ptr<rt::DisplayObject> customer_;
    std::shared_ptr<rt::DisplayObject> manager_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(stderr,
                     "usage: %s OUT_DIR [--size WxH] [--only menu|bubble|badge|avatars|brief|summary|manager|menus|menuscene]\n",
                     argv[0]);
        return 2;
    }
    std::filesystem::path out = argv[1];
    int w = 1920, h = 1080;
    std::string only;
    for (int i = 2; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[++i], "%dx%d", &w, &h);
        else if (!std::strcmp(argv[i], "--only")) only = argv[++i];
    }
    std::filesystem::create_directories(out);
    try {
        Viewer v(w, h, out);
        v.backdrop();
        const std::vector<std::pair<std::string, void (Viewer::*)()>> parts{
            {"menu", &Viewer::pauseMenu},       {"bubble", &Viewer::bubble},       {"badge", &Viewer::badge},
            {"avatars", &Viewer::avatars},      {"brief", &Viewer::missionBrief},  {"summary", &Viewer::summaries},
            {"manager", &Viewer::managerPopUps}, {"menus", &Viewer::menuPopUps},
            {"menuscene", &Viewer::menuScene}};
        for (const auto& [name, part] : parts)
            if (only.empty() || only == name) (v.*part)();
        if (!v.saveSheet()) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_screensview: %s\n", e.what());
        return 1;
    }
    return 0;
}
