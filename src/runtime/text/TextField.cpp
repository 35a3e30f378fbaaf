/*
 * Implements an editable text field whose content is UTF-8 text plus format spans, sorted byte
 * ranges that touch one another and cover the text. Edits change both together, refresh the
 * character count and then call relayout(), which lays out at once or marks the layout stale.
 * render(), charIndexAtPoint() and caretPosition() bring a stale layout up to date first, and
 * render() keeps a texture until the version or scale changes. Mouse, text and key events arrive
 * through listeners set in the constructor, and focus() and blur() pair the platform's text input
 * with a press listener on the stage.
 */
#include "runtime/text/TextField.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/Time.hpp"
#include "runtime/text/Fonts.hpp"

namespace rt {

namespace {

// Space between the edge of the box and the text, in the field's own units. Layout takes it off
// the width twice, drawing adds it to positions, and charIndexAtPoint() takes it off again.
constexpr double kGutter = 2;

// One backend for the whole process, created on first use. Its hooks may be unset, and the helpers
// below then call SDL or, for the keyboard, answer an empty rectangle.
TextInputBackend& backend() {
    static TextInputBackend b;
    return b;
}

void startTextInput(const Rectangle& r) {
    if (backend().start) return backend().start(r);
    SDL_Rect rect{int(r.x), int(r.y), int(r.width), int(r.height)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void stopTextInput() {
    if (backend().stop) return backend().stop();
    SDL_StopTextInput();
}

Rectangle keyboardRect() { return backend().keyboardRect ? backend().keyboardRect() : Rectangle{}; }

// The size is scaled before it is rounded, so 12 at scale 1.5 asks for a font of size 18. Layout
// and caret measuring use scale 1, and rasterize() passes the texture's scale.
const Font& fontFor(const ResolvedFormat& f, double scale = 1) {
    return Fonts::instance().get(f.font, f.bold, static_cast<int>(std::lround(f.size * scale)));
}

// The line feed is left out because layOutLines() gives it an atom kind of its own.
bool isSpace(std::uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0; }

// Works byte by byte, so the result has the same length and offsets as the input, which the
// attribute search in setHtmlText() relies on. The cast matters because std::tolower is undefined
// for negative values.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes up to six hex digits after an optional "#" or "0x", so "#FF8000" gives 0xFF8000. The
// length is checked once the prefix is off. When strtoul stops before the end, the answer is empty
// and setHtmlText() keeps the colour it had.
std::optional<std::uint32_t> parseColor(std::string v) {
    if (!v.empty() && v[0] == '#') v = v.substr(1);
    else if (v.size() > 2 && (v.rfind("0x", 0) == 0 || v.rfind("0X", 0) == 0)) v = v.substr(2);
    if (v.empty() || v.size() > 6) return std::nullopt;
    char* end = nullptr;
    unsigned long n = std::strtoul(v.c_str(), &end, 16);
    if (*end) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

// A line feed becomes "<br>", which setHtmlText() turns back into a line feed.
std::string escapeHtml(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "<br>"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

void setTextInputBackend(TextInputBackend b) { backend() = std::move(b); }

// --- formats ---------------------------------------------------------------------

TextFormat TextFormat::merged(const TextFormat& o) const {
    // Fields set in the argument win and unset ones keep the value from this format, so the result
    // may still have unset fields.
    TextFormat r = *this;
    if (o.font) r.font = o.font;
    if (o.size) r.size = o.size;
    if (o.color) r.color = o.color;
    if (o.bold) r.bold = o.bold;
    if (o.align) r.align = o.align;
    if (o.leading) r.leading = o.leading;
    return r;
}

ResolvedFormat ResolvedFormat::with(const TextFormat& f) const {
    // Unlike merged(), this starts from a complete format and ends with one. Sizes below 1 are
    // raised to 1, and the colour keeps its low 24 bits, so 0xFF336699 becomes 0x336699.
    ResolvedFormat r = *this;
    if (f.font) r.font = *f.font;
    if (f.size) r.size = std::max(1.0, *f.size);
    if (f.color) r.color = *f.color & 0xFFFFFF;
    if (f.bold) r.bold = *f.bold;
    if (f.align) r.align = *f.align;
    if (f.leading) r.leading = *f.leading;
    return r;
}

// --- restrict ---------------------------------------------------------------------

CharRestriction::CharRestriction(const std::string& pattern) {
    bool exclude = false;
    std::vector<std::uint32_t> cps;
    // Marks characters that followed a backslash. They lose their special meaning, so "\^" stands
    // for the character itself and "a\-z" is three characters and not a range.
    std::vector<bool> literal;
    for (std::size_t i = 0; i < pattern.size();) {
        std::uint32_t cp = decodeUtf8(pattern, i);
        bool lit = false;
        if (cp == '\\' && i < pattern.size()) {
            cp = decodeUtf8(pattern, i);
            lit = true;
        }
        cps.push_back(cp);
        literal.push_back(lit);
    }
    for (std::size_t k = 0; k < cps.size(); ++k) {
        if (cps[k] == '^' && !literal[k]) {
            // Each bare "^" switches between allowing and excluding for what follows. "A-Z^Q"
            // therefore allows A to Z and then excludes Q.
            exclude = !exclude;
            continue;
        }
        std::uint32_t lo = cps[k], hi = cps[k];
        // A range needs a character on both sides of the hyphen, so a hyphen at the start or end
        // of the pattern stands for itself. Reversed ends are swapped, which makes "z-a" the same
        // as "a-z".
        if (k + 2 < cps.size() && cps[k + 1] == '-' && !literal[k + 1]) {
            hi = cps[k + 2];
            k += 2;
            if (hi < lo) std::swap(lo, hi);
        }
        ranges_.push_back({lo, hi, exclude});
        if (!exclude) anyInclude_ = true;
    }
}

// The last range that holds the character decides. With "A-Z^Q", Q is first allowed by A-Z and
// then refused. A character in no range is refused if the pattern allows anything by name, and
// accepted if it only excludes, so "^0-9" accepts everything but digits.
bool CharRestriction::allows(std::uint32_t cp) const {
    if (ranges_.empty()) return true;
    bool ok = !anyInclude_;
    for (const auto& r : ranges_)
        if (cp >= r.lo && cp <= r.hi) ok = !r.exclude;
    return ok;
}

// --- TextField ------------------------------------------------------------------------

TextField::TextField(double w, double h) : boxW_(std::max(0.0, w)), boxH_(std::max(0.0, h)) {
    // Set before the relayout() below, because layout falls back to default_ when the text has no
    // spans.
    default_.font = Fonts::instance().defaultFamily();
    addEventListener(MouseEvent::MOUSE_DOWN, [this](Event& e) {
        if (type_ != TextFieldType::Input) return;
        if (!focused_) focus();
        // Comes after focus(), which puts a newly focused caret at the end of the text; the press
        // then moves it to the nearest character boundary.
        if (auto* m = dynamic_cast<MouseEvent*>(&e)) setCaretIndex(charIndexAtPoint(m->localIn(*this)));
    });
    addEventListener(TextInputEvent::TEXT_INPUT, [this](Event& e) {
        if (type_ != TextFieldType::Input || !focused_) return;
        if (auto* t = dynamic_cast<TextInputEvent*>(&e)) typeText(t->text);
    });
    addEventListener(KeyboardEvent::KEY_DOWN, [this](Event& e) {
        if (type_ != TextFieldType::Input || !focused_) return;
        if (auto* k = dynamic_cast<KeyboardEvent*>(&e)) typeKey(k->keyCode);
    });
    addEventListener("removedFromStage", [this](Event&) { blur(); });
    relayout();
}

// Does the least that must not be left behind: the platform's text input and the listener on the
// stage. blur() would also dispatch an event from an object that is already being destroyed.
TextField::~TextField() {
    if (focused_) stopTextInput();
    if (auto st = pressStage_.lock()) st->removeEventListener(stagePress_);
}

void TextField::dispose() {
    // Goes first so that text input ends and its event is sent before the base class disposes of
    // the object.
    blur();
    texture_.reset();
    DisplayObject::dispose();
}

// Common end of setText() and setHtmlText(). The spans must be byte ranges of the new text. The
// character count is renewed before relayout(), since a password layout builds its mask from it,
// and the caret is pulled back if the text became shorter.
void TextField::replaceContent(std::string text, std::vector<Span> spans) {
    text_ = std::move(text);
    spans_ = std::move(spans);
    normaliseSpans();
    utf8Chars_ = utf8Length(text_);
    caret_ = std::min<int>(caret_, static_cast<int>(utf8Chars_));
    relayout();
}

// Drops empty spans and joins neighbours of equal format, so [0,3) and [3,5) in the same format
// become [0,5). Callers may therefore split and shrink spans freely and tidy up here, as long as
// the order is kept.
void TextField::normaliseSpans() {
    std::vector<Span> out;
    for (auto& s : spans_) {
        if (s.end <= s.begin) continue;
        if (!out.empty() && out.back().fmt == s.fmt && out.back().end == s.begin) out.back().end = s.end;
        else out.push_back(std::move(s));
    }
    spans_ = std::move(out);
}

void TextField::setText(const std::string& utf8) {
    // "\r\n" and "\r" count as one line break.
    std::string t;
    t.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            t += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            t += utf8[i];
        }
    }
    std::vector<Span> spans;
    // Empty text gets no span at all; layout, alignment and formatAt() then use default_.
    if (!t.empty()) spans.push_back({0, t.size(), default_});
    replaceContent(std::move(t), std::move(spans));
}

void TextField::appendText(const std::string& utf8) {
    insertAt(text_.size(), utf8, default_);
    // insertAt() leaves the count alone, so each caller has to renew it before relayout().
    utf8Chars_ = utf8Length(text_);
    relayout();
}

void TextField::setHtmlText(const std::string& html) {
    std::string out;
    std::vector<Span> spans;
    // The open formats, innermost last. default_ stays at the bottom because closing tags pop only
    // while more than one entry is left, so back() is valid even after stray closing tags.
    std::vector<ResolvedFormat> stack{default_};
    // Appends text together with a span in the innermost format. Since nothing else adds to the
    // output, the spans cover it without gaps.
    auto emit = [&](std::string_view s) {
        if (s.empty()) return;
        std::size_t b = out.size();
        out += s;
        spans.push_back({b, out.size(), stack.back()});
    };
    auto attr = [](const std::string& tag, const std::string& key) -> std::optional<std::string> {
        // The search runs on a lower-case copy and the value is cut from the original at the same
        // offsets, so a font name keeps its capitals.
        std::string lt = lower(tag);
        std::size_t at = 0;
        while ((at = lt.find(key, at)) != std::string::npos) {
            // White space must come before the key, or "color" would also be found inside
            // "bgcolor".
            bool boundary = at > 0 && (std::isspace(static_cast<unsigned char>(lt[at - 1])));
            std::size_t eq = at + key.size();
            while (eq < lt.size() && lt[eq] == ' ') ++eq;
            if (boundary && eq < lt.size() && lt[eq] == '=') {
                std::size_t v = eq + 1;
                while (v < lt.size() && lt[v] == ' ') ++v;
                if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) {
                    char q = tag[v];
                    std::size_t e = tag.find(q, v + 1);
                    if (e == std::string::npos) return std::nullopt;
                    return tag.substr(v + 1, e - v - 1);
                }
                // A value without quotes runs to the next white space, "/" or ">".
                std::size_t e = v;
                while (e < tag.size() && !std::isspace(static_cast<unsigned char>(tag[e])) && tag[e] != '>' && tag[e] != '/') ++e;
                return tag.substr(v, e - v);
            }
            at += key.size();
        }
        return std::nullopt;
    };
    std::string textRun;
    // Plain characters gather in textRun and are emitted in one piece, so a run of text makes one
    // span and not one per character.
    auto flush = [&] {
        emit(textRun);
        textRun.clear();
    };
    bool paragraphOpen = false;
    for (std::size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            std::size_t close = html.find('>', i);
            if (close == std::string::npos) {  // a lone '<' is text
                textRun += c;
                ++i;
                continue;
            }
            std::string tag = html.substr(i + 1, close - i - 1);
            i = close + 1;
            bool end = !tag.empty() && tag[0] == '/';
            std::string body = end ? tag.substr(1) : tag;
            std::size_t nameEnd = 0;
            while (nameEnd < body.size() && std::isalnum(static_cast<unsigned char>(body[nameEnd]))) ++nameEnd;
            std::string tagName = lower(body.substr(0, nameEnd));
            // Must happen before the tag takes effect: the text gathered so far belongs to the
            // format that was open in front of the tag.
            flush();
            if (tagName == "br") {
                emit("\n");
            } else if (tagName == "b" || tagName == "strong") {
                if (end) {
                    if (stack.size() > 1) stack.pop_back();
                } else {
                    auto f = stack.back();
                    f.bold = true;
                    stack.push_back(f);
                }
            } else if (tagName == "font") {
                if (end) {
                    if (stack.size() > 1) stack.pop_back();
                } else {
                    auto f = stack.back();
                    if (auto v = attr(body, "color")) {
                        if (auto col = parseColor(*v)) f.color = *col;
                    }
                    if (auto v = attr(body, "size")) {
                        double sz = std::atof(v->c_str());
                        // A sign makes the size relative to the surrounding one: within size 12,
                        // "+2" gives 14 and "-3" gives 9. A result of zero or less, which is also
                        // what atof gives for text that is no number, leaves the size as it was.
                        if (!v->empty() && ((*v)[0] == '+' || (*v)[0] == '-')) sz = f.size + sz;
                        if (sz > 0) f.size = sz;
                    }
                    if (auto v = attr(body, "face")) f.font = *v;
                    // Pushed even if no attribute could be read, so that the closing tag has an
                    // entry to pop.
                    stack.push_back(f);
                }
            } else if (tagName == "p") {
                if (end) {
                    if (paragraphOpen) {
                        // Emitted before the pop, so the line break still carries the paragraph's
                        // format and alignment.
                        emit("\n");
                        paragraphOpen = false;
                        if (stack.size() > 1) stack.pop_back();
                    }
                } else {
                    // A paragraph starts on a line of its own, so a break is added when text
                    // stands directly before it.
                    if (!out.empty() && out.back() != '\n') emit("\n");
                    auto f = stack.back();
                    if (auto v = attr(body, "align")) {
                        auto a = lower(*v);
                        f.align = a == "center" ? TextAlign::Center : a == "right" ? TextAlign::Right : TextAlign::Left;
                    }
                    stack.push_back(f);
                    paragraphOpen = true;
                }
            }
            // A tag with any other name is dropped, while the text around it is kept.
            continue;
        }
        if (c == '&') {
            std::size_t semi = html.find(';', i);
            // The semicolon may stand at most ten bytes after the "&"; otherwise the "&" is
            // ordinary text, as in "a & b; c" where the entity name is unknown.
            if (semi != std::string::npos && semi - i <= 10) {
                std::string ent = html.substr(i + 1, semi - i - 1);
                std::optional<std::uint32_t> cp;
                if (ent == "amp") cp = '&';
                else if (ent == "lt") cp = '<';
                else if (ent == "gt") cp = '>';
                else if (ent == "quot") cp = '"';
                else if (ent == "apos") cp = '\'';
                else if (ent == "nbsp") cp = 0xA0;
                else if (ent.size() > 1 && ent[0] == '#') {
                    bool hex = ent[1] == 'x' || ent[1] == 'X';
                    char* endp = nullptr;
                    unsigned long n = std::strtoul(ent.c_str() + (hex ? 2 : 1), &endp, hex ? 16 : 10);
                    // Zero, values above 0x10FFFF and numbers with trailing characters leave cp
                    // empty, and the entity is then copied as written. "&#65;" and "&#x41;" both
                    // give "A".
                    if (endp && !*endp && n > 0 && n < 0x110000) cp = static_cast<std::uint32_t>(n);
                }
                if (cp) {
                    appendUtf8(textRun, *cp);
                    i = semi + 1;
                    continue;
                }
            }
        }
        if (c == '\r') {
            textRun += '\n';
            if (i + 1 < html.size() && html[i + 1] == '\n') ++i;
            ++i;
            continue;
        }
        textRun += c;
        ++i;
    }
    flush();
    // A closing paragraph at the very end leaves no empty last line.
    if (!out.empty() && out.back() == '\n' && html.size() >= 4 && lower(html.substr(html.size() - 4)) == "</p>") {
        // The last span loses the same byte, as spans must not reach past the text. If that
        // empties it, normaliseSpans() removes it.
        out.pop_back();
        if (!spans.empty()) {
            spans.back().end = std::min(spans.back().end, out.size());
        }
    }
    replaceContent(std::move(out), std::move(spans));
}

// Writes one font element per span, with the size rounded to a whole number. The result describes
// the content in a form setHtmlText() can parse and is not the string once passed in.
std::string TextField::htmlText() const {
    std::string out;
    for (const auto& s : spans_) {
        std::string body = escapeHtml(std::string_view(text_).substr(s.begin, s.end - s.begin));
        // Holds "#", six digits and the terminator.
        char col[8];
        std::snprintf(col, sizeof col, "#%06X", s.fmt.color);
        std::string open = "<font face=\"" + s.fmt.font + "\" size=\"" + std::to_string(std::lround(s.fmt.size)) +
                           "\" color=\"" + col + "\">";
        if (s.fmt.bold) body = "<b>" + body + "</b>";
        out += open + body + "</font>";
    }
    return out;
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    // Spans already in the text keep their format; the new default applies to text set, typed or
    // appended later.
    default_ = default_.with(f);
    // An empty field shows its caret and line height in the new format.
    if (text_.empty()) relayout();
}

// The indexes count characters and the end is exclusive. A negative begin means the start of the
// text and a negative end means its end, so the defaults of setTextColor() reach all of it.
void TextField::setTextFormat(const TextFormat& f, int begin, int end) {
    std::size_t b = begin < 0 ? 0 : byteOfChar(begin);
    std::size_t e = end < 0 ? text_.size() : byteOfChar(end);
    if (begin < 0 && end < 0) b = 0, e = text_.size();
    if (e <= b) return;
    std::vector<Span> out;
    for (const auto& s : spans_) {
        if (s.end <= b || s.begin >= e) {
            out.push_back(s);
            continue;
        }
        // A span that is only partly covered is cut into up to three. Formatting bytes 2 to 5 of a
        // span [0,8) gives [0,2) as it was, [2,5) changed and [5,8) as it was.
        if (s.begin < b) out.push_back({s.begin, b, s.fmt});
        out.push_back({std::max(s.begin, b), std::min(s.end, e), s.fmt.with(f)});
        if (s.end > e) out.push_back({e, s.end, s.fmt});
    }
    spans_ = std::move(out);
    normaliseSpans();
    relayout();
}

void TextField::setTextColor(std::uint32_t rgb) {
    default_.color = rgb & 0xFFFFFF;
    setTextFormat({.color = rgb});
    // setTextFormat() returns early when there is no text, so the version is raised here too.
    ++version_;
}

// An index at or past the end lies in no span and gets default_.
ResolvedFormat TextField::formatAt(int charIndex) const {
    std::size_t b = byteOfChar(std::max(0, charIndex));
    for (const auto& s : spans_)
        if (b >= s.begin && b < s.end) return s.fmt;
    return default_;
}

// Walks the text from the start, as UTF-8 characters differ in length: in "çay" character 1 begins
// at byte 2. An index past the end gives the text's size, so the result is a valid place to
// insert. The cost grows with the index.
std::size_t TextField::byteOfChar(int charIndex) const {
    std::size_t i = 0;
    for (int n = 0; n < charIndex && i < text_.size(); ++n) decodeUtf8(text_, i);
    return i;
}

// The offset must lie on a character boundary. Inserting two bytes at 3 into a span [0,6) gives
// [0,3), [3,5) in the new format and [5,8). Callers still have to renew the character count, move
// the caret and call relayout().
void TextField::insertAt(std::size_t byte, const std::string& s, const ResolvedFormat& fmt) {
    if (s.empty()) return;
    text_.insert(byte, s);
    std::vector<Span> out;
    bool placed = false;
    for (auto sp : spans_) {
        if (sp.end <= byte) {
            out.push_back(sp);
            continue;
        }
        if (sp.begin >= byte) {
            // The new span goes in once, in front of the first span that starts at or after the
            // offset; later spans only move.
            if (!placed) out.push_back({byte, byte + s.size(), fmt}), placed = true;
            sp.begin += s.size();
            sp.end += s.size();
            out.push_back(sp);
            continue;
        }
        // Insertion inside a span: split it.
        out.push_back({sp.begin, byte, sp.fmt});
        out.push_back({byte, byte + s.size(), fmt});
        placed = true;
        out.push_back({byte + s.size(), sp.end + s.size(), sp.fmt});
    }
    if (!placed) out.push_back({byte, byte + s.size(), fmt});
    spans_ = std::move(out);
    normaliseSpans();
}

// Both offsets must be character boundaries. As with insertAt(), the count, the caret and the
// layout are left to the caller.
void TextField::eraseRange(std::size_t b, std::size_t e) {
    if (e <= b) return;
    text_.erase(b, e - b);
    std::size_t n = e - b;
    for (auto& sp : spans_) {
        // Ends before the gap stay, ends behind it move back, and ends inside it fall on its
        // start. Erasing [2,5) turns [0,4) and [4,8) into [0,2) and [2,5). A span wholly inside
        // becomes empty and is dropped below.
        auto shift = [&](std::size_t p) { return p <= b ? p : p >= e ? p - n : b; };
        sp.begin = shift(sp.begin);
        sp.end = shift(sp.end);
    }
    normaliseSpans();
}

// --- layout ------------------------------------------------------------------------------

void TextField::setMultiline(bool v) {
    // Layout breaks at line feeds whatever this says; the flag decides whether typeText() and the
    // Enter key may add them.
    multiline_ = v;
    relayout();
}
void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    relayout();
}
void TextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    relayout();
}
double TextField::width() const { return boxW_ * std::abs(scaleX()); }
double TextField::height() const { return boxH_ * std::abs(scaleY()); }
void TextField::setWidth(double w) {
    double sx = std::abs(scaleX());
    // The box is kept unscaled and width() multiplies by the scale, so asking for 200 at scale 2
    // stores 100. At scale 0 there is nothing to divide by and the value is stored directly.
    boxW_ = std::max(0.0, sx > 0 ? w / sx : w);
    relayout();
}
void TextField::setHeight(double h) {
    double sy = std::abs(scaleY());
    boxH_ = std::max(0.0, sy > 0 ? h / sy : h);
    if (autoSize_ != AutoSize::None) {
        // The lines do not depend on the height: an auto-sized box only
        // takes the text's height again.
        ++version_;
        fitBoxToText();
        return;
    }
    relayout();
}

