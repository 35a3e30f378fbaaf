// Runtime smoke program: a letterboxed scene with an atlas image, a rotated
// sub-texture, a clipped container and an overlay panel, covered by the
// preloader (its own pack, preloader.xml) until its simulated loading is done.
//
//   korvelo_smoke [--size WxH]    opens a window
//   korvelo_smoke --offscreen OUT.png [--size WxH] [--progress P]
//                                 renders one frame offscreen and saves it
//                                 (with P the preloader shows P percent)
//   korvelo_smoke --sheet OUT.png [--pack FILE] [--scale S] [SYMBOL...]
//                                 draws every labelled frame of the symbols
//                                 of a pack (library.xml unless FILE, a file
//                                 of the content folder, is named; every
//                                 symbol when none is named; S times their
//                                 size, to check them scaled up)
//
// A run starts by saying what runs: the window or the offscreen frame, the
// gateway and who is signed in.

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Args.hpp"
#include "app/LayoutPass.hpp"
#include "app/McPreloader.hpp"
#include "online/RunSummary.hpp"
#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/clips/ClipLibrary.hpp"
#include "runtime/clips/MovieClip.hpp"
#include "runtime/text/TextField.hpp"
#include "runtime/display/Shapes.hpp"
#include "runtime/io/Files.hpp"
#include "runtime/platform/Application.hpp"

using namespace rt;

