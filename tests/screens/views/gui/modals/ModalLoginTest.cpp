// The sign-in pop-up against the local gateway: a refusal, then the right
// password with the user record's "change" sequence and the greeting it
// allows; a server error; Enter pressed twice while the gateway is slow;
// what the fields let through; the soft keyboard's offset; the password
// page's address.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/OnlineSettings.hpp"
#include "online/UserObject.hpp"
#include "runtime/Trace.hpp"
#include "runtime/platform/Application.hpp"
#include "screens/MenuFixture.hpp"
#include "screens/views/gui/modals/ModalLogin.hpp"

using namespace korvelo;
using korvelo::app::ModalEvent;
using korvelo::screens::ModalLogin;
using screenstest::EventLog;
using screenstest::MenuPopUps;
using screenstest::Played;
using testing_support::kAyse;
using testing_support::kAysePassword;
using testing_support::kMert;
using testing_support::kMertPassword;
using testing_support::pumpFor;

namespace {

// Drives the sign-in pop-up through its real fields, buttons and keys against a gateway started in
// a chosen mode. A test opens the pop-up, fills both fields, sends with Enter or the button, and
// waits with answered() until the call is no longer out. That wait covers the answer only, so
// positions and the closing are read after a further run(400), which plays the slides to their
// end. The results are read from three places: the pop-up's clips, the shared user record, and
// what was stored or traced.
class Login : public MenuPopUps {
protected:
    std::shared_ptr<ModalLogin> openLogin() {
        auto p = openMenu<ModalLogin>();
        run(400);
        return p;
    }
    static std::shared_ptr<rt::TextField> input(const ModalLogin& p, const char* box) {
        // Children are reached by a dotted path: "mcUsername" becomes
        // "mcControls.mcUsername.txtInput".
        return p.childAs<rt::TextField>(std::string("mcControls.") + box + ".txtInput");
    }
    static std::string errorText(const ModalLogin& p) {
        auto f = p.childAs<rt::TextField>("mcError.txtMessage");
        // Without the message field the result is an empty text, so a comparison fails instead of
        // the test crashing.
        return f ? f->text() : "";
    }
    static double errorY(const ModalLogin& p) { return p.child("mcError")->y(); }
    static bool markShown(const ModalLogin& p, const char* box) {
        return p.child(std::string("mcControls.") + box + ".mcExclamation")->visible();
    }
    void fill(const ModalLogin& p, const std::string& name, const std::string& password) {
        // Typed rather than set, so the text passes the fields' own input rules and the focus
        // moves as it does for a player. The password comes last and keeps the focus.
        typeInto(input(p, "mcUsername"), name);
        typeInto(input(p, "mcPassword"), password);
    }
    /// Waits for the answer of the sign-in that is out.
    bool answered(const ModalLogin& p) { return waitFor([&] { return !p.waiting(); }); }
};

}  // namespace