// With a fixed box, several changes in a row cost one layout, made when a reader next needs it. An
// auto-sized box is laid out at once because width() and height() read the box directly. Alignment
// comes last, as it depends on the width fitBoxToText() has just set.
void TextField::relayout() {
    ++version_;
    if (autoSize_ == AutoSize::None) {
        stale_ = true;
        return;
    }
    layOutLines();
    fitBoxToText();
    alignLines();
}

// Cuts the shown text into atoms, gathers them into lines, and then stacks the lines from the top.
// lines_ and pieces_ run in parallel: entry k of one belongs to entry k of the other. Offsets in
// both refer to display_, which differs from text_ in password mode.
void TextField::layOutLines() const {
    stale_ = false;
    // What is shown: the text, or one mask character per character.
    struct Src {
        std::size_t begin, end;
        // Index into spans_, or -1 for default_.
        int span;
    };
    std::vector<Src> srcs;
    if (password_) {
        // The mask is one byte wide, so in display_ a byte offset equals a character index. All of
        // it takes the format of the first span.
        display_.assign(utf8Chars_, '*');
        if (!display_.empty()) srcs.push_back({0, display_.size(), spans_.empty() ? -1 : 0});
    } else {
        display_ = text_;
        for (std::size_t k = 0; k < spans_.size(); ++k) srcs.push_back({spans_[k].begin, spans_[k].end, int(k)});
    }
    auto fmtOf = [&](int span) -> const ResolvedFormat& {
        return span < 0 ? default_ : spans_[static_cast<std::size_t>(span)].fmt;
    };
    // The font of each span, looked up once per layout.
    std::vector<const Font*> fonts(spans_.size() + 1, nullptr);
    auto fontOf = [&](int span) -> const Font& {
        // Shifted by one so that -1, the default format, has slot 0.
        const Font*& f = fonts[static_cast<std::size_t>(span + 1)];
        if (!f) f = &fontFor(fmtOf(span));
        return *f;
    };

    // Atoms: runs of one kind (word, blank, line break) within one span.
    enum class Kind : std::uint8_t { Word, Blank, Break };
    // An atom never crosses a span, so it can be measured with one font. A word with a bold middle
    // is three atoms, which the line breaking below joins again.
    struct Atom {
        std::size_t begin, end;
        int span;
        Kind kind;
        double width;
    };
    std::vector<Atom> atoms;
    for (const auto& s : srcs) {
        const Font& font = fontOf(s.span);
        std::size_t i = s.begin;
        while (i < s.end) {
            std::size_t start = i;
            std::uint32_t cp = decodeUtf8(display_, i);
            Kind k = cp == '\n' ? Kind::Break : isSpace(cp) ? Kind::Blank : Kind::Word;
            if (k != Kind::Break) {
                while (i < s.end) {
                    // Decodes ahead on a copy, so that a character of another kind is left for the
                    // next atom.
                    std::size_t j = i;
                    std::uint32_t c2 = decodeUtf8(display_, j);
                    Kind k2 = c2 == '\n' ? Kind::Break : isSpace(c2) ? Kind::Blank : Kind::Word;
                    if (k2 != k) break;
                    i = j;
                }
            }
            std::string_view piece(display_.data() + start, i - start);
            atoms.push_back({start, i, s.span, k, k == Kind::Break ? 0.0 : double(font.measure(piece))});
        }
    }

    lines_.clear();
    pieces_.clear();
    // At least 1, so a very narrow box still gives the line breaking a positive width.
    const double maxW = std::max(1.0, boxW_ - 2 * kGutter);
    const bool wrap = wordWrap_;
    std::vector<Piece> cur;
    double curW = 0;            // width including trailing blanks
    double contentW = 0;        // width without trailing blanks
    std::size_t lineBegin = 0;
    // Closes the current line at the given byte and starts the next one there. After a line feed
    // the caller moves lineBegin past it, so the line feed belongs to neither line.
    auto finish = [&](std::size_t lineEnd) {
        // Trailing blanks do not count.
        while (!cur.empty()) {
            const auto& last = cur.back();
            std::size_t q = last.begin;
            // A piece holds characters of one kind, so looking at its first one is enough.
            bool blank = q < last.end && isSpace(decodeUtf8(display_, q));
            if (!blank) break;
            cur.pop_back();
        }
        Line ln;
        ln.begin = lineBegin;
        ln.end = lineEnd;
        ln.width = contentW;
        double ascent = 0, h = 0, leading = 0;
        for (const auto& p : cur) {
            const auto& f = fmtOf(p.span);
            const Font& font = fontOf(p.span);
            // Mixed sizes share one baseline and one height, each taken from the largest font on
            // the line.
            ascent = std::max(ascent, double(font.ascent()));
            h = std::max(h, double(font.lineSkip()));
            leading = std::max(leading, f.leading);
            ln.text.append(display_, p.begin, p.end - p.begin);
        }
        if (cur.empty()) {
            // An empty line takes the format where it stands.
            const int span = srcs.empty() ? -1 : srcs.back().span;
            const auto& f = fmtOf(span);
            const Font& font = fontOf(span);
            ascent = font.ascent();
            h = font.lineSkip();
            leading = f.leading;
        }
        ln.ascent = ascent;
        ln.height = h + leading;
        lines_.push_back(std::move(ln));
        pieces_.push_back(std::move(cur));
        cur.clear();
        curW = contentW = 0;
        lineBegin = lineEnd;
    };
    for (std::size_t a = 0; a < atoms.size();) {
        const Atom& at = atoms[a];
        if (at.kind == Kind::Break) {
            finish(at.begin);
            lineBegin = at.end;
            ++a;
            continue;
        }
        if (at.kind == Kind::Blank) {
            // Blanks advance curW but not contentW, so they push the next word along without
            // counting in the line's width if they end up last.
            cur.push_back({at.begin, at.end, at.span, curW});
            curW += at.width;
            ++a;
            continue;
        }
        std::size_t g = a;
        // Neighbouring word atoms, which differ only in format, are measured together, so a line
        // does not break where bold begins in the middle of a word.
        double groupW = 0;
        while (g < atoms.size() && atoms[g].kind == Kind::Word) groupW += atoms[g++].width;
        // With 100 available, 70 used and a word of 40, the word starts a new line. The test on
        // contentW avoids closing a line that has nothing but blanks on it.
        if (wrap && contentW > 0 && curW + groupW > maxW) finish(atoms[a].begin);
        if (wrap && groupW > maxW - curW) {
            // A word longer than the line breaks between characters.
            for (std::size_t k = a; k < g; ++k) {
                const Font& font = fontOf(atoms[k].span);
                std::size_t pos = atoms[k].begin;
                while (pos < atoms[k].end) {
                    std::string_view rest(display_.data() + pos, atoms[k].end - pos);
                    std::size_t fit = font.fitBytes(rest, static_cast<int>(std::floor(maxW - curW)));
                    // Nothing fits behind what is already there, so the same position is tried
                    // again on a new line. That line starts with curW at 0, so this branch is not
                    // taken twice in a row.
                    if (fit == 0 && curW > 0) {
                        finish(pos);
                        continue;
                    }
                    if (fit == 0) {
                        // Not even one character fits on an empty line. One is placed regardless,
                        // because the loop would otherwise never advance.
                        std::size_t one = 0;
                        decodeUtf8(rest, one);
                        fit = one;
                    }
                    double w = font.measure(rest.substr(0, fit));
                    cur.push_back({pos, pos + fit, atoms[k].span, curW});
                    curW += w;
                    contentW = curW;
                    pos += fit;
                    // Only part of the atom fitted, so the line is full. After the last part the
                    // line stays open for what follows.
                    if (pos < atoms[k].end) finish(pos);
                }
            }
        } else {
            for (std::size_t k = a; k < g; ++k) {
                cur.push_back({atoms[k].begin, atoms[k].end, atoms[k].span, curW});
                curW += atoms[k].width;
            }
            contentW = curW;
        }
        a = g;
    }
    // Closes the last line, and so gives even an empty text one line. Text ending in a line feed
    // gets an empty line after it, where the caret can stand.
    finish(display_.size());

    textW_ = 0;
    textH_ = 0;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        textW_ = std::max(textW_, lines_[k].width);
        lines_[k].y = textH_;
        textH_ += lines_[k].height;
    }
    // The leading of the last line is not part of the text.
    if (!lines_.empty()) {
        double lastLeading = lines_.back().height - fontOf(srcs.empty() ? -1 : srcs.back().span).lineSkip();
        if (lastLeading > 0) textH_ -= std::min(lastLeading, lines_.back().height);
    }
}

