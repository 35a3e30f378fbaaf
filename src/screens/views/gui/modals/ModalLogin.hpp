#pragma once
// The sign-in pop-up on the symbol McModalLogin: a user name (the
// characters of an e-mail address) and a masked password, each at most 254
// characters, sent to the remoting service's Login by the send button or the
// Enter key; a success fills and stores the user record and slides the
// pop-up out, a refusal or a failure shows a line in the error panel that
// slides out from under the card. The forgotten-password button opens the
// web host's password page in the system browser.
//
// Children: mcTitle.txtTitle; mcControls (the form, stopped on its frame 1,
// with a short timeline of its own that plays while a sign-in is out) with
// txtUN, txtPW, mcUsername and mcPassword (each txtInput and mcExclamation),
// mcBtnSend and mcBtnPWHelp; mcError.txtMessage; mcProgress.
//
// It follows the pop-up pattern: the two buttons and the stage's Enter key
// are heard between "modalOpened" and "modalClosed". It raises no
// "triggered" and takes no data. A successful sign-in is its only way out.
//
// The credentials go to the user record (which keeps the password in the
// protected credential store only) and to the service; they are never
// written to the trace. The password page is opened only at the configured
// web host, and only when that address is HTTPS or loopback.

#include <memory>
#include <string>

#include "online/ResponderSignal.hpp"
#include "runtime/text/TextField.hpp"
#include "screens/views/gui/modals/BaseModal.hpp"

namespace korvelo::screens {

class ModalLogin : public BaseModal {
public:
    static constexpr const char* SYMBOL = "McModalLogin";
    /// The characters a user name may be typed with.
    static constexpr const char* USERNAME_CHARS = "A-Za-z0-9@`.!#$%&'*+\\-/=?\\^_{|}~";
    static constexpr int MAX_CHARS = 254;
    /// Where the error panel shows (its top edge), and its slide.
    static constexpr double MESSAGE_Y = 390;
    static constexpr double MESSAGE_SECONDS = 0.35;
    /// The key code that sends.
    static constexpr int ENTER = 13;
    /// The page on the web host.
    static constexpr const char* LOST_PASSWORD_PAGE = "lostpw.php";

    ModalLogin();

    /// The current texts of the two fields.
    [[nodiscard]] std::string username() const;
    [[nodiscard]] std::string password() const;
    [[nodiscard]] const std::string& title() const { return title_; }
    /// A different title redraws the form, which empties both fields.
    void setTitle(const std::string& title);

    /// Hides both warning marks; true when both fields hold something,
    /// else shows the mark of each empty one.
    bool validateForm();
    /// The text into the error panel, slid down to MESSAGE_Y.
    void showMessage(const std::string& text);
    /// Slides the error panel back under the card.
    void hideMessage();
    /// Hides the message, empties both fields, shows the form, hides the
    /// waiting indicator and arms the buttons.
    void resetForm();

    /// True while a sign-in is out (the waiting indicator shows).
    [[nodiscard]] bool waiting() const;
    /// The password page's address from the settings, or "" when it may not
    /// be opened (no web host, or neither HTTPS nor loopback).
    [[nodiscard]] static std::string lostPasswordUrl();

    void dispose() override;

protected:
    void initDisplayList() override;
    void refresh() override;
    void initSignals() override;
    void removeSignals() override;

private:
    void send();
    void onAnswer(const rt::Value& result);
    void onFailure();
    void openPasswordPage();
    void onKeyboard(rt::Event& e);
    void arm(bool on);
    [[nodiscard]] std::shared_ptr<rt::TextField> field(const char* box) const;

    std::string title_;
    std::shared_ptr<rt::MovieClip> controls_, error_, progress_;
    std::shared_ptr<AbstractButton> send_, help_;
    std::shared_ptr<rt::TextField> user_, pass_;
    double errorHeight_ = 0;
    std::weak_ptr<rt::Stage> keyStage_;
    std::shared_ptr<online::IResponderSignal> login_;
};

}  // namespace korvelo::screens
