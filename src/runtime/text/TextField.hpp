#pragma once
// The native text field: TrueType text in the native overlay tree.
//
// Content is plain text (`setText`) or a small html subset (`setHtmlText`):
//   <b>…</b> / <strong>      bold
//   <font color="#RRGGBB" size="N" face="Family">…</font>
//   <br>, <br/>              line break;  <p [align="center"]>…</p> paragraph
//   &amp; &lt; &gt; &quot; &apos; &nbsp; &#N; &#xN;
// other tags are dropped, their text kept. A "\n" in either is a line break.
//
// Text set later takes the default format (`setDefaultTextFormat`); the
// format of text already there changes only through `setTextFormat`.
//
// Geometry: the field is a box (width × height, before scaling) with a 2 px
// gutter on each side. `textWidth`/`textHeight` measure the laid-out text
// without the gutter. With `autoSize` other than None the box follows the
// text: its width (unless word wrap is on) and its height, anchored at the
// left edge, centre or right edge.
//
// Drawing rasterises the text at the scale the field is drawn at, so a
// scaled-up pop-up keeps crisp captions.
//
// Input fields (`type` Input): a press on the field focuses it (caret at
// the character boundary nearest the press, soft keyboard up), typed text arrives as "textInput" from the
// stage, Backspace/Delete/Left/Right/Home/End edit, Enter inserts a line
// break in multiline fields only; key events keep bubbling, so listeners of
// key code 13 on the stage still hear Enter. `restrict` limits the
// characters ("0-9A-Za-z", "^<>" excludes, "\\-" is a literal dash),
// `maxChars` the length (0: no limit), `displayAsPassword` shows one '*' per
// character. Every edit by the user raises "change" (bubbling). A press
// elsewhere on the stage takes the focus away.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/DisplayObject.hpp"
#include "runtime/display/Stage.hpp"
#include "runtime/display/Texture.hpp"

namespace rt {

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class AutoSize : std::uint8_t { None, Left, Center, Right };
enum class TextFieldType : std::uint8_t { Dynamic, Input };

/// A format whose unset fields leave the underlying format as it is.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;  // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<TextAlign> align;
    std::optional<double> leading;  // extra pixels between lines
    /// This format with the fields set in `over` replacing its own.
    [[nodiscard]] TextFormat merged(const TextFormat& over) const;
};

/// A format with every field decided.
struct ResolvedFormat {
    std::string font;
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;
    [[nodiscard]] ResolvedFormat with(const TextFormat& f) const;
    [[nodiscard]] TextFormat asFormat() const { return {font, size, color, bold, align, leading}; }
    bool operator==(const ResolvedFormat&) const = default;
};

class SoftKeyboardEvent : public Event {
public:
    static constexpr const char* ACTIVATING = "softKeyboardActivating";
    static constexpr const char* ACTIVATE = "softKeyboardActivate";
    static constexpr const char* DEACTIVATE = "softKeyboardDeactivate";
    SoftKeyboardEvent(std::string type, Rectangle rect) : Event(std::move(type), true), keyboardRect(rect) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<SoftKeyboardEvent>(*this); }
    /// The keyboard's rectangle in stage pixels; zero where there is none.
    Rectangle keyboardRect;
};

/// Where typed text comes from. The default starts and stops SDL text
/// input and reports a zero keyboard rectangle; tests install their own.
struct TextInputBackend {
    std::function<void(const Rectangle& fieldOnStage)> start;
    std::function<void()> stop;
    std::function<Rectangle()> keyboardRect;
};
/// Installs a backend; members left empty use the SDL default.
void setTextInputBackend(TextInputBackend backend);

/// Characters allowed by a restrict pattern (see the header comment).
class CharRestriction {
public:
    CharRestriction() = default;
    explicit CharRestriction(const std::string& pattern);
    [[nodiscard]] bool allows(std::uint32_t codePoint) const;
    [[nodiscard]] bool empty() const { return ranges_.empty(); }

private:
    struct Range {
        std::uint32_t lo, hi;
        bool exclude;
    };
    std::vector<Range> ranges_;
    bool anyInclude_ = false;
};

class TextField : public DisplayObject {
public:
    explicit TextField(double width = 100, double height = 100);
    ~TextField() override;

    // --- content ---------------------------------------------------------------
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(const std::string& utf8);
    void appendText(const std::string& utf8);
    /// Html of the current content (b and font tags, <br> for breaks).
    [[nodiscard]] std::string htmlText() const;
    void setHtmlText(const std::string& html);
    [[nodiscard]] std::size_t length() const { return utf8Chars_; }

    [[nodiscard]] const ResolvedFormat& defaultTextFormat() const { return default_; }
    /// Fields set in `f` change the default format for text set later.
    void setDefaultTextFormat(const TextFormat& f);
    /// Applies a format to the characters [begin, end) (code points; -1: to
    /// the end), or to all text.
    void setTextFormat(const TextFormat& f, int begin = -1, int end = -1);
    /// The colour of all text and of text set later.
    [[nodiscard]] std::uint32_t textColor() const { return default_.color; }
    void setTextColor(std::uint32_t rgb);
    /// The format at a character (the default for an empty field).
    [[nodiscard]] ResolvedFormat formatAt(int charIndex) const;

