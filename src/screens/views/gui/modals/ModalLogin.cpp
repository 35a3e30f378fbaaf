/*
 * Runs a sign-in form that is either being filled in or waiting for an answer. send() checks the
 * fields, stores the credentials in the user record and starts the request; onAnswer() or
 * onFailure() then restores the form before showing a message or sliding out. The visible progress
 * clip is itself the waiting state, so there is no separate flag to keep in step. Soft keyboard
 * events move the whole pop-up up so that the field being edited stays in view.
 */
#include "screens/views/gui/modals/ModalLogin.hpp"

#include "online/NetConnectionSingleton.hpp"
#include "online/OnlineSettings.hpp"
#include "online/ServerValues.hpp"
#include "online/TvkClient.hpp"
#include "online/UserObject.hpp"
#include "runtime/Trace.hpp"
#include "runtime/net/Http.hpp"
#include "runtime/platform/Application.hpp"
#include "runtime/tween/Tween.hpp"
#include "screens/views/gui/modals/MenuText.hpp"

namespace korvelo::screens {

namespace {
constexpr const char* kKeySlot = "loginKeys";
}

ModalLogin::ModalLogin() : BaseModal(Pattern{}), title_(languageCaption("Title_Login")) {}

// Gives null both before init, when there is no form clip yet, and when the box has no such text
// field.
std::shared_ptr<rt::TextField> ModalLogin::field(const char* box) const {
    return controls_ ? controls_->childAs<rt::TextField>(std::string(box) + ".txtInput") : nullptr;
}

std::string ModalLogin::username() const { return user_ ? user_->text() : std::string(); }
std::string ModalLogin::password() const { return pass_ ? pass_->text() : std::string(); }

void ModalLogin::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    if (isInitialised()) refresh();
}

// --- set-up ---------------------------------------------------------------------------

void ModalLogin::initDisplayList() {
    controls_ = childAs<rt::MovieClip>("mcControls");
    error_ = childAs<rt::MovieClip>("mcError");
    progress_ = childAs<rt::MovieClip>("mcProgress");
    // Later methods use these clips without null checks, so an incomplete symbol has to fail here.
    if (!controls_ || !error_ || !progress_) throw rt::ClipError("", 0, symbolName(), "the sign-in form is incomplete");
    controls_->gotoAndStop(1);
    user_ = field("mcUsername");
    pass_ = field("mcPassword");
    if (!user_ || !pass_) throw rt::ClipError("", 0, symbolName(), "the sign-in form has no input fields");
    pass_->setDisplayAsPassword(true);

    send_ = wrapButton("mcControls.mcBtnSend", "send", Taps::Every, [this](rt::Event&) { send(); });
    help_ = wrapButton("mcControls.mcBtnPWHelp", "lostPassword", Taps::Every,
                       [this](rt::Event&) { openPasswordPage(); });

    // The height is taken once, before this class writes any message, and both slides reuse it. A
    // panel 60 high moves between y 330, hidden, and y 390, shown.
    errorHeight_ = error_->height();
    error_->setY(error_->y() - errorHeight_);
    for (const char* box : {"mcUsername", "mcPassword"})
        if (auto mark = controls_->child(std::string(box) + ".mcExclamation")) mark->setVisible(false);
    controls_->setVisible(true);
    progress_->setVisible(false);

    for (const auto& f : {user_, pass_})
        for (const char* type : {rt::SoftKeyboardEvent::ACTIVATING, rt::SoftKeyboardEvent::ACTIVATE,
                                 rt::SoftKeyboardEvent::DEACTIVATE})
            f->addEventListener(type, [this](rt::Event& e) { onKeyboard(e); });
}

// Every refresh empties both fields, so calling it while the player is typing loses the input.
void ModalLogin::refresh() {
    if (auto t = childAs<rt::MovieClip>("mcTitle")) writeText(*t, "txtTitle", title_);
    writeText(*controls_, "txtUN", languageCaption("Capt_UserName"));
    writeText(*controls_, "txtPW", languageCaption("Capt_Password"));
    for (const auto& f : {user_, pass_}) {
        f->setType(rt::TextFieldType::Input);
        f->maxChars = MAX_CHARS;
        f->setText("");
    }
    user_->setRestrict(USERNAME_CHARS);
    pass_->setRestrict("");
}

// --- handlers on and off --------------------------------------------------------------