namespace {

// Paints a small atlas in memory: a t-shirt, a folded stack and a tag,
// the tag stored rotated.
std::shared_ptr<TextureAtlas> makeAtlas() {
    PixelMap pm(256, 128, 0);
    auto disc = [&](double cx, double cy, double r, std::uint32_t c) {
        for (int y = int(cy - r); y <= int(cy + r); ++y)
            for (int x = int(cx - r); x <= int(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) pm.setPixel32(x, y, c);
    };
    // T-shirt in a 96×96 cell at (0, 0): body, sleeves, collar.
    pm.fillRect(24, 20, 48, 70, 0xFF1F7A8C);
    pm.fillRect(26, 22, 44, 66, 0xFF2A9BB0);
    pm.fillRect(4, 20, 22, 26, 0xFF1F7A8C);
    pm.fillRect(70, 20, 22, 26, 0xFF1F7A8C);
    disc(48, 20, 10, 0x00000000);
    // Folded stack at (96, 0): three coral layers.
    for (int i = 0; i < 3; ++i) {
        pm.fillRect(100, 20 + i * 24, 88, 20, 0xFFCC5947);
        pm.fillRect(102, 22 + i * 24, 84, 16, 0xFFFF6F59);
    }
    // Price tag stored rotated: 32 wide × 64 tall in the atlas at (200, 0).
    pm.fillRect(200, 0, 32, 64, 0xFFFFC857);
    pm.fillRect(204, 4, 24, 8, 0xFF2B2D42);
    disc(216, 54, 4, 0x00000000);
    auto tex = Texture::fromSource(TextureSource::fromPixels(std::move(pm)));
    return std::make_shared<TextureAtlas>(tex, R"(<TextureAtlas imagePath="smoke.png">
      <SubTexture name="tshirt" x="0" y="0" width="96" height="96"/>
      <SubTexture name="stack" x="96" y="0" width="96" height="96"/>
      <SubTexture name="tag" x="200" y="0" width="32" height="64" rotated="true"/>
    </TextureAtlas>)");
}

std::shared_ptr<DisplayObjectContainer> buildScene(const TextureAtlas& atlas) {
    auto root = make<DisplayObjectContainer>();
    // Floor and wall of the 960×540 design space.
    auto wall = make<Quad>(960, 300, 0xF7F1E8);
    root->addChild(wall);
    auto floor = make<Quad>(960, 240, 0xD9B98B);
    floor->setY(300);
    root->addChild(floor);
    for (int i = 0; i < 12; ++i) {
        auto plank = make<Quad>(4, 240, 0xC9A474);
        plank->setPosition(40 + i * 80, 300);
        root->addChild(plank);
    }
    // A shelf with folded stacks, and shirts on a rail.
    auto shelf = make<Quad>(420, 16, 0x8C6A43);
    shelf->setPosition(60, 250);
    root->addChild(shelf);
    for (int i = 0; i < 4; ++i) {
        auto s = make<Image>(atlas.getTexture("stack"));
        s->setPosition(70 + i * 100, 154);
        root->addChild(s);
    }
    auto rail = make<Quad>(360, 6, 0x6B6F80);
    rail->setPosition(540, 90);
    root->addChild(rail);
    for (int i = 0; i < 3; ++i) {
        auto t = make<Image>(atlas.getTexture("tshirt"));
        t->setPosition(560 + i * 110, 96);
        t->setScale(1.1);
        root->addChild(t);
    }
    // The rotated sub-texture, shown upright and tilted.
    auto tag = make<Image>(atlas.getTexture("tag"));
    tag->setPosition(640, 330);
    tag->setPivotX(32);
    tag->setPivotY(16);
    tag->setRotation(-0.35);
    tag->setScale(2);
    root->addChild(tag);
    // A clipped container: a window onto a larger pattern.
    auto clip = make<DisplayObjectContainer>();
    clip->setPosition(120, 360);
    clip->setClipRect(Rectangle{0, 0, 300, 140});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            auto q = make<Quad>(40, 40, (x + y) % 2 ? 0xFFC857 : 0xFF6F59);
            q->setPosition(x * 40 - 20, y * 40 - 20);
            clip->addChild(q);
        }
    root->addChild(clip);
    return root;
}

// A review sheet: every labelled frame (or frame 1) of each symbol, captioned.
int drawSheet(const ClipLibrary& lib, const std::vector<std::string>& symbols, const std::string& out, double scale) {
    Application::Options opt;
    opt.offscreen = true;
    opt.width = 1200;
    opt.height = 120;
    struct Cell {
        std::shared_ptr<MovieClip> clip;
        std::string caption;
    };
    std::vector<std::vector<Cell>> rows;
    for (const auto& name : symbols) {
        std::vector<Cell> row;
        auto probe = lib.create(name);
        auto labels = probe->currentLabels();
        if (labels.empty()) labels.push_back({"", 1});
        for (const auto& l : labels) {
            auto c = lib.create(name);
            c->gotoAndStop(l.frame);
            row.push_back({c, l.name.empty() ? name : l.name});
        }
        rows.push_back(std::move(row));
    }
    double y = 16, maxW = 0;
    std::vector<double> rowY, rowH;
    for (auto& row : rows) {
        double h = 0, x = 16;
        for (auto& c : row) {
            auto b = c.clip->getBounds(c.clip.get());
            h = std::max(h, b.height);
            x += std::max(b.width, 120.0) + 24;
        }
        maxW = std::max(maxW, x);
        rowY.push_back(y);
        rowH.push_back(h);
        y += h + 48;
    }
    opt.width = static_cast<int>(std::min(maxW * scale, 4096.0));
    opt.height = static_cast<int>(std::min(y * scale, 4096.0));
    opt.clearColor = 0xFFEDEFF3;
    auto app = Application::create(opt);
    auto sheet = make<Sprite>();
    sheet->setScale(scale);
    app->stage()->overlay()->addChild(sheet);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double x = 16;
        for (auto& c : rows[r]) {
            auto b = c.clip->getBounds(c.clip.get());
            c.clip->setPosition(x - b.x, rowY[r] - b.y);
            sheet->addChild(c.clip);
            auto cap = make<TextField>(std::max(b.width, 120.0), 20);
            cap->setDefaultTextFormat({.size = 12, .color = 0x2B2D42});
            cap->setText(c.caption);
            cap->setPosition(x, rowY[r] + rowH[r] + 6);
            sheet->addChild(cap);
            x += std::max(b.width, 120.0) + 24;
        }
    }
    bool ok = app->saveFrame(out);
    std::printf("%s %s\n", ok ? "saved" : "could not save", out.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Application::Options opt;
    opt.title = "Korvelo";
    std::string out, size, sheet, sheetPack = "library.xml";
    std::vector<std::string> sheetSymbols;
    double progress = -1, sheetScale = 1;
    cli::Args args("korvelo_smoke",
                   "[--size WxH]\n"
                   "       korvelo_smoke --offscreen OUT.png [--size WxH] [--progress P]\n"
                   "       korvelo_smoke --sheet OUT.png [--pack FILE] [--scale S] [SYMBOL...]");
    args.option("--offscreen", out).option("--size", size).option("--progress", progress);
    args.option("--sheet", sheet).option("--pack", sheetPack).option("--scale", sheetScale).rest(sheetSymbols);
    if (auto status = args.parse(argc, argv)) return *status;
    opt.offscreen = !out.empty();
    if (!size.empty()) {
        char x = 0, rest = 0;
        if (std::sscanf(size.c_str(), "%d%c%d%c", &opt.width, &x, &opt.height, &rest) != 3 || x != 'x' ||
            opt.width <= 0 || opt.height <= 0)
            return args.fail("--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not '" + size + "'");
    }
    if (progress > 100) return args.fail("--progress takes a percentage up to 100");
    if (sheetScale <= 0) return args.fail("--scale takes a factor above 0");
    if (sheet.empty() && !sheetSymbols.empty()) return args.fail("symbols are drawn with --sheet OUT.png");
    if (!sheet.empty()) {
        try {
            auto clips = ClipLibrary::load(io::resolve(sheetPack));
            return drawSheet(*clips, sheetSymbols.empty() ? clips->symbolNames() : sheetSymbols, sheet, sheetScale);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "korvelo: %s\n", e.what());
            return 1;
        }
    }
    std::shared_ptr<ClipLibrary> preloaderPack;
    try {
        preloaderPack = ClipLibrary::load(io::resolve(korvelo::app::McPreloader::PACK));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo: %s\n", e.what());
        return 1;
    }
    opt.clearColor = 0xFF2B2D42;
    std::unique_ptr<Application> app;
    try {
        app = Application::create(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo: %s\n", e.what());
        return 1;
    }
    std::printf("korvelo: %s\nkorvelo: %s\n", app->describe().c_str(), korvelo::online::runSummary().c_str());
    std::fflush(stdout);
    auto atlas = makeAtlas();
    auto scene = buildScene(*atlas);
    app->stage()->scene()->addChild(scene);

    // Overlay: a card in window pixels, above the scene.
    auto card = make<Sprite>();
    card->graphics().beginFill(0x000000, 0.18);
    card->graphics().drawRoundRect(4, 6, 260, 70, 24);
    card->graphics().beginFill(0xFFFFFF);
    card->graphics().drawRoundRect(0, 0, 260, 70, 24);
    card->graphics().beginFill(0x1F7A8C);
    card->graphics().drawRoundRect(0, 0, 260, 22, 24);
    card->graphics().drawRect(0, 11, 260, 11);
    card->graphics().beginFill(0xFF6F59);
    card->graphics().drawRoundRect(150, 34, 96, 26, 26);
    card->setPosition(16, 16);
    app->stage()->overlay()->addChild(card);

    // The preloader covers the window (cropping what overflows) until the
    // simulated loading ends; the scene fits inside it.
    auto pre = korvelo::app::McPreloader::create(*preloaderPack);
    app->stage()->overlay()->addChild(pre);
    auto place = [&] {
        korvelo::app::layoutPass(app->stage()->stageWidth(), app->stage()->stageHeight(), {},
                                 pre->parent() ? pre.get() : nullptr, scene.get());
    };
    place();
    app->stage()->addEventListener("resize", [&](Event&) { place(); });

    if (opt.offscreen) {
        if (progress >= 0) {
            for (int i = 0; i < 3; ++i) FrameLoop::instance().step();
            pre->showPercent(progress);
        } else {
            pre->removeFromParent();
        }
        bool ok = app->saveFrame(out);
        std::printf("%s %s\n", ok ? "saved" : "could not save", out.c_str());
        return ok ? 0 : 1;
    }
    // Simulated loading: three seconds from 0 to 100 percent.
    double start = now();
    ScopedHook loading(FramePhase::Timers, [&](double nowMs, double) {
        if (!pre->parent()) return;
        double p = std::min(100.0, (nowMs - start) / 30.0);
        pre->showPercent(p);
        if (p >= 100 && pre->currentFrame() == 4) pre->removeFromParent();
    });
    FrameLoop::instance().run(60);
    return 0;
}
