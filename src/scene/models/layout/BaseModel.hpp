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
#include <utility>
#include <vector>

#include "runtime/Events.hpp"
#include "runtime/Value.hpp"
#include "scene/models/utils/PhiMatrix.hpp"

namespace korvelo::scene {

class BaseView;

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

    std::shared_ptr<BaseView> view_;

private:
    std::weak_ptr<BaseModel> parent_;
    bool disposed_ = false;
};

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

}  // namespace korvelo::scene
