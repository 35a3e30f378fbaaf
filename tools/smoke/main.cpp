// Runtime smoke program: a letterboxed scene with an atlas image, a rotated
// sub-texture, a clipped container and an overlay panel.
//
//   korvelo_smoke                 opens a window
//   korvelo_smoke --offscreen OUT.png [--size WxH]
//                                 renders one frame offscreen and saves it

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/FrameLoop.hpp"
#include "runtime/Time.hpp"
#include "runtime/display/Shapes.hpp"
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

}  // namespace

int main(int argc, char** argv) {
    Application::Options opt;
    opt.title = "Korvelo";
    std::string out;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--offscreen") && i + 1 < argc) {
            opt.offscreen = true;
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            std::sscanf(argv[++i], "%dx%d", &opt.width, &opt.height);
        }
    }
    opt.clearColor = 0xFF2B2D42;
    std::unique_ptr<Application> app;
    try {
        app = Application::create(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo: %s\n", e.what());
        return 1;
    }
    auto atlas = makeAtlas();
    auto scene = buildScene(*atlas);
    app->stage()->scene()->addChild(scene);
    auto place = [&] {
        auto lb = letterbox(app->stage()->stageWidth(), app->stage()->stageHeight());
        scene->setScale(lb.scale);
        scene->setPosition(lb.offsetX, lb.offsetY);
    };
    place();
    app->stage()->addEventListener("resize", [&](Event&) { place(); });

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

    if (opt.offscreen) {
        bool ok = app->saveFrame(out);
        std::printf("%s %s\n", ok ? "saved" : "could not save", out.c_str());
        return ok ? 0 : 1;
    }
    FrameLoop::instance().run(60);
    return 0;
}