// Uses the old boxW_ as reference, so the shift has to be worked out before the new size is
// stored. With word wrap the width stays and only the height follows the text.
void TextField::fitBoxToText() {
    if (autoSize_ != AutoSize::None) {
        const double newW = wordWrap_ ? boxW_ : textW_ + 2 * kGutter;
        double newH = textH_ + 2 * kGutter;
        double dx = 0;
        if (!wordWrap_) {
            // Keeps the centre or the right edge in place: when a box of 100 shrinks to 60, it
            // moves by 20 for Center and by 40 for Right.
            if (autoSize_ == AutoSize::Center) dx = (boxW_ - newW) / 2;
            else if (autoSize_ == AutoSize::Right) dx = boxW_ - newW;
        }
        if (dx != 0) {
            // The shift is in local units. Mapping it and the origin through the matrix and taking
            // the difference turns it into a move of the position that respects scale and
            // rotation.
            Point p = transformationMatrix().apply(dx, 0);
            Point o = transformationMatrix().apply(0, 0);
            setPosition(x() + (p.x - o.x), y() + (p.y - o.y));
        }
        boxW_ = newW;
        boxH_ = newH;
    }
}

void TextField::alignLines() const {
    // An empty line takes the alignment of the last text before it.
    std::optional<int> lastSpan;
    if (password_) {
        if (!display_.empty()) lastSpan = spans_.empty() ? -1 : 0;
    } else if (!spans_.empty()) {
        lastSpan = static_cast<int>(spans_.size()) - 1;
    }
    const double avail = std::max(0.0, boxW_ - 2 * kGutter);
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        TextAlign al = default_.align;
        // The first piece decides for the whole line, even if later pieces are aligned
        // differently.
        if (!pieces_[k].empty()) al = pieceFormat(pieces_[k].front()).align;
        else if (lastSpan) al = (*lastSpan < 0 ? default_ : spans_[static_cast<std::size_t>(*lastSpan)].fmt).align;
        if (al == TextAlign::Center) lines_[k].x = (avail - lines_[k].width) / 2;
        else if (al == TextAlign::Right) lines_[k].x = avail - lines_[k].width;
        else lines_[k].x = 0;
    }
}

