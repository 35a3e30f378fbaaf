// Generates a bitmap font (BMFont XML + PNG) from a TrueType face.
//
//   korvelo_bmfont --ttf content/fonts/NotoSans-Bold.ttf --face KorveloNumbers
//                  --size 32 --chars "0123456789%+-" [--outline 2] [--padding 2]
//                  --out content/fonts/KorveloNumbers
//
// writes <out>.xml and <out>.png; the same arguments give the same bytes.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/text/BitmapFontWriter.hpp"

int main(int argc, char** argv) {
    rt::BitmapFontSpec spec;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i], v = argv[i + 1];
        if (k == "--ttf") spec.ttfPath = v;
        else if (k == "--face") spec.face = v;
        else if (k == "--size") spec.size = std::stoi(v);
        else if (k == "--chars") spec.chars = v;
        else if (k == "--outline") spec.outline = std::stoi(v);
        else if (k == "--padding") spec.padding = std::stoi(v);
        else if (k == "--out") out = v;
        else {
            std::fprintf(stderr, "korvelo_bmfont: unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (spec.ttfPath.empty() || spec.face.empty() || out.empty()) {
        std::fprintf(stderr, "usage: korvelo_bmfont --ttf FILE --face NAME --size N --chars TEXT [--outline N] --out BASE\n");
        return 2;
    }
    spec.pageFile = std::filesystem::path(out).filename().string() + ".png";
    try {
        auto font = rt::generateBitmapFont(spec);
        std::ofstream xml(out + ".xml", std::ios::binary);
        xml << font.xml;
        if (!xml || !font.page.savePng(out + ".png")) {
            std::fprintf(stderr, "korvelo_bmfont: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("%s.xml, %s.png (%dx%d)\n", out.c_str(), out.c_str(), font.page.width(), font.page.height());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelo_bmfont: %s\n", e.what());
        return 1;
    }
    return 0;
}
