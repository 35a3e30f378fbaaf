#pragma once
// The procedure board's editor-drawn parts that carry code of their own;
// the board's pack makes them for its children of these symbols.
//
//   MyButton  the check button: frame 1 normal (it stops there), 2 pointer
//             over, 3 disabled; hand cursor, taking the pointer as a whole.
//             setEnable(true) turns input on and shows frame 1, false turns it
//             off and shows frame 3; over and out change frames only while
//             enabled.
//   PopupMc   the instruction pop-up: showPopup(text, callback) keeps the
//             callback, writes `txtDescription` and shows the pop-up; its
//             simple button `okayButton` (wired when the pop-up first stands on
//             the stage) calls the callback.
//   ResultMc  the result panel: its simple button `okayButton` raises "END" on
//             the panel, once.

#include <functional>
#include <string>

#include "runtime/clips/MovieClip.hpp"

namespace korvelo::minigames {

class MyButton : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "MyButton";
    static constexpr int NORMAL = 1, OVER = 2, DISABLED = 3;

    MyButton();
    void setEnable(bool on);
    [[nodiscard]] bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

class PopupMc : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "PopupMc";

    PopupMc();
    void showPopup(const std::string& description, std::function<void()> onOkay);
    void dispose() override;

private:
    std::function<void()> onOkay_;
};

class ResultMc : public rt::MovieClip {
public:
    static constexpr const char* SYMBOL = "ResultMc";
    static constexpr const char* END = "END";

    ResultMc();
};

/// Makes the board's pack build these three parts with their classes (once).
void registerBoardParts();

}  // namespace korvelo::minigames
