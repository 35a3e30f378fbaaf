/*
 * Passes a warning row's caption through setMessage(), which redraws only for a new text, and lets
 * the OK button slide the pop-up out.
 */
#include "screens/views/gui/modals/ModalManagerDialogue.hpp"

#include "data/db/datas/GameRecords.hpp"
#include "screens/views/gui/modals/PopUpTexts.hpp"

namespace korvelo::screens {

void ModalManagerDialogue::setData(rt::Value data) {
    if (auto row = data.recordAs<db::ManagerWarningData>()) setMessage(row->caption);
}

void ModalManagerDialogue::setMessage(const std::string& text) {
    if (text == message_) return;
    message_ = text;
    // Before init the text is only stored, as there is no text field to write to.
    if (isInitialised()) refresh();
}

void ModalManagerDialogue::initDisplayList() {
    stopAll();
    wrapButton("mcBtnOk", "", Taps::First, [this](rt::Event&) { transitonOut()->restart(); });
}

void ModalManagerDialogue::refresh() {
    setText(*this, "txtMessage", message_);
}

}  // namespace korvelo::screens
