#pragma once
// The models of the layout tree: a scene holds cells (depth planes), a cell
// columns (screens side by side), a column layers (strips in z order), a
// layer containers (named places) and a container assets (its pictures).
//
// Every model keeps its record, its children in record order and one view,
// which it makes together with the view's placement. A model is made with
// BaseModel::create, which runs its construction: first the children from
// the record (each child record's `index` set to its position), then the
// placement and the view, so a child's view exists before its parent's.
// Nothing is drawn until the scene's view reaches the stage: each view then
// has its model build the child views into it (buildView) and lays itself
// out.
//
// Ownership: a model owns its children and its view; the parent link is
// weak and is set only by the parent that makes or adopts the child.
// dispose ends a model and is harmless a second time.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/db/datas/LayoutRecords.hpp"
#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/models/utils/PhiMatrix.hpp"
#include "scene/views/BaseView.hpp"

namespace korvelo::scene {

/// The records of a typed list of a layout record, in order.
template <class R>
std::vector<std::shared_ptr<R>> recordsOf(const std::shared_ptr<rt::List>& list) {
    std::vector<std::shared_ptr<R>> out;
    if (!list) return out;
    out.reserve(list->items.size());
    for (const auto& item : list->items)
        if (auto r = item.recordAs<R>()) out.push_back(std::move(r));
    return out;
}


class BaseModel : public rt::EventDispatcher {
public:
    /// Only BaseModel::create makes models.
    class Key {
        Key() = default;
        friend class BaseModel;
    };

    explicit BaseModel(Key);
    ~BaseModel() override;
    BaseModel(const BaseModel&) = delete;
    BaseModel& operator=(const BaseModel&) = delete;

    /// Makes a model of class M (constructed with a Key and `args`) and runs
    /// its construction.
    template <class M, class... Args>
    static std::shared_ptr<M> create(Args&&... args) {
        auto model = std::make_shared<M>(Key{}, std::forward<Args>(args)...);
        static_cast<BaseModel&>(*model).construct();
        return model;
    }

    /// The shared perspective grid.
    [[nodiscard]] const std::shared_ptr<PhiMatrix>& phiMatrix() const { return PhiMatrix::getInstance(); }

    /// Builds the child views into this model's view; the base raises a
    /// plain "complete".
    virtual void buildView();
    /// Re-orders the children's views (the column's drawing order).
    virtual void reOrder() {}
    /// Clears the parent link, takes the view off its parent view and
    /// disposes it.
    virtual void dispose();
    [[nodiscard]] bool disposed() const { return disposed_; }

    [[nodiscard]] const std::shared_ptr<BaseView>& baseView() const { return view_; }
    [[nodiscard]] std::shared_ptr<BaseModel> parentModel() const { return parent_.lock(); }

protected:
    /// Builds the children from the record, then the placement and the view.
    virtual void construct() = 0;
    /// Takes a child out of this model's list (the child is being disposed).
    virtual void forgetChild(const BaseModel& child) { (void)child; }
    /// Links a child to this model.
    void adopt(BaseModel& child) { child.parent_ = self<BaseModel>(); }
    /// Clears a child's link to this model.
    static void release(BaseModel& child) { child.parent_.reset(); }
    /// Takes this model out of its parent's list.
    void leaveParent();
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    [[nodiscard]] std::shared_ptr<T> parentAs() const {
        return std::static_pointer_cast<T>(parent_.lock());
    }
    /// Raises ModelEvent "dataChange".
    void dataChanged();
    /// Writes a different record into `field` and raises "dataChange".
    template <class R>
    void replaceData(std::shared_ptr<R>& field, std::shared_ptr<R> data) {
        if (data == field) return;
        field = std::move(data);
        dataChanged();
    }

    /// The children of a record list, in order: each record's position is
    /// written into its `index`, `make` makes the child (none skips it) and
    /// the child is linked to this model.
    template <class Record, class Make>
    auto adoptChildren(const std::shared_ptr<rt::List>& list, Make make) {
        using Child = typename std::invoke_result_t<Make, const std::shared_ptr<Record>&>::element_type;
        std::vector<std::shared_ptr<Child>> children;
        const auto records = recordsOf<Record>(list);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records[i]->index = static_cast<decltype(records[i]->index)>(i);
            if (auto child = make(records[i])) {
                adopt(*child);
                children.push_back(std::move(child));
            }
        }
        return children;
    }
    /// Disposes each child of a list (a copy: each takes itself out).
    template <class Child>
    static void disposeEach(const std::vector<std::shared_ptr<Child>>& children) {
        for (const auto& child : std::vector(children)) child->dispose();
    }
    /// Takes a child out of a list.
    template <class Child>
    static void erase(std::vector<std::shared_ptr<Child>>& children, const BaseModel& child) {
        std::erase_if(children, [&](const auto& c) { return c.get() == &child; });
    }
    /// The placement of this node: its record's layout block, named `id`.
    [[nodiscard]] std::shared_ptr<PhiLayout> placementOf(const std::shared_ptr<db::LayoutData>& layout,
                                                         const std::string& id) const;
    /// The view of this model: made by `viewClass` when it is given and
    /// makes one, else of the default class.
    template <class DefaultView, class Model, class Class>
    void makeView(const Class& viewClass, const std::shared_ptr<PhiLayout>& placement) {
        auto model = self<Model>();
        if (viewClass) view_ = viewClass(model, placement);
        if (!view_) view_ = BaseView::create<DefaultView>(model, placement);
    }

    std::shared_ptr<BaseView> view_;

private:
    std::weak_ptr<BaseModel> parent_;
    bool disposed_ = false;
};

}  // namespace korvelo::scene
