/*
 * Releases the parameter list before the base pop-up is disposed.
 */
#include "minigames/MiniGameModal.hpp"

namespace korvelo::minigames {

void MiniGameModal::dispose() {
    data_ = rt::Value();
    BaseModal::dispose();
}

}  // namespace korvelo::minigames