    // --- layout ---------------------------------------------------------------------
    [[nodiscard]] bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    [[nodiscard]] bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    [[nodiscard]] AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    /// Measured text size in pixels, gutter excluded.
    [[nodiscard]] double textWidth() const {
        layOutIfStale();
        return textW_;
    }
    [[nodiscard]] double textHeight() const {
        layOutIfStale();
        return textH_;
    }
    [[nodiscard]] int numLines() const {
        layOutIfStale();
        return static_cast<int>(lines_.size());
    }
    /// The box before scaling.
    [[nodiscard]] double boxWidth() const { return boxW_; }
    [[nodiscard]] double boxHeight() const { return boxH_; }
    /// Width and height in the parent's space; writing sets the box (the
    /// scale stays).
    [[nodiscard]] double width() const override;
    [[nodiscard]] double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    /// One laid-out line: its text (as displayed) and place inside the gutter.
    struct Line {
        std::string text;
        double x = 0, y = 0, width = 0, height = 0, ascent = 0;
        std::size_t begin = 0, end = 0;  // byte range of the displayed text
    };
    [[nodiscard]] const std::vector<Line>& lines() const {
        layOutIfStale();
        return lines_;
    }

    // --- stored switches ---------------------------------------------------------
    bool selectable = true;
    bool embedFonts = true;

    // --- input -------------------------------------------------------------------
    [[nodiscard]] TextFieldType type() const { return type_; }
    void setType(TextFieldType t);
    [[nodiscard]] const std::string& restrict() const { return restrict_; }
    void setRestrict(const std::string& pattern);
    /// 0: no limit. Applies to what the user types, not to setText.
    int maxChars = 0;
    [[nodiscard]] bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool v);
    /// Caret position in characters.
    [[nodiscard]] int caretIndex() const { return caret_; }
    void setCaretIndex(int index);
    /// The character boundary nearest to a local point (where a press puts the caret).
    [[nodiscard]] int charIndexAtPoint(Point local) const;
    /// Makes this input field the stage focus and raises the soft keyboard.
    void focus();
    /// Drops the focus (and the soft keyboard) if this field has it.
    void blur();
    [[nodiscard]] bool focused() const { return focused_; }
    /// Inserts text at the caret as typing would (restrict and maxChars apply);
    /// returns the characters accepted.
    int typeText(const std::string& utf8);
    /// Handles an editing key as the keyboard would; true when handled.
    bool typeKey(int keyCode);

    /// Draws the text into pixels at a scale (what drawing uploads).
    [[nodiscard]] PixelMap rasterize(double scale = 1) const;

    void dispose() override;

protected:
    [[nodiscard]] Rectangle localBounds() const override { return {0, 0, boxW_, boxH_}; }
    void render(const RenderContext& ctx) override;

private:
    struct Span {
        std::size_t begin, end;  // bytes of text_
        ResolvedFormat fmt;
    };
    void replaceContent(std::string text, std::vector<Span> spans);
    void insertAt(std::size_t byte, const std::string& s, const ResolvedFormat& fmt);
    void eraseRange(std::size_t byteBegin, std::size_t byteEnd);
    void normaliseSpans();
    // Layout. A field whose box does not follow its text is laid out when
    // its lines or text size are next read or drawn, so that a run of
    // setters lays it out once; an auto-sized field is laid out at once, as
    // its box and place follow the text.
    void relayout();
    void layOutIfStale() const {
        if (!stale_) return;
        layOutLines();
        alignLines();
    }
    void layOutLines() const;  // the lines and text size in the current box
    void fitBoxToText();       // auto-size: the box follows the laid-out text
    void alignLines() const;
    [[nodiscard]] std::size_t byteOfChar(int charIndex) const;
    [[nodiscard]] Point caretPosition() const;
    void onStagePress(Event& e);
    void userChanged();

    std::string text_;
    std::vector<Span> spans_;
    std::size_t utf8Chars_ = 0;
    ResolvedFormat default_;
    bool multiline_ = false, wordWrap_ = false;
    AutoSize autoSize_ = AutoSize::None;
    double boxW_, boxH_;
    mutable double textW_ = 0, textH_ = 0;
    mutable bool stale_ = false;   // the lines wait for the next read
    mutable std::string display_;  // what is drawn (masked for passwords)
    struct Piece {
        std::size_t begin, end;  // bytes of display_
        int span;                // index into spans_, -1 for the default format
        double x;
    };
    mutable std::vector<Line> lines_;
    mutable std::vector<std::vector<Piece>> pieces_;
    [[nodiscard]] const ResolvedFormat& pieceFormat(const Piece& p) const {
        return p.span < 0 ? default_ : spans_[static_cast<std::size_t>(p.span)].fmt;
    }

    TextFieldType type_ = TextFieldType::Dynamic;
    std::string restrict_;
    CharRestriction restriction_;
    bool password_ = false;
    int caret_ = 0;
    bool focused_ = false;
    double lastEditMs_ = 0;
    ListenerId stagePress_ = 0;
    std::weak_ptr<Stage> pressStage_;

    mutable std::shared_ptr<Texture> texture_;
    mutable double textureScale_ = 0;
    mutable std::uint64_t textureVersion_ = 0;
    std::uint64_t version_ = 1;
};

}  // namespace rt
