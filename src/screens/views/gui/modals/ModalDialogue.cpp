/*
 * Stores a message and a garment id and, from init on, draws both through refresh, which picks the
 * bubble's frame from the id; values set earlier wait for init.
 */
#include "screens/views/gui/modals/ModalDialogue.hpp"

#include "hud/views/gui/GarmentPictures.hpp"
#include "runtime/text/TextField.hpp"

namespace korvelo::screens {

void ModalDialogue::setMessage(const std::string& text) {
    if (text == message_) return;
    message_ = text;
    if (isInitialised()) refresh();
}

void ModalDialogue::setGarmentId(int id) {
    garmentId_ = id;
    if (isInitialised()) refresh();
}

void ModalDialogue::initDisplayList() { stopAll(); }

void ModalDialogue::refresh() {
    // The frame is chosen before the children are looked up, so that picture and text are those of
    // the frame now shown.
    if (garmentId_ > 0) {
        gotoAndStop(FRAME_PICTURE);
        if (auto picture = childAs<rt::MovieClip>("mcGarmentVisual")) showGarmentPicture(*picture, garmentId_);
    } else {
        gotoAndStop(FRAME_TEXT);
    }
    if (auto text = childAs<rt::TextField>("txtMessage")) text->setText(message_);
}

void ModalDialogue::dispose() {
    if (disposed()) return;
    gotoAndStop(FRAME_PICTURE);
    BaseModal::dispose();
}

}  // namespace korvelo::screens
