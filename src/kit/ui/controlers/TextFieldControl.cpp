/*
 * Keeps one text field showing the bundle's text for a label. Most setters store a value and call
 * render, which writes the whole state to the field and gets its text through reformat and lookup;
 * a change of the resource bundles leads to the same render. Nothing is drawn until configUI has
 * subscribed, so create fills in the state, then calls configUI, then render. Without a field the
 * control still keeps its state and raises "change".
 */
#include "kit/ui/controlers/TextFieldControl.hpp"

#include <algorithm>

#include "kit/ui/utils/PropertyAccess.hpp"
#include "runtime/text/ResourceBundle.hpp"

namespace korvelo {

// Walks the bytes and changes ASCII and some two-byte letters; other bytes, such as those of
// three-byte characters, are copied one by one and so stay intact.
std::string toUpperCase(const std::string& s, const std::string& locale) {
    bool turkish = locale.rfind("tr", 0) == 0;
    std::string out;
    // The spare bytes leave room for growth, since a Turkish i goes from one byte to two.
    out.reserve(s.size() + 4);
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c == 'i' && turkish) out += "\xC4\xB0";  // İ
            else out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            ++i;
            continue;
        }
        // Two-byte letters of Turkish and Latin-1.
        if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            // Joins five bits of the first byte with six of the second: ç is C3 A7, giving 0xE7;
            // its capital is 0xC7, written back as C3 87.
            unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            unsigned up = cp;
            if (cp == 0x131) up = 'I';                                        // ı
            else if (cp == 0x11F || cp == 0x15F) up = cp - 1;                 // ğ ş
            else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) up = cp - 0x20;  // ç ö ü …
            // ı becomes the ASCII letter I, which UTF-8 writes as one byte, so the two-byte form
            // below would be wrong for it.
            if (up < 0x80) out += static_cast<char>(up);
            else {
                out += static_cast<char>(0xC0 | (up >> 6));
                out += static_cast<char>(0x80 | (up & 0x3F));
            }
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
        ++i;
    }
    return out;
}

std::shared_ptr<TextFieldControl> TextFieldControl::create(const std::shared_ptr<rt::TextField>& field,
                                                           const std::string& label, const std::string& align,
                                                           std::shared_ptr<rt::TextFormat> format) {
    auto c = std::shared_ptr<TextFieldControl>(new TextFieldControl());
    c->field_ = field;
    c->label_ = label;
    c->align_ = align;
    c->format_ = std::move(format);
    if (field) {
        field->selectable = false;
        c->x_ = field->x();
        c->y_ = field->y();
        c->iwidth_ = field->width();
        c->iheight_ = field->height();
        // The starting size is also the least size, so auto-sizing only enlarges the field until a
        // smaller minimum is set.
        c->minWidth_ = c->iwidth_;
        c->minHeight_ = c->iheight_;
    }
    c->configUI();
    c->render();
    return c;
}

TextFieldControl::~TextFieldControl() {
    if (bundleSub_) rt::ResourceManager::instance().removeEventListener(bundleSub_);
}

void TextFieldControl::configUI() {
    // The listener holds a weak pointer because a strong one would keep the control alive for as
    // long as it is registered. weak_from_this needs an existing shared_ptr owner, so this cannot
    // run in the constructor.
    std::weak_ptr<rt::EventDispatcher> weak = weak_from_this();
    bundleSub_ = rt::ResourceManager::instance().addEventListener(
        rt::ResourceManager::CHANGE,
        [this, weak](rt::Event&) {
            if (weak.lock()) render();
        },
        {.guard = weak.lock()});
    subscribed_ = true;
}

void TextFieldControl::setLabel(const std::string& l) {
    if (l == label_) return;
    label_ = l;
    render();
    dispatch("change");
}

void TextFieldControl::setTextFormat(std::shared_ptr<rt::TextFormat> f) {
    format_ = std::move(f);
    render();
}

void TextFieldControl::setX(double v) {
    x_ = v;
    if (field_) field_->setX(v);
}

void TextFieldControl::setY(double v) {
    y_ = v;
    if (field_) field_->setY(v);
}

// The plain string decides whether the bundle knows the label; only then is it fetched again with
// variables and language. The fallback label is returned as it stands, without upper-casing.
std::string TextFieldControl::lookup() const {
    auto& rm = rt::ResourceManager::instance();
    auto plain = rm.getString("default", label_);
    if (plain && !plain->empty()) {
        auto s = rm.getString("default", label_, variables_, language_);
        if (s && !s->empty()) {
            // This locale only picks the case rules: a set language comes first, then the head of
            // the locale chain, then an empty text, which means the non-Turkish rules.
            std::string locale = language_ ? *language_ : (rm.localeChain().empty() ? "" : rm.localeChain()[0]);
            return upperCase_ ? toUpperCase(*s, locale) : *s;
        }
    }
    return label_;
}

void TextFieldControl::reformat(const std::string& align) {
    std::string text = lookup();
    if (html_) {
        field_->setHtmlText(text);
        return;
    }
    field_->setText(text);
    if (format_) {
        // Writes into the caller's shared format object, so others holding it see the new
        // alignment. A word other than "center" or "right" counts as left.
        format_->align = align == "center" ? rt::TextAlign::Center
                         : align == "right" ? rt::TextAlign::Right
                                            : rt::TextAlign::Left;
        field_->setDefaultTextFormat(*format_);
    }
}

void TextFieldControl::render(const rt::Value&) {
    if (!field_ || !subscribed_) return;
    field_->embedFonts = embedFonts_;
    field_->setMultiline(multiLine_);
    field_->setWordWrap(wordWarp_);
    field_->setPosition(x_, y_);
    // Going back to the starting size keeps one auto-sized fitting from feeding into the next.
    field_->setWidth(iwidth_);
    field_->setHeight(iheight_);
    reformat(align_);
    if (autoSize_) {
        field_->setAutoSize(align_ == "center" ? rt::AutoSize::Center
                            : align_ == "right" ? rt::AutoSize::Right
                                                : rt::AutoSize::Left);
        field_->setHeight(field_->height() + 10);
        field_->setWidth(field_->width() + 10);
        // Text 80 wide measures as 85: a least width of 100 makes the field 100, while a least of
        // 0 and a greatest of 60 make it 60.
        textWidth_ = field_->textWidth() + 5;
        textHeight_ = field_->textHeight() + 5;
        // The least size wins over the greatest.
        double w = std::max(std::min(textWidth_, maxWidth_), minWidth_);
        double h = std::max(std::min(textHeight_, maxHeight_), minHeight_);
        // Auto-sizing is switched off first so that the field keeps the size set next instead of
        // following its text.
        field_->setAutoSize(rt::AutoSize::None);
        field_->setWidth(w);
        field_->setHeight(h);
        dispatch("resize");
    }
    dispatch("render");
}

rt::Value TextFieldControl::getProperty(std::string_view name) const {
    return field_ ? props::get(*field_, name) : rt::Value::missing();
}

bool TextFieldControl::setProperty(std::string_view name, const rt::Value& v) {
    return field_ && props::set(*field_, name, v);
}

rt::Value TextFieldControl::callProperty(std::string_view name, const std::vector<rt::Value>& args) {
    return field_ ? props::call(*field_, name, args) : rt::Value::missing();
}

bool TextFieldControl::deleteProperty(std::string_view name) { return field_ && props::remove(*field_, name); }

}  // namespace korvelo
