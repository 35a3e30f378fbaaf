// The node views of the layout tree and the parallax wrapper.

#include <cmath>
#include <mutex>

#include "runtime/tween/Tween.hpp"
#include "scene/helpers/animation/CellAnim.hpp"
#include "scene/helpers/animation/ColumnAnim.hpp"
#include "scene/helpers/animation/LayerAnim.hpp"
#include "scene/models/layout/BaseCell.hpp"
#include "scene/models/layout/BaseColumn.hpp"
#include "scene/models/layout/BaseContainer.hpp"
#include "scene/models/layout/BaseLayer.hpp"
#include "scene/models/utils/PhiLayout.hpp"
#include "scene/views/CellView.hpp"
#include "scene/views/ColumnView.hpp"
#include "scene/views/ContainerView.hpp"
#include "scene/views/LayerView.hpp"
#include "scene/views/ParallaxSprite.hpp"

namespace korvelo::scene {

namespace {

// The numbers the camera tweens on cells and their wrappers.
void defineTweenProperties() {
    // Each CellView and ParallaxSprite constructor comes through here, and call_once keeps it to
    // one registration per process.
    static std::once_flag once;
    std::call_once(once, [] {
        rt::TweenProperties::define<CellView>("show", &CellView::show, &CellView::setShow);
        rt::TweenProperties::define<CellView>("haze", &CellView::haze, &CellView::setHaze);
        rt::TweenProperties::define<ParallaxSprite>("show", &ParallaxSprite::show, &ParallaxSprite::setShow);
        rt::TweenProperties::define<ParallaxSprite>("x", &ParallaxSprite::x, &ParallaxSprite::setX);
        rt::TweenProperties::define<ParallaxSprite>("y", &ParallaxSprite::y, &ParallaxSprite::setY);
    });
}

/// The depth index of the cell that holds a layer, if it stands in one.
std::optional<int> cellDepth(const BaseLayer* layer) {
    // Climbs from layer to column to cell. A missing link, or a cell without data, gives nullopt,
    // and the callers then leave the placement's phiIndex as it stands.
    auto column = layer ? layer->parent() : nullptr;
    auto cell = column ? column->parent() : nullptr;
    if (!cell || !cell->data()) return std::nullopt;
    return cell->data()->phiIndex;
}

}  // namespace

// --- ContainerView -------------------------------------------------------------

ContainerView::ContainerView(Key key, const std::shared_ptr<BaseContainer>& model,
                             std::shared_ptr<PhiLayout> coordinate)
    : BaseView(key, model, std::move(coordinate)) {}

std::shared_ptr<BaseContainer> ContainerView::model() const {
    // The cast needs no check because the constructor accepts only a BaseContainer.
    return std::static_pointer_cast<BaseContainer>(baseModel());
}

// Places and scales the container's images for the plane its cell stands on. Without a model or a
// placement only the base's part runs.
void ContainerView::invalidate() {
    auto container = model();
    const auto& placement = coordinate();
    if (container && placement) {
        auto layer = container->parent();
        // Must come before the scales are read, since both getScaleX and getScaleY below look up
        // the grid by phiIndex.
        if (auto depth = cellDepth(layer.get())) placement->phiIndex = *depth;
        const PhiMatrix& grid = placement->phiMatrix();
        for (const auto& [key, object] : container->getSpriteObjects()) {
            if (!object.image) continue;
            // An image without a record is scaled as if drawn for plane 0 and put at 0, 0.
            const int drawnFor = object.data ? object.data->export_ : 0;
            // The grid's ratio from the plane the picture was drawn for to the one it stands on,
            // times the placement's own factor: a ratio of 0.5 with a factor of 2 gives scale 1.
            object.image->setScaleX(grid.getScaleX(placement->phiIndex, drawnFor) * placement->scaleFactor);
            object.image->setScaleY(grid.getScaleY(placement->phiIndex, drawnFor) * placement->scaleFactor);
            object.image->setPosition(object.data ? object.data->x : 0, object.data ? object.data->y : 0);
        }
    }
    BaseView::invalidate();
}

// --- LayerView -----------------------------------------------------------------

LayerView::LayerView(Key key, const std::shared_ptr<BaseLayer>& model, std::shared_ptr<PhiLayout> coordinate)
    : BaseView(key, model, std::move(coordinate)), animation_(LayerAnim::create(model)) {}

std::shared_ptr<BaseLayer> LayerView::model() const { return std::static_pointer_cast<BaseLayer>(baseModel()); }

void LayerView::invalidate() {
    auto layer = model();
    // Refreshes the depth before the base's invalidate, so that what runs there already sees the
    // cell's current plane.
    if (auto depth = cellDepth(layer.get()); depth && coordinate()) coordinate()->phiIndex = *depth;
    BaseView::invalidate();
}

void LayerView::dispose() {
    if (disposed()) return;
    setFilter(std::nullopt);
    // Tweens may run on the view itself as well as on its builder, so both targets are cleared
    // while the two still exist; otherwise a later step would write to a disposed object.
    rt::Tween::killTweensOf(rt::TweenTarget(self()));
    if (animation_) {
        rt::Tween::killTweensOf(rt::TweenTarget(animation_));
        animation_->dispose();
    }
    BaseView::dispose();
}

// --- ColumnView ----------------------------------------------------------------

ColumnView::ColumnView(Key key, const std::shared_ptr<BaseColumn>& model, std::shared_ptr<PhiLayout> coordinate)
    : BaseView(key, model, coordinate),
      width_(coordinate ? coordinate->phiMatrix().maxWidth : PhiMatrix::getInstance()->maxWidth),
      animation_(std::make_shared<ColumnAnim>(model)) {}

std::shared_ptr<BaseColumn> ColumnView::model() const { return std::static_pointer_cast<BaseColumn>(baseModel()); }

void ColumnView::dispose() {
    if (disposed()) return;
    if (animation_) animation_->dispose();
    BaseView::dispose();
}

// --- CellView ------------------------------------------------------------------

CellView::CellView(Key key, const std::shared_ptr<BaseCell>& model, std::shared_ptr<PhiLayout> coordinate)
    : BaseView(key, model, std::move(coordinate)), animation_(std::make_shared<CellAnim>(model)) {
    // Makes "show" and "haze" known before anything can tween this cell.
    defineTweenProperties();
    // A new scene's camera stands at zoom 0.
    if (model && model->data()) haze_ = hazeAt(model->data()->phiIndex);
}

std::shared_ptr<BaseCell> CellView::model() const { return std::static_pointer_cast<BaseCell>(baseModel()); }

void CellView::dispose() {
    if (disposed()) return;
    if (animation_) animation_->dispose();
    BaseView::dispose();
}

// Ties visibility to the tweened number: at 0.01 the cell is still drawn, at exactly 0 or below it
// is hidden. A fade to 0 therefore hides the cell by its last step, with no extra call.
void CellView::setShow(double value) {
    show_ = value;
    setVisible(value > 0);
}

// Only planes 1 to HAZED_PLANES are hazed, all by the same step. The plane at 0, those with a
// negative index and those beyond the limit get none.
double CellView::hazeAt(int behind) { return behind >= 1 && behind <= HAZED_PLANES ? HAZE_STEP : 0; }

// Draws the cell first and the haze over it, so the veil also covers whatever was painted earlier
// in the same area, while anything drawn later stays clear of it.
void CellView::render(const rt::RenderContext& ctx) {
    BaseView::render(ctx);
    if (haze_ <= 0) return;
    const rt::Rectangle frame{0, 0, static_cast<double>(ctx.renderer.width()), static_cast<double>(ctx.renderer.height())};
    rt::RenderContext screen = ctx;
    // The copy has no transform, so the rectangle is in screen pixels however the cell is moved or
    // scaled, and the caller's context keeps its matrix. With a clip set, only the part of the
    // frame inside it is filled.
    screen.matrix = rt::Matrix::identity();
    screen.fillRect(ctx.clip ? ctx.clip->intersection(frame) : frame, HAZE_COLOR, haze_);
}

// --- ParallaxSprite ------------------------------------------------------------

ParallaxSprite::ParallaxSprite(std::shared_ptr<BaseView> view) : view_(std::move(view)) { defineTweenProperties(); }

std::shared_ptr<ParallaxSprite> ParallaxSprite::create(std::shared_ptr<BaseView> view) {
    std::shared_ptr<ParallaxSprite> wrapper(new ParallaxSprite(view));
    if (view) wrapper->addChild(view);
    return wrapper;
}

// Keeps the wrapper on whole pixels, halves going up: 2.5 becomes 3 and -2.5 becomes -2. The
// getter then reports the rounded number, so a tween that reads its start from x begins at a whole
// pixel.
void ParallaxSprite::setX(double value) {
    if (value == x_) return;
    x_ = std::floor(value + 0.5);
    rt::Sprite::setX(x_);
}

void ParallaxSprite::setY(double value) {
    if (value == y_) return;
    y_ = std::floor(value + 0.5);
    rt::Sprite::setY(y_);
}

// Same rule as CellView::setShow, applied to the wrapper: any value above 0 is visible.
void ParallaxSprite::setShow(double value) {
    show_ = value;
    rt::Sprite::setVisible(value > 0);
}

void ParallaxSprite::dispose() {
    if (disposed()) return;
    // Leaves the parent first, then lets go of the view and the children, so the parent does not
    // keep a wrapper that has already been emptied.
    removeFromParent();
    view_.reset();
    removeChildren();
    rt::Sprite::dispose();
}

}  // namespace korvelo::scene
