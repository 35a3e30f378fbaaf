/*
 * Ties class names to the widgets' view classes in the ViewClasses registry, each under its
 * package-qualified name.
 */
#include "screens/views/layout/elements/LayoutWidgets.hpp"

#include "scene/views/ViewClasses.hpp"
#include "screens/views/layout/elements/DoorContainerUI.hpp"
#include "screens/views/layout/elements/LogoutBtnUI.hpp"
#include "screens/views/layout/elements/TapWidgets.hpp"

namespace korvelo::screens {

// The package, a dot and the class name: "ExitSignUI" becomes WIDGET_PACKAGE followed by
// ".ExitSignUI".
std::string widgetClassName(const char* className) { return std::string(WIDGET_PACKAGE) + "." + className; }

// Has to run before a container's view class is looked up by one of these names.
void registerLayoutWidgets() {
    using scene::ContainerView;
    using scene::ViewClasses;
    // The compiler does not tie the text to the class beside it: renaming a class leaves its key
    // unchanged, and a mistyped key still compiles.
    ViewClasses::defineContainer(widgetClassName("LeftMenuUI"), ContainerView::classOf<LeftMenuUI>());
    ViewClasses::defineContainer(widgetClassName("RightMenuUI"), ContainerView::classOf<RightMenuUI>());
    ViewClasses::defineContainer(widgetClassName("MiddleMenuUI"), ContainerView::classOf<MiddleMenuUI>());
    ViewClasses::defineContainer(widgetClassName("LogoutBtnUI"), ContainerView::classOf<LogoutBtnUI>());
    ViewClasses::defineContainer(widgetClassName("CabinSignUI"), ContainerView::classOf<CabinSignUI>());
    ViewClasses::defineContainer(widgetClassName("ExitSignUI"), ContainerView::classOf<ExitSignUI>());
    ViewClasses::defineContainer(widgetClassName("DoorContainerUI"), ContainerView::classOf<DoorContainerUI>());
}

}  // namespace korvelo::screens
