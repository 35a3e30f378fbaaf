// Generates the texture atlases of the content folder: for every atlas of
// content/textures.txt, in its order, paints each named texture, packs
// them into one page and writes assets/<atlas>.png and assets/<atlas>.xml.
// Then the clip pack's own atlases and garment picture clips in clips/
// (see PackAtlases.hpp).
// Atlases holding a picture that a layout tests by alpha carry
// cache="true". The same content gives the same bytes.
//
//   korvelo_atlas [--content DIR] [--only ATLAS|clips] [--preview DIR] [--check]
//   korvelo_atlas [--content DIR] --scene LAYOUT COLUMN OUT.png
//
// --check writes nothing and fails when the committed atlases differ from
// what the generator makes.
//
// --preview also writes each page over the wall colour at twice its size,
// for looking at; --scene draws a rough picture of one column of a scene
// from the painted textures and exits (LAYOUT is a file of the content's
// layouts/ folder, by name or by path).

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <pugixml.hpp>

#include "Args.hpp"
#include "Art.hpp"
#include "Pack.hpp"
#include "PackAtlases.hpp"
#include "Preview.hpp"

namespace fs = std::filesystem;

namespace {

struct AtlasList {
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> names;
};

AtlasList readTextureList(const fs::path& file) {
    AtlasList list;
    std::ifstream in(file);
    std::string line, current;
    std::regex header(R"(^#\s*atlas\s+([A-Za-z0-9_]+)\s*:.*$)");
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, header)) {
            current = m[1];
            list.order.push_back(current);
            continue;
        }
        if (line.empty() || line[0] == '#' || current.empty()) continue;
        list.names[current].push_back(line);
    }
    return list;
}

std::map<std::string, atlas::GarmentLook> readStock(const fs::path& content) {
    std::map<std::string, atlas::GarmentLook> stock;
    pugi::xml_document doc;
    if (!doc.load_file((content / "datas" / "garments.xml").c_str())) return stock;
    for (auto g : doc.document_element().children("GarmentData"))
        stock[g.attribute("garmentName").as_string()] = {g.attribute("garmentType").as_string(),
                                                         g.attribute("color").as_int(), g.attribute("tone").as_int()};
    return stock;
}

std::set<std::string> alphaTested(const fs::path& content) {
    std::set<std::string> names;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(content / "layouts"))
        if (e.path().extension() == ".xml") files.push_back(e.path());
    for (const auto& f : files) {
        pugi::xml_document doc;
        if (!doc.load_file(f.c_str())) continue;
        for (auto a : doc.select_nodes("//AssetData[@type='alphaImage']")) {
            std::stringstream src(a.node().attribute("src").as_string());
            for (std::string part; std::getline(src, part, ',');) names.insert(part);
        }
    }
    return names;
}

bool tall(const rt::PixelMap& p) { return p.height() > p.width() * 8 / 5 && p.height() >= 96; }

