#pragma once
// Libraries of editor-drawn clips: the clip-pack format and its loader.
//
// A pack is one XML file, written and reviewed by hand:
//
//   <clips fps="30">                                 fps: playback rate (0 or absent: the display rate)
//     <atlas id="kit" file="kit.xml"/>               a texture atlas beside the pack
//     <bitmap id="logo" file="pics/logo.png"/>       a picture file beside the pack
//     <include file="clips/hud.xml"/>                 another <clips> file (no fps) whose atlases,
//                                                    pictures, symbols and includes join this library
//     <symbol name="McBtnOk" frames="7">             frames: at least this many (default: the last keyed frame);
//                                                    button="true" makes a simple button (SimpleButton)
//       <label name="up" frame="1"/>                 a label covers its frame up to the next label
//       <layer name="art">                           layers draw in document order: the first is the bottom
//         <key frame="1" tween="motion" ease="-1..1"> a keyframe lasts up to the next key of its layer;
//                                                    a motion tween interpolates every instance to its
//                                                    match in the next key (ease < 0 in, > 0 out)
//           <rect   x y width height radius color fillAlpha line lineColor lineAlpha
//                   shadow shadowX shadowY shadowColor shadowAlpha/>
//           <ellipse x y width height color …/>            (the same style attributes)
//           <poly   points="x,y x,y …" color …/>
//           <image  src="kit:btn_up" | src="logo"/>
//           <text   width height font size color bold align leading multiline wordWrap autoSize
//                   input password maxChars restrict html>Kaydet</text>
//           <clip   symbol="McStar" frame="1" playing="true"/>
//         </key>
//       </layer>
//       <layer name="hole" mask="true">…</layer>     a mask layer: its first instance masks the
//       <layer name="fill" maskedBy="hole">…</layer> instances of the layers that name it
//     </symbol>
//   </clips>
//
// Shapes are drawn anti-aliased at the scale they are shown at. A shape
// needs color (its fill, #RRGGBB, at fillAlpha) or line (a stroke of that
// width in points, centred on the outline and equally wide all round, in
// lineColor at lineAlpha), or both. shadow="12" casts a soft drop shadow
// under it: 12 is the width of its blurred edge in points (0: sharp); it is
// moved by shadowX and shadowY (points, default 0), in shadowColor (default
// ink #2B2D42) at shadowAlpha (default 0.3). A shadow counts in neither the
// shape's bounds nor its hits.
//
// Every instance takes name, x, y, scaleX, scaleY (or scale), rotation
// (degrees), alpha, pivotX, pivotY and visible. Text defaults: 100 × 20,
// Noto Sans 12 px in ink (#2B2D42), left-aligned, single line, dynamic. An instance keeps its
// identity from one key to the next of its layer when it has the same name
// and kind (unnamed ones: the same kind and place among their kind), so
// state set from code survives frame changes. Shapes and pictures also need
// the same look: a key that draws a rectangle in another colour shows a new
// one; text fields and clips continue whatever their attributes.
//
// Files named by atlas, bitmap and include are relative to the file that
// names them and must stay inside the main file's folder. Ids and symbol
// names are the library's: defining one twice, in one file or in two, is an
// error naming both places, and so is including a file twice. An included
// file's symbols may use the atlases and pictures of every file of the pack.
//
// Pictures (atlases' and bitmaps') are read and checked with the pack (see
// runtime/display/PictureFile.hpp) and decoded when first drawn, or ahead
// of that by preparePictures.
//
// The loader checks the whole pack and throws ClipError with the file (an
// included one by its path from the main file's folder), the line, the
// symbol and the problem. ClipPackBuilder does the same a piece at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/display/Geometry.hpp"
#include "runtime/display/ShapeRaster.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

class MovieClip;
class ClipPackParser;

/// A problem in a pack, or a request for something a pack does not hold.
class ClipError : public std::runtime_error {
public:
    ClipError(std::string file, int line, std::string symbol, const std::string& message);
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] int line() const { return line_; }
    [[nodiscard]] const std::string& symbol() const { return symbol_; }

private:
    std::string file_;
    int line_;
    std::string symbol_;
};

struct FrameLabel {
    std::string name;
    int frame = 1;
    bool operator==(const FrameLabel&) const = default;
};

/// The transform part of an instance, interpolated by motion tweens.
struct Placement {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    bool operator==(const Placement&) const = default;
};

struct ClipItem {
    enum class Kind : std::uint8_t { Rect, Ellipse, Poly, Image, Text, Clip };
    Kind kind = Kind::Rect;
    std::string name;
    int line = 0;
    Placement at;
    double pivotX = 0, pivotY = 0;
    bool visible = true;
    /// Identity within its layer (see the header comment).
    std::string identity;

    // Shapes.
    double width = 0, height = 0, radius = 0;
    std::optional<std::uint32_t> color;  // none: no fill
    double fillAlpha = 1;
    double lineWidth = 0;
    std::uint32_t lineColor = 0;
    double lineAlpha = 1;
    std::optional<DropShadow> shadow;
    std::vector<Point> points;

    // Images.
    std::shared_ptr<Texture> texture;

