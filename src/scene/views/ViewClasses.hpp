#pragma once
// View classes and the closed registry of the names layouts give them.
//
// A view class is a factory: a model makes its view through the class it
// was given, or through the default view class of its level when it was
// given none. The `ui` attribute of a column, layer or container record
// names a class by its qualified name ("com.tvk.korvelo.views.layout.
// elements.CabinSignUI"); the game defines its classes under those names at
// start-up. Nothing is ever loaded by name: a name that is not defined here
// gives no class, and the model falls back to its default view.
//
// A container view class also takes the container record's uiparams: set
// (a JSON object, empty when the record's value is no object or no JSON)
// when the record holds uiparams and the class is not the default view;
// unset otherwise, so the view is made with the model and placement alone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/Value.hpp"

namespace korvelo::scene {

class PhiLayout;
class BaseScene;
class BaseCell;
class BaseColumn;
class BaseLayer;
class BaseContainer;
class SceneView;
class CellView;
class ColumnView;
class LayerView;
class ContainerView;

template <class Model, class View>
using ViewClass = std::function<std::shared_ptr<View>(const std::shared_ptr<Model>&, const std::shared_ptr<PhiLayout>&)>;

using SceneViewClass = ViewClass<BaseScene, SceneView>;
using CellViewClass = ViewClass<BaseCell, CellView>;
using ColumnViewClass = ViewClass<BaseColumn, ColumnView>;
using LayerViewClass = ViewClass<BaseLayer, LayerView>;
using ContainerViewClass = std::function<std::shared_ptr<ContainerView>(
    const std::shared_ptr<BaseContainer>&, const std::shared_ptr<PhiLayout>&, const std::optional<rt::Object>& params)>;

class ViewClasses {
public:
    ViewClasses() = delete;

    /// Defines (or replaces) the class of a qualified name, for the records
    /// of that level of the tree.
    static void defineColumn(std::string name, ColumnViewClass viewClass);
    static void defineLayer(std::string name, LayerViewClass viewClass);
    static void defineContainer(std::string name, ContainerViewClass viewClass);

    /// The class a record's `ui` names; empty for an empty `ui` or a name
    /// that is not defined for that level.
    [[nodiscard]] static ColumnViewClass column(std::string_view ui);
    [[nodiscard]] static LayerViewClass layer(std::string_view ui);
    [[nodiscard]] static ContainerViewClass container(std::string_view ui);

    /// Forgets every definition.
    static void clear();
};

}  // namespace korvelo::scene
