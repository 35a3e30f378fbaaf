#pragma once
// The text panels of the bottom bar that fade in and out: the challenge
// question (McChallangeQuestion) and the instant warning (McInstantWarning).
// Each holds a message in the text field mcTFControl.txtMessage, whose
// default format gives the base font size; a new message is laid out at
// once, the same one changes nothing.
//
// Fades take 0.35 s with an exponential in-out ease: in, the panel is visible
// from the start and takes pointer input at the end ("opened"); out, it is
// hidden and takes none at the end ("closed"). A fade started while another
// runs cancels the other, whose end never comes. The panels raise their
// DialogueEvents (not bubbling) only to listeners registered on the panel.

#include <memory>
#include <string>

#include "hud/views/gui/HudClip.hpp"
#include "kit/ui/controlers/TextFieldControl.hpp"
#include "runtime/signals/Signals.hpp"
#include "runtime/tween/Tween.hpp"

namespace korvelo {

class DialoguePanel : public HudClip {
public:
    static constexpr double FADE_SECONDS = 0.35;

    [[nodiscard]] const std::string& message() const { return message_; }
    void setMessage(const std::string& text);
    /// Plays a new fade-out.
    void hide();
    /// Each read cancels the running fade and returns a new paused one.
    std::shared_ptr<rt::Tween> transitonIn();
    std::shared_ptr<rt::Tween> transitonOut();
    void dispose() override;

    [[nodiscard]] const std::shared_ptr<TextFieldControl>& textControl() const { return text_; }
    [[nodiscard]] double baseSize() const { return baseSize_; }

protected:
    DialoguePanel() = default;
    void setUp() override;
    /// Sets up the text control's sizes.
    virtual void configure(TextFieldControl& control) = 0;
    /// Lays the message out (only once set up).
    virtual void layout() = 0;
    /// Where a fade-in starts: the warning's from full transparency.
    virtual void beforeFadeIn() {}
    virtual void afterFadeIn() {}
    virtual void afterFadeOut() {}
    void relayout() {
        if (text_) layout();
    }

    std::shared_ptr<TextFieldControl> text_;
    double baseSize_ = 12;

private:
    void raise(const char* type);
    void takeInput(bool on);
    std::string message_;
    std::shared_ptr<rt::Tween> fade_;
};

/// The step's challenge question, shown while its answers are on screen:
/// 382 wide, 24 to 96 high, one size smaller while 1.1 × the text height is
/// above 96, centred in the field's first box.
class ChallangeQuestion : public DialoguePanel {
public:
    static std::shared_ptr<ChallangeQuestion> create(const ClipPack& pack);
    /// Sets the message and fades in from where the panel stands.
    void show(const std::string& text);
    ChallangeQuestion() = default;

protected:
    void setUp() override;
    void configure(TextFieldControl& control) override;
    void layout() override;
};

/// Feedback on the option just chosen, in the frame of its colour type
/// (type t shows frame t + 1): 25 to 132 high, one size smaller while the
/// text height is above 132. After its fade-in one click anywhere on the
/// panel fades it out.
class InstantWarning : public DialoguePanel {
public:
    static std::shared_ptr<InstantWarning> create(const ClipPack& pack);
    /// Sets the type (always laid out again) and the message, then fades in
    /// from full transparency.
    void show(const std::string& text, int type);
    [[nodiscard]] int type() const { return type_; }
    void setType(int t);
    void dispose() override;
    InstantWarning() = default;

protected:
    void setUp() override;
    void configure(TextFieldControl& control) override;
    void layout() override;
    void beforeFadeIn() override;
    void afterFadeIn() override;
    void afterFadeOut() override;

private:
    int type_ = 0;
    std::unique_ptr<rt::PointerSignalSet> clicks_;
};

}  // namespace korvelo