/// The layout file `given` names: a path as it stands, or a file of the
/// content's layouts/ folder; empty when neither exists.
fs::path layoutFile(const fs::path& content, const std::string& given) {
    std::error_code ec;
    for (const fs::path& candidate : {fs::path(given), content / "layouts" / given})
        if (fs::is_regular_file(candidate, ec)) return candidate;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir = KORVELO_CONTENT_DIR, only, preview;
    std::vector<std::string> scene;
    bool check = false;
    cli::Args args("korvelo_atlas",
                   "[--content DIR] [--only ATLAS|clips] [--preview DIR] [--check]\n"
                   "       korvelo_atlas [--content DIR] --scene LAYOUT COLUMN OUT.png");
    args.option("--content", contentDir).option("--only", only).option("--preview", preview).flag("--check", check);
    args.option("--scene", scene, 3);
    if (auto status = args.parse(argc, argv)) return *status;
    const fs::path content = contentDir;
    SDL_Init(0);
    TTF_Init();
    if (!scene.empty()) {
        const fs::path layout = layoutFile(content, scene[0]);
        if (layout.empty())
            return args.fail("no layout '" + scene[0] + "' (neither a file nor one of " +
                             (content / "layouts").string() + ")");
        int column = 0;
        const char* end = scene[1].data() + scene[1].size();
        if (auto [ptr, ec] = std::from_chars(scene[1].data(), end, column); ec != std::errc() || ptr != end || column < 0)
            return args.fail("COLUMN is a column number from 0, not '" + scene[1] + "'");
        if (!atlas::previewScene(contentDir, layout.string(), column, scene[2], readStock(content))) {
            std::fprintf(stderr, "korvelo_atlas: could not draw column %d of %s into %s\n", column,
                         layout.string().c_str(), scene[2].c_str());
            return 1;
        }
        std::printf("%s\n", scene[2].c_str());
        return 0;
    }
    auto list = readTextureList(content / "textures.txt");
    if (list.order.empty()) {
        std::fprintf(stderr, "korvelo_atlas: no atlases in %s\n", (content / "textures.txt").c_str());
        return 1;
    }
    auto stock = readStock(content);
    auto alpha = alphaTested(content);
    if (!check) fs::create_directories(content / "assets");
    int failures = 0;
    for (const auto& atlasName : list.order) {
        if (!only.empty() && atlasName != only) continue;
        std::vector<atlas::Piece> pieces;
        bool cache = false;
        for (const auto& name : list.names[atlasName]) {
            auto pm = atlas::paintTexture(name, stock);
            if (!pm) {
                std::fprintf(stderr, "korvelo_atlas: no painter for '%s'\n", name.c_str());
                ++failures;
                continue;
            }
            cache = cache || alpha.count(name) > 0;
            bool rot = tall(*pm);
            pieces.push_back({name, std::move(*pm), rot});
        }
        auto page = atlas::pack(pieces);
        std::string png = atlasName + ".png";
        std::string xml = atlas::describe(page, png, cache);
        if (check) {
            // Compare pixels and description with the committed files.
            auto committed = rt::PixelMap::load((content / "assets" / png).string());
            std::ifstream in(content / "assets" / (atlasName + ".xml"), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bool same = committed && committed->width() == page.pixels.width() &&
                        committed->height() == page.pixels.height() && committed->bytes() == page.pixels.bytes() &&
                        text == xml;
            std::printf("%-20s %s\n", atlasName.c_str(), same ? "up to date" : "DIFFERS from the generator");
            failures += same ? 0 : 1;
            continue;
        }
        if (!page.pixels.savePng((content / "assets" / png).string())) {
            std::fprintf(stderr, "korvelo_atlas: cannot write %s\n", png.c_str());
            return 1;
        }
        std::ofstream(content / "assets" / (atlasName + ".xml"), std::ios::binary) << xml;
        if (!preview.empty()) {
            const auto& px = page.pixels;
            rt::PixelMap big(px.width() * 2, px.height() * 2);
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x) {
                    std::uint32_t c = px.getPixel32(x / 2, y / 2), a = c >> 24, bg = 0xE9E2D6;
                    std::uint32_t out = 0xFF000000;
                    for (int sh = 0; sh < 24; sh += 8) {
                        std::uint32_t f = (c >> sh) & 0xff, b = (bg >> sh) & 0xff;
                        out |= ((f * a + b * (255 - a)) / 255) << sh;
                    }
                    big.setPixel32(x, y, out);
                }
            fs::create_directories(preview);
            big.savePng((fs::path(preview) / png).string());
        }
        int rotated = 0;
        for (const auto& r : page.regions) rotated += r.rotated;
        std::printf("%-20s %4dx%-4d %3zu textures (%d rotated)%s\n", atlasName.c_str(), page.pixels.width(),
                    page.pixels.height(), page.regions.size(), rotated, cache ? " cache" : "");
    }
    if (only.empty() || only == "clips") failures += atlas::writePackAtlases(content, stock, check);
    return failures ? 1 : 0;
}