// --- drawing -----------------------------------------------------------------------------

PixelMap TextField::rasterize(double scale) const {
    // Positions come from the layout at scale 1 and are multiplied, while the glyphs use a font of
    // the scaled size. Line breaks thus stay the same at every scale.
    layOutIfStale();
    // The box, but never more than a texture can hold.
    int w = std::clamp(static_cast<int>(std::ceil(boxW_ * scale)), 1, 8192);
    int h = std::clamp(static_cast<int>(std::ceil(boxH_ * scale)), 1, 8192);
    PixelMap pm(w, h, 0);
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const Line& ln = lines_[k];
        int baseline = static_cast<int>(std::lround((kGutter + ln.y + ln.ascent) * scale));
        for (const auto& p : pieces_[k]) {
            const auto& f = pieceFormat(p);
            const Font& font = fontFor(f, scale);
            int px = static_cast<int>(std::lround((kGutter + ln.x + p.x) * scale));
            // draw() is given the top of the text, so each font's own ascent is taken off the
            // shared baseline. The colour has no alpha of its own and is made opaque.
            font.draw(pm, px, baseline - font.ascent(), std::string_view(display_).substr(p.begin, p.end - p.begin),
                      0xFF000000u | f.color);
        }
    }
    return pm;
}

void TextField::render(const RenderContext& ctx) {
    layOutIfStale();
    const Matrix& m = ctx.matrix;
    // The lengths of the matrix columns are the scales along the two axes. The larger one is used,
    // so neither axis is drawn from a texture that is too coarse.
    double s = std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
    // Steps of 0.05 spare a new texture for each small change during an animation: 1.02 becomes
    // 1.0 and 1.03 becomes 1.05. The limits bound the texture's size and keep the scale above
    // zero.
    s = std::clamp(std::round(s * 20) / 20, 0.25, 8.0);
    if (!display_.empty() && (!texture_ || textureScale_ != s || textureVersion_ != version_)) {
        texture_ = Texture::fromSource(TextureSource::fromPixels(rasterize(s), s));
        textureScale_ = s;
        textureVersion_ = version_;
    }
    if (!display_.empty() && texture_) ctx.drawTexture(*texture_, {0, 0, texture_->width(), texture_->height()});
    if (focused_ && type_ == TextFieldType::Input) {
        double t = now() - lastEditMs_;
        // The caret is shown for the first 530 ms of every 1060 ms. Counting from lastEditMs_
        // makes it visible right after typing or moving.
        if (std::fmod(std::max(0.0, t), 1060.0) < 530.0) {
            Point c = caretPosition();
            double lh = lines_.empty() ? default_.size : lines_.back().height;
            // Finds the line the caret is on by its top, so the caret is as tall as that line.
            for (const auto& ln : lines_)
                if (c.y >= ln.y && c.y < ln.y + ln.height) lh = ln.height;
            ctx.fillRect({kGutter + c.x, kGutter + c.y, 1, lh}, default_.color);
        }
    }
}