TEST_F(Login, ARefusalShowsTheErrorThenTheRightPasswordSignsInChangeByChangeAndCloses) {
    startGateway();
    // Played before the sign-in so that the gateway has 1250 points to report; they appear as xp
    // in the last of the changes below.
    play({.userId = 2, .levelId = 1, .score = 640, .gainedXP = 1250, .success = true});
    std::vector<std::string> changes;
    std::string greeting;
    std::shared_ptr<ModalLogin> login;
    bool onStageAtGreeting = false;
    user().addEventListener(online::UserObject::CHANGE, [&](rt::Event&) {
        auto& u = user();
        // One line per change, holding the whole record, so the test pins the order in which the
        // fields are filled as well as their final values.
        changes.push_back(std::string(u.isLoggedIn() ? "in" : "out") + " id=" + std::to_string(u.userId()) +
                          " name=" + u.name() + " fb=" + (u.fbLoginRequired() ? "1" : "0") +
                          " xp=" + rt::numberToText(u.currentXP()));
        // What the menu's badge writes on each change.
        greeting = "Hoş Geldin \n" + u.name();
        // The listener is added before the pop-up exists, hence the null check. Each change
        // overwrites the flag, so the last one decides.
        onStageAtGreeting = login && login->stage() != nullptr;
    });
    // The search for secrets at the end then covers only the lines traced from here on.
    traces.clear();

    login = openLogin();
    EventLog log(*login);
    const double hiddenY = errorY(*login);
    // At rest the message sits exactly its own height above the place where it is shown.
    EXPECT_DOUBLE_EQ(hiddenY, ModalLogin::MESSAGE_Y - login->child("mcError")->height());

    fill(*login, kMert, "yanlış parola");
    EXPECT_EQ(login->username(), kMert);
    tap(*login, "mcControls.mcBtnSend");
    EXPECT_TRUE(login->waiting());
    EXPECT_FALSE(login->child("mcControls")->visible());
    EXPECT_EQ(user().password(), "yanlış parola") << "the credentials reach the record before the answer";
    ASSERT_TRUE(answered(*login));
    // The message slides in after the answer, so its position is final only once this has run.
    run(400);
    EXPECT_EQ(errorText(*login), "Hatalı Kullanıcı Adı / Şifre");
    EXPECT_DOUBLE_EQ(errorY(*login), ModalLogin::MESSAGE_Y);
    // A refusal empties both fields, which is why the second attempt types the name again as well.
    EXPECT_EQ(input(*login, "mcUsername")->text(), "");
    EXPECT_EQ(input(*login, "mcPassword")->text(), "");
    EXPECT_TRUE(login->child("mcControls")->visible());
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_TRUE(changes.empty()) << "a refusal of a signed-out record changes nothing";

    fill(*login, kMert, kMertPassword);
    // The first attempt used the button; this one uses Enter, so both ways of sending are covered.
    pressKey(ModalLogin::ENTER);
    ASSERT_TRUE(answered(*login));
    // The record counts as signed in before it has an id or a name: the first change still shows
    // id -1 and an empty name. The name arrives with the third change and the points with the
    // fifth, so a listener that acts on the first change alone would greet nobody.
    EXPECT_EQ(changes, (std::vector<std::string>{
                           "in id=-1 name= fb=1 xp=0",
                           "in id=2 name= fb=1 xp=0",
                           "in id=2 name=Mert Kaya fb=1 xp=0",
                           "in id=2 name=Mert Kaya fb=0 xp=0",
                           "in id=2 name=Mert Kaya fb=0 xp=1250",
                       }));
    EXPECT_EQ(greeting, "Hoş Geldin \nMert Kaya");
    EXPECT_TRUE(onStageAtGreeting) << "the badge greets while the pop-up is still there";
    EXPECT_TRUE(login->runningTransition()) << "sliding out";
    run(400);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modalClosed"}));
    EXPECT_FALSE(registered(login));

    // Kept for the next automatic sign-in: the password in the protected
    // store only, never in the store file, never in the trace.
    EXPECT_EQ((vault->secrets[{"ZEPStudent", "password"}]), kMertPassword);
    // Finding the name proves that the store was written; without that, the missing password on
    // the next line would prove nothing.
    EXPECT_NE(storeText().find("Mert Kaya"), std::string::npos);
    EXPECT_EQ(storeText().find(kMertPassword), std::string::npos);
    for (const auto& line : traces.lines()) {
        EXPECT_EQ(line.find(kMertPassword), std::string::npos) << line;
        EXPECT_EQ(line.find("yanlış parola"), std::string::npos) << line;
        EXPECT_EQ(line.find(kMert), std::string::npos) << line;
    }
}

TEST_F(Login, AServerErrorShowsTheUnknownErrorAndTheFormComesBack) {
    startGateway("http500");
    auto login = openLogin();
    fill(*login, kAyse, kAysePassword);
    pressKey(ModalLogin::ENTER);
    ASSERT_TRUE(answered(*login));
    run(400);
    EXPECT_EQ(errorText(*login), "Tanımlanamayan Hata");
    EXPECT_DOUBLE_EQ(errorY(*login), ModalLogin::MESSAGE_Y);
    EXPECT_TRUE(login->child("mcControls")->visible());
    EXPECT_FALSE(login->child("mcProgress")->visible());
    EXPECT_FALSE(user().isLoggedIn());
    EXPECT_TRUE(registered(login)) << "only a sign-in closes it";

    // The next answer puts the message away first.
    startGateway();
    // With the error mode gone, a wrong password is answered as a refusal, so the text must change
    // from the unknown error to the refusal's.
    fill(*login, kAyse, "yanlış");
    tap(*login, "mcControls.mcBtnSend");
    ASSERT_TRUE(answered(*login));
    run(400);
    EXPECT_EQ(errorText(*login), "Hatalı Kullanıcı Adı / Şifre");
}

