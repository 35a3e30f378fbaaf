#pragma once
// The seven layout widgets under the qualified class names the layouts give
// in a container's `ui`: the package WIDGET_PACKAGE, a dot and the class
// name ("com.tvk.korvelo.views.layout.elements.CabinSignUI"). Start-up
// defines them once, before the first scene is built; a layout naming any
// other class keeps the plain container view.

#include <string>

namespace korvelo::screens {

inline constexpr const char* WIDGET_PACKAGE = "com.tvk.korvelo.views.layout.elements";

/// The qualified name of a widget class.
[[nodiscard]] std::string widgetClassName(const char* className);

/// Defines LeftMenuUI, RightMenuUI, MiddleMenuUI, LogoutBtnUI, CabinSignUI,
/// ExitSignUI and DoorContainerUI in the scene framework's view classes.
void registerLayoutWidgets();

}  // namespace korvelo::screens