// A point above the text counts as on the first line and one below it as on the last. Needs the
// point in the field's own coordinates.
int TextField::charIndexAtPoint(Point local) const {
    layOutIfStale();
    if (lines_.empty()) return 0;
    double px = local.x - kGutter, py = local.y - kGutter;
    std::size_t k = 0;
    while (k + 1 < lines_.size() && py >= lines_[k].y + lines_[k].height) ++k;
    const Line& ln = lines_[k];
    // The nearest boundary between characters on that line.
    std::size_t best = ln.begin;
    // Starts with the line's left edge; the loop then tries the end of each character and keeps
    // the closest. A click on the left half of a letter therefore puts the caret before it, and on
    // the right half after it.
    double bestDist = std::abs(px - ln.x);
    for (const auto& p : pieces_[k]) {
        const Font& font = fontFor(pieceFormat(p));
        for (std::size_t i = p.begin; i < p.end;) {
            decodeUtf8(display_, i);
            // Measures from the start of the piece each time, so the result matches the text as it
            // is drawn.
            double x = ln.x + p.x + font.measure(std::string_view(display_).substr(p.begin, i - p.begin));
            if (std::abs(px - x) < bestDist) {
                bestDist = std::abs(px - x);
                best = i;
            }
        }
    }
    // Counts characters in display_, which has as many as text_ even when masked, so the result is
    // valid as a caret index.
    return static_cast<int>(utf8Length(std::string_view(display_).substr(0, best)));
}

