// Generates a bitmap font (BMFont XML + PNG) from a TrueType face.
//
//   korvelo_bmfont --ttf content/fonts/NotoSans-Bold.ttf --face KorveloNumbers
//                  --size 32 --chars "0123456789%+-" [--outline 2] [--padding 2]
//                  [--line-height N] --out content/fonts/KorveloNumbers
//
// writes <out>.xml and <out>.png; the same arguments give the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Args.hpp"
#include "runtime/text/BitmapFontWriter.hpp"

int main(int argc, char** argv) {
    rt::BitmapFontSpec spec;
    std::string out;
    cli::Args args("korvelo_bmfont",
                   "--ttf FILE --face NAME --size N --chars TEXT [--outline N] [--padding N] [--line-height N] --out BASE");
    args.option("--ttf", spec.ttfPath).option("--face", spec.face).option("--size", spec.size);
    args.option("--chars", spec.chars).option("--outline", spec.outline).option("--padding", spec.padding);
    args.option("--line-height", spec.lineHeight).option("--out", out);
    if (auto status = args.parse(argc, argv)) return *status;
    if (spec.ttfPath.empty() || spec.face.empty() || out.empty())
        return args.fail("--ttf, --face and --out are needed");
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