    // Text fields.
    struct Text {
        std::string font, text;
        double size = 12, leading = 0;
        std::uint32_t color = 0x2B2D42;
        bool bold = false, multiline = false, wordWrap = false, input = false, password = false, html = false;
        std::string align = "left", autoSize = "none", restrict;
        int maxChars = 0;
    } text;

    // Nested clips.
    std::string symbol;
    int startFrame = 1;
    bool playing = true;
};

struct ClipKey {
    int frame = 1;
    int line = 0;
    int duration = 1;
    bool tween = false;
    double ease = 0;
    std::vector<ClipItem> items;
};

struct ClipLayer {
    std::string name;
    bool mask = false;
    int maskLayer = -1;  // index of the mask layer masking this one
    std::vector<ClipKey> keys;
    /// The key showing at a frame, or null.
    [[nodiscard]] const ClipKey* keyAt(int frame, std::size_t* index = nullptr) const;
};

struct ClipSymbol {
    std::string name;
    std::string file;
    int line = 0;
    int totalFrames = 1;
    /// A simple button: frame 1 up, 2 over, 3 down, 4 (if any) the hit area.
    bool button = false;
    std::vector<FrameLabel> labels;  // by frame, in document order
    std::vector<ClipLayer> layers;
};

class ClipLibrary : public std::enable_shared_from_this<ClipLibrary> {
public:
    /// Loads a pack file (atlases and pictures from beside it).
    static std::shared_ptr<ClipLibrary> load(const std::string& path);
    /// Parses pack text; `file` names it in errors, `baseDir` holds its pictures.
    static std::shared_ptr<ClipLibrary> parse(const std::string& xml, const std::string& file = "clips.xml",
                                              const std::string& baseDir = ".");

    [[nodiscard]] bool has(const std::string& symbol) const { return symbols_.count(symbol) != 0; }
    [[nodiscard]] std::vector<std::string> symbolNames() const;
    /// The symbol's description; throws ClipError when the pack has none.
    [[nodiscard]] std::shared_ptr<const ClipSymbol> symbol(const std::string& name) const;
    [[nodiscard]] const std::string& file() const { return file_; }
    /// Frames per second of the pack (0: the display's rate).
    [[nodiscard]] double fps() const { return fps_; }
    /// The pack's atlas and bitmap pictures are checked when it loads and
    /// decoded when first drawn; this decodes those not decoded yet, ahead
    /// of the frames that will show them.
    void preparePictures() const;

    /// A new clip of a symbol: an instance of the class registered for the
    /// symbol's name, else a plain MovieClip. Throws ClipError for a symbol
    /// the pack does not hold.
    [[nodiscard]] std::shared_ptr<MovieClip> create(const std::string& symbol) const;
    /// As create, but a missing symbol gives null and a trace line naming it.
    [[nodiscard]] std::shared_ptr<MovieClip> tryCreate(const std::string& symbol) const;
    /// A new clip of a given MovieClip subclass, built from a symbol.
    template <class T, class... Args>
    [[nodiscard]] std::shared_ptr<T> createAs(const std::string& symbolName, Args&&... args) const;

    /// Makes nested instances of a symbol (in every library) use a class.
    static void registerClass(const std::string& symbol, std::function<std::shared_ptr<MovieClip>()> factory);
    static void unregisterClass(const std::string& symbol);

private:
    friend class ClipPackParser;
    ClipLibrary() = default;
    std::string file_;
    double fps_ = 0;
    std::map<std::string, std::shared_ptr<const ClipSymbol>> symbols_;
    std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
    std::map<std::string, std::shared_ptr<Texture>> bitmaps_;
};

/// Builds a pack a piece at a time, so that a loader polled from the frame
/// loop can spread the work over frames: the first step reads the main
/// file, then each step reads one included file, one atlas or one picture,
/// in the order load reads them, then the symbols of one file, and the last
/// checks the references between symbols. A step that meets a problem
/// throws the ClipError that load would, and the builder is done.
class ClipPackBuilder {
public:
    /// The main file's text; `file` names it in errors, `baseDir` is its folder.
    ClipPackBuilder(const std::string& xml, const std::string& file, const std::string& baseDir);
    ~ClipPackBuilder();
    ClipPackBuilder(const ClipPackBuilder&) = delete;
    ClipPackBuilder& operator=(const ClipPackBuilder&) = delete;

    /// One piece; the bytes it read (files and pictures), at least 1, or 0
    /// once done.
    std::size_t step();
    [[nodiscard]] bool done() const;
    /// The library once the last step has run; null before and after a failure.
    [[nodiscard]] std::shared_ptr<ClipLibrary> library() const;

private:
    std::unique_ptr<ClipPackParser> parser_;
    bool failed_ = false;
};

}  // namespace rt

#include "runtime/clips/MovieClip.hpp"

namespace rt {

template <class T, class... Args>
std::shared_ptr<T> ClipLibrary::createAs(const std::string& symbolName, Args&&... args) const {
    auto sym = symbol(symbolName);
    auto clip = std::make_shared<T>(std::forward<Args>(args)...);
    clip->attachSymbol(std::move(sym), shared_from_this());
    return clip;
}

}  // namespace rt