Point TextField::caretPosition() const {
    layOutIfStale();
    // Caret byte in the displayed text.
    std::size_t target = 0;
    {
        std::size_t i = 0;
        // Does not use byteOfChar(), which walks text_: a masked character takes one byte here,
        // whatever its length in the text.
        for (int n = 0; n < caret_ && i < display_.size(); ++n) decodeUtf8(display_, i);
        target = i;
    }
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        const Line& ln = lines_[k];
        bool last = k + 1 == lines_.size();
        // Where a word-wrapped line ends, the same byte also starts the next line. The first match
        // wins, so the caret is drawn at the end of the upper line. After a line feed it belongs
        // to the lower one.
        if (target < ln.begin || (target > ln.end && !last)) continue;
        if (target > ln.end && last) return {ln.x + ln.width, ln.y};
        double x = ln.x;
        for (const auto& p : pieces_[k]) {
            // The piece before has already set x to its end, so a caret between two pieces stands
            // there.
            if (target <= p.begin) break;
            const Font& font = fontFor(pieceFormat(p));
            std::size_t upto = std::min(target, p.end);
            x = ln.x + p.x + font.measure(std::string_view(display_).substr(p.begin, upto - p.begin));
        }
        return {x, ln.y};
    }
    return {0, 0};
}

// --- input ---------------------------------------------------------------------------