void ModalLogin::initSignals() {
    BaseModal::initSignals();
    auto* st = stage();
    if (!st) return;
    auto shared = std::static_pointer_cast<rt::Stage>(st->self());
    // The stage is remembered weakly, so that removeSignals() can reach the same stage even when
    // the pop-up is no longer on it, without keeping it alive.
    keyStage_ = shared;
    shared->addEventListener(
        rt::KeyboardEvent::KEY_DOWN,
        [this](rt::Event& e) {
            if (auto* k = dynamic_cast<rt::KeyboardEvent*>(&e); k && k->keyCode == ENTER) send();
        },
        {.owner = this, .slot = kKeySlot});
}

void ModalLogin::removeSignals() {
    BaseModal::removeSignals();
    if (auto st = keyStage_.lock()) st->removeEventListener(rt::KeyboardEvent::KEY_DOWN, this, kKeySlot);
    // With the pointer cleared, a second call, such as the one from dispose(), has no key listener
    // left to remove.
    keyStage_.reset();
}

// --- the form -------------------------------------------------------------------------

bool ModalLogin::validateForm() {
    // The loop does not stop at the first empty field, so both marks are brought up to date in one
    // pass. With a name typed and no password, only the password's mark shows and the result is
    // false. A field that cannot be found counts as empty.
    bool ok = true;
    for (const char* box : {"mcUsername", "mcPassword"}) {
        auto mark = controls_->child(std::string(box) + ".mcExclamation");
        auto f = field(box);
        const bool empty = !f || f->text().empty();
        if (mark) mark->setVisible(empty);
        ok = ok && !empty;
    }
    return ok;
}

void ModalLogin::showMessage(const std::string& text) {
    writeText(*error_, "txtMessage", text);
    // A slide still running, such as the one resetForm() has just started through hideMessage(),
    // would fight over the same y.
    rt::Tween::killTweensOf(error_);
    rt::Tween::fromTo(error_, MESSAGE_SECONDS, {{"y", MESSAGE_Y - errorHeight_}}, {{"y", MESSAGE_Y}});
}

void ModalLogin::hideMessage() {
    rt::Tween::killTweensOf(error_);
    rt::Tween::to(error_, MESSAGE_SECONDS, {{"y", MESSAGE_Y - errorHeight_}});
}

void ModalLogin::resetForm() {
    hideMessage();
    user_->setText("");
    pass_->setText("");
    controls_->gotoAndStop(1);
    controls_->setVisible(true);
    progress_->setVisible(false);
    arm(true);
}

bool ModalLogin::waiting() const { return progress_ && progress_->visible(); }

// Takes effect only on the two buttons; the Enter key is held back by the check at the start of
// send().
void ModalLogin::arm(bool on) {
    send_->setDisabled(!on);
    help_->setDisabled(!on);
}

// --- sending and the answer -------------------------------------------------------------

void ModalLogin::send() {
    // Enter counts only while the form shows, and never while a sign-in is out.
    if (!controls_->visible() || waiting()) return;
    if (!validateForm()) return;
    // Copies are taken so that the record and the request get the same texts, whatever happens to
    // the fields afterwards.
    const std::string typedName = username(), secret = password();
    // From here waiting() is true, which stops a second Enter from starting another request.
    progress_->setVisible(true);
    controls_->setVisible(false);
    controls_->play();
    arm(false);
    // Kept for the next automatic sign-in; the record stores the password
    // in the protected credential store only.
    auto& record = *online::UserObject::instance();
    record.setUsername(typedName);
    record.setPassword(secret);
    // The handlers hold the pop-up weakly, so an answer that comes after it is gone is dropped.
    std::weak_ptr<ModalLogin> weak = std::static_pointer_cast<ModalLogin>(self());
    login_ = online::TvkClient(online::NetConnectionSingleton::getNetConnection()).Login(typedName, secret);
    login_
        ->setResultHandler([weak](const rt::Value& result) {
            if (auto p = weak.lock()) p->onAnswer(result);
        })
        .setErrorHandler([weak](const rt::Value&) {
            if (auto p = weak.lock()) p->onFailure();
        });
}

