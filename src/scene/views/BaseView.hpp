#pragma once
// The view of one node of the layout tree.
//
// A view carries its node's placement (`coordinate`) and two sprites of its
// own: `components` (its first child, drawn below) and `contents` (its
// second, drawn above). The models put their child views into it: a scene
// view holds one ParallaxSprite per cell, a cell view its column views as
// direct children, a column view its layer views in its components or
// contents, a layer view its container views as direct children, a
// container view its pictures in its components.
//
// Visibility: the view is displayed exactly when its visible wish is true
// and it is not hidden. `visible` and `setVisible` here are the wish;
// rt::DisplayObject::visible() of the base tells what is displayed.
//
// `invalidate` lays the view out again: each direct child view is laid out
// first, by its own invalidate, with its contents left out of its measure;
// then this view's placement sets its pivot, position and flow; the
// children's contents then count again, on top of their children. So the
// contents of child views never count in the size, pivot or flow of their
// parent (garment holders in a container's contents do not move its layer's
// pivot), while a view invalidated directly measures itself with its own
// contents. Views inside a components or contents sprite, or inside a
// ParallaxSprite, are no direct children and lay themselves out.
//
// Life: made with BaseView::create (the view becomes its placement's
// target); the first time it reaches the stage, initDisplayList has the
// model build the child views into it and then lays it out. dispose
// releases both sprites with everything in them, then forgets the model and
// the placement. The model is referenced, not owned.

#include <memory>
#include <utility>

#include "runtime/display/Shapes.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/AbstractSprite.hpp"

namespace korvelo::scene {

class BaseModel;

class BaseView : public AbstractSprite {
public:
    /// Only BaseView::create makes views.
    class Key {
        Key() = default;
        friend class BaseView;
    };

    BaseView(Key, const std::shared_ptr<BaseModel>& model, std::shared_ptr<PhiLayout> coordinate);
    ~BaseView() override;

    /// Makes a view of class V (constructed with a Key and `args`), gives it
    /// its two sprites and makes it its placement's target.
    template <class V, class... Args>
    static std::shared_ptr<V> create(Args&&... args) {
        auto view = std::make_shared<V>(Key{}, std::forward<Args>(args)...);
        view->attach();
        return view;
    }

    [[nodiscard]] std::shared_ptr<BaseModel> baseModel() const { return model_.lock(); }
    [[nodiscard]] const std::shared_ptr<PhiLayout>& coordinate() const { return coordinate_; }
    [[nodiscard]] const std::shared_ptr<rt::Sprite>& components() const { return components_; }
    [[nodiscard]] const std::shared_ptr<rt::Sprite>& contents() const { return contents_; }

    /// The visible wish.
    [[nodiscard]] bool visible() const { return wish_; }
    /// Sets the wish; it shows unless the view is hidden.
    void setVisible(bool wish);
    [[nodiscard]] bool hidden() const { return hidden_; }
    /// True keeps the view out of sight whatever its wish; false restores the wish.
    void setHidden(bool hidden);

    /// Lays the view out again (see the header comment).
    virtual void invalidate();
    void dispose() override;

    /// Adds to the components sprite; returns the object.
    std::shared_ptr<rt::DisplayObject> addComponentAt(std::shared_ptr<rt::DisplayObject> object, int index);
    std::shared_ptr<rt::DisplayObject> addComponent(std::shared_ptr<rt::DisplayObject> object);
    /// Detaches from the components sprite without releasing; returns it.
    std::shared_ptr<rt::DisplayObject> removeComponent(const std::shared_ptr<rt::DisplayObject>& object);
    /// Detaches the children [begin, end] (end -1: to the last), releasing
    /// them with `dispose`.
    void removeComponents(int beginIndex = 0, int endIndex = -1, bool dispose = false);
    std::shared_ptr<rt::DisplayObject> addContentAt(std::shared_ptr<rt::DisplayObject> object, int index);
    std::shared_ptr<rt::DisplayObject> addContent(std::shared_ptr<rt::DisplayObject> object);
    std::shared_ptr<rt::DisplayObject> removeContent(const std::shared_ptr<rt::DisplayObject>& object);
    void removeContents(int beginIndex = 0, int endIndex = -1, bool dispose = false);

    /// The bounds of the components in the view's own space; the contents
    /// never count.
    [[nodiscard]] rt::Rectangle dimension() const;

    /// Hooks the scene model calls when it is enabled and disabled.
    virtual void initListeners() {}
    virtual void removeListeners() {}

protected:
    /// The model builds the child views, then the view lays itself out.
    void initDisplayList() override;
    [[nodiscard]] rt::Rectangle measureBounds(const rt::DisplayObject* targetSpace) const override;

private:
    void attach();

    std::weak_ptr<BaseModel> model_;
    std::shared_ptr<PhiLayout> coordinate_;
    std::shared_ptr<rt::Sprite> contents_;
    std::shared_ptr<rt::Sprite> components_;
    bool hidden_ = false;
    bool wish_ = true;
    /// Set while the parent lays itself out: the contents do not count.
    bool contentsAside_ = false;
};

}  // namespace korvelo::scene