void TextField::setType(TextFieldType t) {
    type_ = t;
    if (t != TextFieldType::Input) blur();
}

void TextField::setRestrict(const std::string& pattern) {
    restrict_ = pattern;
    restriction_ = CharRestriction(pattern);
}

void TextField::setDisplayAsPassword(bool v) {
    password_ = v;
    relayout();
}

// Clamps to the text, so typeKey() can pass an index one too far to either side. Restarting the
// blink time shows the caret at its new place at once.
void TextField::setCaretIndex(int index) {
    caret_ = std::clamp(index, 0, static_cast<int>(utf8Chars_));
    lastEditMs_ = now();
    ++version_;
}

// Joining text input and joining the stage are separate steps. A field focused while off the stage
// can be given focus() again later, and then only the second step is made up for.
void TextField::focus() {
    if (type_ != TextFieldType::Input) return;
    auto* st = stage();
    if (!focused_) {
        focused_ = true;
        caret_ = static_cast<int>(utf8Chars_);
        lastEditMs_ = now();
        Rectangle onStage = getBounds(nullptr);
        SoftKeyboardEvent activating(SoftKeyboardEvent::ACTIVATING, keyboardRect());
        dispatchEvent(activating);
        startTextInput(onStage);
        // The keyboard's rectangle is asked for again, as it may differ once text input has
        // started.
        SoftKeyboardEvent activated(SoftKeyboardEvent::ACTIVATE, keyboardRect());
        dispatchEvent(activated);
    }
    if (st) {
        st->setFocus(self());
        // A nonzero id means that the listener is in place, so repeated calls add just one.
        if (!stagePress_) {
            auto stageShared = std::static_pointer_cast<Stage>(st->self());
            // A strong pointer in the listener would let the stage keep the field alive. With a
            // weak one, a press that arrives after the field is gone does nothing.
            std::weak_ptr<DisplayObject> weakSelf = self();
            stagePress_ = st->addEventListener(MouseEvent::MOUSE_DOWN, [this, weakSelf](Event& e) {
                if (weakSelf.lock()) onStagePress(e);
            });
            pressStage_ = stageShared;
        }
    }
}