void ModalLogin::onAnswer(const rt::Value& result) {
    login_.reset();
    // Has to come before showMessage(), because it slides the error panel away; the other order
    // would hide the new message.
    resetForm();
    auto& record = *online::UserObject::instance();
    // Only a boolean false is a refusal, and only it clears the signed-in flag. Null, true or a
    // number falls to the next check, which leaves the flag as it was.
    if (result.isBool() && !result.asBool()) {
        showMessage(languageCaption("Err_Login"));
        record.setIsLoggedIn(false);
        return;
    }
    if (!result.isObject() || !result.asObject()) {
        // Neither a refusal nor a user: nothing to sign in with.
        rt::trace("ModalLogin: the sign-in answer is not a user record");
        showMessage(languageCaption("Err_LoginUnknown"));
        return;
    }
    // Each setter stores the record and raises "change" when its value differs.
    record.setIsLoggedIn(true);
    // A missing or unusable field falls back to its default here, so an incomplete user object
    // still signs in, for example with the id -1.
    record.setUserId(online::int32Or(result["userId"], -1));
    record.setName(online::textOr(result["name"], ""));
    record.setFbLoginRequired(result["fbLoginRequired"].truthy());
    record.setCurrentXP(online::numberOr(result["currentXP"], 0));
    record.save();
    if (auto out = transitonOut()) out->restart();
}

void ModalLogin::onFailure() {
    login_.reset();
    resetForm();
    showMessage(languageCaption("Err_LoginUnknown"));
}

// --- the password page and the soft keyboard -------------------------------------------------

std::string ModalLogin::lostPasswordUrl() {
    std::string host = online::OnlineSettings::get().webHostUrl;
    if (host.empty()) return {};
    // A host with or without a closing slash gives the same address.
    if (host.back() != '/') host += '/';
    std::string url = host + LOST_PASSWORD_PAGE;
    if (!rt::net::urlPolicyError(url).empty()) return {};
    return url;
}

void ModalLogin::openPasswordPage() {
    const std::string url = lostPasswordUrl();
    if (url.empty()) {
        rt::trace("ModalLogin: the password page is not opened: the web host is not HTTPS or loopback");
        return;
    }
    if (!rt::Application::openURL(url)) rt::trace("ModalLogin: the browser could not open", url);
}

void ModalLogin::onKeyboard(rt::Event& e) {
    auto* keyboard = dynamic_cast<rt::SoftKeyboardEvent*>(&e);
    auto* f = dynamic_cast<rt::TextField*>(e.currentTarget());
    // A field that is off the stage has no usable position on screen, so its event is ignored.
    if (!keyboard || !f || !f->stage()) return;
    // The field that lost the focus to the other one: the keyboard stays for that one.
    if (e.type() == rt::SoftKeyboardEvent::DEACTIVATE && (user_->focused() || pass_->focused())) return;
    // The field as it stands with the pop-up at rest, so that the events of
    // one keyboard (about to show, shown) agree, whatever the one before did.
    const rt::Rectangle b = f->getBounds(nullptr);
    // This is how far the pop-up's own y has moved it, in global units; taking it off gives the
    // field's place at y 0.
    const double shift = localToGlobal({0, 0}).y - (parent() ? parent()->localToGlobal({x(), 0}).y : 0);
    const double top = b.y - shift;
    const double bottom = top + b.height;
    const double keyboardTop = keyboard->keyboardRect.y;
    // A keyboard top of 0 counts as no keyboard. With the field's bottom at 500 and the keyboard's
    // top at 450, the overlap is 50 plus a margin of 20, so 70, and the pop-up goes to y -140.
    // Without overlap it returns to 0.
    const double overlap = keyboardTop != 0 && bottom > keyboardTop ? bottom - keyboardTop + 20 : 0;
    rt::trace("ModalLogin: field at", b.x, top, "keyboard overlap", overlap);
    setY(-2 * overlap);
}

// --- disposal ---------------------------------------------------------------------------

void ModalLogin::dispose() {
    if (disposed()) return;
    // Detached before the pointer is dropped, since the request may outlive this pop-up's hold on
    // it.
    if (login_) login_->setResultHandler(nullptr).setErrorHandler(nullptr);
    login_.reset();
    // The Enter listener goes before the clips are released, because send() uses controls_ without
    // a null check.
    removeSignals();
    if (error_) rt::Tween::killTweensOf(error_);
    controls_.reset();
    error_.reset();
    progress_.reset();
    user_.reset();
    pass_.reset();
    send_.reset();
    help_.reset();
    BaseModal::dispose();
}

}  // namespace korvelo::screens