TEST_F(Login, EnterTwiceWhileTheGatewayIsSlowSendsOneSignIn) {
    // The delay keeps the first call out while the second Enter and the tap arrive.
    startGateway("delay", {"--delay", "600"});
    auto login = openLogin();
    EventLog log(*login);
    fill(*login, kAyse, kAysePassword);
    pressKey(ModalLogin::ENTER);
    pressKey(ModalLogin::ENTER);
    tap(*login, "mcControls.mcBtnSend");
    EXPECT_EQ(pendingCalls(), 1u);
    ASSERT_TRUE(answered(*login));
    EXPECT_TRUE(user().isLoggedIn());
    EXPECT_EQ(user().userId(), 1);
    run(400);
    // Leaves time for a late second answer, which could show up as another event in the log.
    pumpFor(300);
    EXPECT_EQ(log.seen, (std::vector<std::string>{"modalClosed"}));
    EXPECT_EQ(pendingCalls(), 0u);
}

TEST_F(Login, NothingIsSentUntilBothFieldsHoldSomethingAndOnlyOnceItHasOpened) {
    startGateway();
    // Not openLogin(), which would run the slide-in to its end. Both fields are filled here, so
    // only the unfinished opening can hold Enter back.
    auto login = openMenu<ModalLogin>();
    input(*login, "mcUsername")->setText(kAyse);
    input(*login, "mcPassword")->setText(kAysePassword);
    pressKey(ModalLogin::ENTER);
    EXPECT_FALSE(login->waiting()) << "Enter is heard from the end of the slide-in";
    EXPECT_EQ(pendingCalls(), 0u);
    run(400);

    struct Case {
        const char* name;
        const char* password;
        bool nameMark, passwordMark;
    };
    // The cases share one pop-up, so the marks must follow each attempt: the name's mark is set by
    // the first case, gone in the second and back in the third.
    for (const Case& c : {Case{"", "", true, true}, Case{kAyse, "", false, true}, Case{"", "x", true, false}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        input(*login, "mcUsername")->setText(c.name);
        input(*login, "mcPassword")->setText(c.password);
        pressKey(ModalLogin::ENTER);
        EXPECT_FALSE(login->waiting());
        EXPECT_EQ(pendingCalls(), 0u);
        EXPECT_EQ(markShown(*login, "mcUsername"), c.nameMark);
        EXPECT_EQ(markShown(*login, "mcPassword"), c.passwordMark);
    }
    input(*login, "mcUsername")->setText(kAyse);
    input(*login, "mcPassword")->setText(kAysePassword);
    pressKey(ModalLogin::ENTER);
    EXPECT_TRUE(login->waiting());
    EXPECT_FALSE(markShown(*login, "mcUsername")) << "the marks hide at the next attempt";
    EXPECT_FALSE(markShown(*login, "mcPassword"));
    ASSERT_TRUE(answered(*login));
    EXPECT_TRUE(user().isLoggedIn());
}

TEST_F(Login, TheUserNameTakesTheCharactersOfAnAddressAndBothFieldsStopAt254) {
    auto login = openLogin();
    auto name = input(*login, "mcUsername");
    auto password = input(*login, "mcPassword");
    struct Case {
        std::string typed, kept;
    };
    // Refused characters drop out one by one and the rest stays: "ayşe yılmaz" loses ş, the blank
    // and ı, which leaves "ayeylmaz".
    const std::vector<Case> cases{
        {"ayse@korvelo.test", "ayse@korvelo.test"},
        {"ayşe yılmaz", "ayeylmaz"},  // no blank, no letter outside A-Z
        {"Ğüİöç", ""},
        {"a`.!#$%&'*+-/=?^_{|}~z0", "a`.!#$%&'*+-/=?^_{|}~z0"},
        {"a\"b(c)d,e:f;g<h>i[j]k\\l", "abcdefghijkl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        name->setText("");
        typeInto(name, c.typed);
        EXPECT_EQ(name->text(), c.kept);
    }

    for (const auto& f : {name, password}) {
        f->setText("");
        typeInto(f, std::string(300, 'a'));
        // size() counts bytes, which equals characters here because each "a" is one byte.
        EXPECT_EQ(f->text().size(), 254u);
        // Goes to the field that still has the focus; a full field must neither grow nor swap its
        // last character.
        stage->textInput("b");
        EXPECT_EQ(f->text(), std::string(254, 'a')) << "the 255th character is refused";
    }

    // The password takes any character and never shows it.
    password->setText("");
    typeInto(password, "şifre 1 Ğ");
    EXPECT_EQ(login->password(), "şifre 1 Ğ");
    ASSERT_EQ(password->numLines(), 1);
    // One star per character, not per byte: the nine characters of "şifre 1 Ğ" take eleven bytes
    // in UTF-8 but show nine stars.
    EXPECT_EQ(password->lines()[0].text, "*********");
}

TEST_F(Login, TheKeyboardOverTheFieldLiftsThePopUpByTwiceTheOverlapAndItsDepartureBringsItBack) {
    auto login = openLogin();
    auto password = input(*login, "mcPassword");
    auto name = input(*login, "mcUsername");
    // Both bottoms are measured before any keyboard comes, since a lifted pop-up would move them.
    const double passwordBottom = password->getBounds(nullptr).bottom();
    const double nameBottom = name->getBounds(nullptr).bottom();
    ASSERT_GT(passwordBottom, nameBottom);

    // A keyboard whose top lies between the two fields' bottoms.
    const double top = (passwordBottom + nameBottom) / 2;
    keyboard = {0, top, 960, 540 - top};
    typeInto(password, "x");
    // The margin of 20 is doubled too: an overlap of 30 would lift the pop-up by 2 * (30 + 20) =
    // 100.
    EXPECT_DOUBLE_EQ(login->y(), -2 * (passwordBottom - top + 20)) << "twice the overlap, not once";
    typeInto(name, "y");  // the password field loses the focus, the name field takes it
    EXPECT_DOUBLE_EQ(login->y(), 0) << "the name field's bottom is above the keyboard";
    typeInto(password, "z");  // the name field's keyboard leaves as the password field's comes
    // The same offset as the first time, so lifts do not add up.
    EXPECT_DOUBLE_EQ(login->y(), -2 * (passwordBottom - top + 20));
    tap({5, 5});  // a press elsewhere: the keyboard goes
    EXPECT_DOUBLE_EQ(login->y(), 0);

    // A keyboard reported at the top of the screen moves nothing.
    keyboard = {0, 0, 960, 200};
    typeInto(password, "w");
    EXPECT_DOUBLE_EQ(login->y(), 0);
}

TEST_F(Login, ThePasswordPageOpensOnlyAtTheConfiguredHostOverHttpsOrLoopback) {
    std::vector<std::string> opened;
    // Stands in for the system's opener, so no browser starts and each address is recorded.
    rt::Application::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* host;
        const char* page;  // "" for none
    };
    // A host with or without a closing slash gets exactly one before the page name. Plain http
    // passes for the loopback address only; another scheme or an empty host opens nothing.
    const std::vector<Case> cases{
        {"https://www.korvelo.example/", "https://www.korvelo.example/lostpw.php"},
        {"https://www.korvelo.example/oyun", "https://www.korvelo.example/oyun/lostpw.php"},
        {"http://127.0.0.1:8088/", "http://127.0.0.1:8088/lostpw.php"},
        {"http://www.korvelo.example/", ""},
        {"ftp://www.korvelo.example/", ""},
        {"", ""},
    };
    auto login = openLogin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        online::OnlineSettings s;
        s.webHostUrl = c.host;
        // Changed while the pop-up is already open, so each tap has to read the host anew.
        online::OnlineSettings::set(s);
        opened.clear();
        tap(*login, "mcControls.mcBtnPWHelp");
        EXPECT_EQ(opened, std::string(c.page).empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.page});
    }
    // The opener refers to the local list, so it must be taken out before the test returns.
    rt::Application::setUrlOpener({});
}