void TextField::onStagePress(Event& e) {
    // A press outside this field takes the focus away.
    auto* target = dynamic_cast<DisplayObject*>(e.target());
    // Walks up from the pressed object; a press on the field or on something inside it leaves the
    // focus alone.
    for (auto* o = target; o; o = o->parent().get())
        if (o == this) return;
    blur();
}

// Can be called at any time. The stage listener is removed even if the field has no focus, and the
// rest runs only for a focused field, so the event is sent once per focus.
void TextField::blur() {
    if (auto st = pressStage_.lock()) {
        st->removeEventListener(stagePress_);
        // The stage's focus is cleared only while it is still this field, so focus already given
        // to another object is not taken away.
        if (focused_ && st->focus().get() == this) st->setFocus(nullptr);
    }
    stagePress_ = 0;
    pressStage_.reset();
    if (!focused_) return;
    // Cleared before the event below, so a listener that calls blur() again gets no second event.
    focused_ = false;
    ++version_;
    stopTextInput();
    SoftKeyboardEvent deactivated(SoftKeyboardEvent::DEACTIVATE, Rectangle{});
    dispatchEvent(deactivated);
}

// Filters the input one character at a time, inserts what is left at the caret and returns how
// many characters were taken. If none were, nothing changes and no event is sent.
int TextField::typeText(const std::string& utf8) {
    std::string accepted;
    int count = 0;
    std::size_t length = utf8Chars_;
    for (std::size_t i = 0; i < utf8.size();) {
        std::uint32_t cp = decodeUtf8(utf8, i);
        if (cp == '\r' || cp == '\n') {
            // A single-line field skips line breaks and goes on, so pasted lines are joined.
            if (!multiline_) continue;
            cp = '\n';
        } else if (cp < 0x20) {
            continue;
        }
        if (!restriction_.allows(cp)) continue;
        // Zero or less means no limit. Characters refused above do not use up room: with room for
        // two, "a1b2c" in a field for digits gives "12".
        if (maxChars > 0 && length >= static_cast<std::size_t>(maxChars)) break;
        appendUtf8(accepted, cp);
        ++length;
        ++count;
    }
    if (count == 0) return 0;
    insertAt(byteOfChar(caret_), accepted, default_);
    // Counted along the way, so the whole text need not be decoded again.
    utf8Chars_ = length;
    caret_ += count;
    lastEditMs_ = now();
    relayout();
    userChanged();
    return count;
}

// Returns false for a key the field has no use for, and true for one it handles even when nothing
// is left to delete. The cases that break out of the switch have changed the text and share the
// steps at the end.
bool TextField::typeKey(int keyCode) {
    int n = static_cast<int>(utf8Chars_);
    switch (keyCode) {
        case Keys::BACKSPACE:
            if (caret_ == 0) return true;
            // Both ends go through byteOfChar(), so a character of several bytes is removed whole.
            eraseRange(byteOfChar(caret_ - 1), byteOfChar(caret_));
            --caret_;
            break;
        case Keys::DELETE_KEY:
            if (caret_ >= n) return true;
            eraseRange(byteOfChar(caret_), byteOfChar(caret_ + 1));
            break;
        case Keys::LEFT: setCaretIndex(caret_ - 1); return true;
        case Keys::RIGHT: setCaretIndex(caret_ + 1); return true;
        case Keys::HOME: setCaretIndex(0); return true;
        case Keys::END: setCaretIndex(n); return true;
        case Keys::ENTER:
            if (!multiline_) return false;
            // Goes through typeText(), so the length limit and the restriction hold for line
            // breaks too.
            return typeText("\n") > 0;
        default: return false;
    }
    // Renewed before relayout(), as eraseRange() does not touch it.
    utf8Chars_ = utf8Length(text_);
    lastEditMs_ = now();
    relayout();
    userChanged();
    return true;
}

// Reached from typeText() and typeKey(). setText(), setHtmlText() and appendText() do not call it,
// so a listener may set the text without causing another event.
void TextField::userChanged() {
    Event e("change", true);
    dispatchEvent(e);
}

}  // namespace rt
