/*
 * Keeps one map of names to factories per view class type and hands out copies of what it finds.
 * The define, find and clear methods share two templates and differ only in the type they pass, so
 * one name can stand for a column, a layer and a container at once.
 */
#include "scene/views/ViewClasses.hpp"

#include <map>

namespace korvelo::scene {

namespace {

template <class Class>
std::map<std::string, Class, std::less<>>& table() {
    // Built at the first call, so a definition made early in start-up already finds its map.
    static std::map<std::string, Class, std::less<>> classes;
    return classes;
}

template <class Class>
Class lookup(std::string_view ui) {
    if (ui.empty()) return {};
    const auto& classes = table<Class>();
    auto it = classes.find(ui);
    // A missing name gives an empty std::function, which the caller must test before calling.
    return it == classes.end() ? Class{} : it->second;
}

}  // namespace

void ViewClasses::defineColumn(std::string name, ColumnViewClass c) {
    table<ColumnViewClass>().insert_or_assign(std::move(name), std::move(c));
}
void ViewClasses::defineLayer(std::string name, LayerViewClass c) {
    table<LayerViewClass>().insert_or_assign(std::move(name), std::move(c));
}
void ViewClasses::defineContainer(std::string name, ContainerViewClass c) {
    table<ContainerViewClass>().insert_or_assign(std::move(name), std::move(c));
}

ColumnViewClass ViewClasses::column(std::string_view ui) { return lookup<ColumnViewClass>(ui); }
LayerViewClass ViewClasses::layer(std::string_view ui) { return lookup<LayerViewClass>(ui); }
ContainerViewClass ViewClasses::container(std::string_view ui) { return lookup<ContainerViewClass>(ui); }

void ViewClasses::clear() {
    table<ColumnViewClass>().clear();
    table<LayerViewClass>().clear();
    table<ContainerViewClass>().clear();
}

}  // namespace korvelo::scene
