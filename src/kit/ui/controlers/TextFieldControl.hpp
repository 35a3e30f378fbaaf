#pragma once
// Takes charge of one native text field (as a rule one drawn inside a clip)
// and renders a label into it: the label is looked up in the string bundle
// "default" and shown literally when the bundle has nothing for it. Applies
// alignment, text format, upper-casing, multi-line and word wrap, and can fit
// the field to its text within least and greatest sizes. Every render starts
// again from the field's size when the control was made and from a
// remembered position. Raises "render" after every render, "resize" after an
// auto-sized fitting and "change" when the label changes.

#include <cfloat>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo {

class TextFieldControl : public rt::EventDispatcher {
public:
    static std::shared_ptr<TextFieldControl> create(const std::shared_ptr<rt::TextField>& field,
                                                    const std::string& label, const std::string& align = "left",
                                                    std::shared_ptr<rt::TextFormat> format = nullptr);
    ~TextFieldControl() override;

    [[nodiscard]] const std::shared_ptr<rt::TextField>& textField() const { return field_; }
    [[nodiscard]] const std::string& label() const { return label_; }
    void setLabel(const std::string& l);
    [[nodiscard]] const std::string& align() const { return align_; }
    /// Takes effect at the next render.
    void setAlign(const std::string& a) { align_ = a; }
    [[nodiscard]] const std::shared_ptr<rt::TextFormat>& textFormat() const { return format_; }
    void setTextFormat(std::shared_ptr<rt::TextFormat> f);

    [[nodiscard]] bool useHtmlText() const { return html_; }
    void setUseHtmlText(bool v) { html_ = v; render(); }
    [[nodiscard]] bool autoSize() const { return autoSize_; }
    void setAutoSize(bool v) { autoSize_ = v; render(); }
    [[nodiscard]] bool multiLine() const { return multiLine_; }
    void setMultiLine(bool v) { multiLine_ = v; render(); }
    [[nodiscard]] bool wordWarp() const { return wordWarp_; }
    void setWordWarp(bool v) { wordWarp_ = v; render(); }
    [[nodiscard]] bool upperCase() const { return upperCase_; }
    void setUpperCase(bool v) { upperCase_ = v; render(); }
    [[nodiscard]] bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { embedFonts_ = v; render(); }
    [[nodiscard]] const std::vector<std::string>& variables() const { return variables_; }
    void setVariables(std::vector<std::string> v) { variables_ = std::move(v); render(); }
    [[nodiscard]] const std::optional<std::string>& language() const { return language_; }
    void setLanguage(std::optional<std::string> l) { language_ = std::move(l); render(); }

    [[nodiscard]] double minWidth() const { return minWidth_; }
    [[nodiscard]] double minHeight() const { return minHeight_; }
    [[nodiscard]] double maxWidth() const { return maxWidth_; }
    [[nodiscard]] double maxHeight() const { return maxHeight_; }
    /// Take effect at the next render.
    void setMinWidth(double v) { minWidth_ = v; }
    void setMinHeight(double v) { minHeight_ = v; }
    void setMaxWidth(double v) { maxWidth_ = v; render(); }
    void setMaxHeight(double v) { maxHeight_ = v; render(); }

    [[nodiscard]] double iwidth() const { return iwidth_; }
    [[nodiscard]] double iheight() const { return iheight_; }
    /// The measured text size + 5 from the last auto-sized render (NaN before).
    [[nodiscard]] double textWidth() const { return textWidth_; }
    [[nodiscard]] double textHeight() const { return textHeight_; }
    void setTextWidth(double v) { textWidth_ = v; }

    /// Moves the remembered position and the field at once.
    void setX(double v);
    void setY(double v);

    /// Renders the label into the field (the argument is ignored).
    void render(const rt::Value& ignored = {});

    // Names the control does not define are the field's.
    [[nodiscard]] rt::Value getProperty(std::string_view name) const;
    bool setProperty(std::string_view name, const rt::Value& v);
    rt::Value callProperty(std::string_view name, const std::vector<rt::Value>& args);
    bool deleteProperty(std::string_view name);

protected:
    TextFieldControl() = default;
    void configUI();
    void reformat(const std::string& align);

private:
    [[nodiscard]] std::string lookup() const;

    std::shared_ptr<rt::TextField> field_;
    std::string label_;
    std::string align_ = "left";
    std::shared_ptr<rt::TextFormat> format_;
    bool html_ = false, autoSize_ = false, multiLine_ = false, wordWarp_ = false, upperCase_ = false;
    bool embedFonts_ = true;
    std::vector<std::string> variables_;
    std::optional<std::string> language_;
    double minWidth_ = 0, minHeight_ = 0, maxWidth_ = DBL_MAX, maxHeight_ = DBL_MAX;
    double x_ = 0, y_ = 0, iwidth_ = 0, iheight_ = 0;
    double textWidth_ = NAN, textHeight_ = NAN;
    bool subscribed_ = false;
    rt::ListenerId bundleSub_ = 0;
};

/// Upper-cases UTF-8 text by the rules of a locale ("tr…" maps i to İ and ı to I).
std::string toUpperCase(const std::string& utf8, const std::string& locale);

}  // namespace korvelo
