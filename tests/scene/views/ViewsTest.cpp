// The layout views: visibility, laying out without the children's
// contents, pictures scaled for their depth, the fixed column width, the
// cell and wrapper show values, whole-unit parallax and the closed registry
// of view classes.

#include <gtest/gtest.h>

#include <cmath>

#include "scene/SceneFixture.hpp"
#include "media/AlphaImage.hpp"
#include "runtime/Trace.hpp"
#include "runtime/display/FrameClip.hpp"
#include "scene/views/AbstractSprite.hpp"
#include "scene/views/ParallaxSprite.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

// Turns short layout XML into a scene, puts it on the fixture's stage and reads the resulting
// views back by position, mostly through layerAt. Expected numbers come from the pictures' known
// sizes and from the depth grid, so a wrong measure or scale shows up as a wrong coordinate.
// Changes to a placement or to contents reach the geometry through invalidate(), which the tests
// call before they look again. A test that shows several scenes disposes each one and resets the
// fixture's `built` between passes. The registry test defines its classes before it builds the
// scene and clears them at the end.
std::string oneColumn(const std::string& layers, int p = 0) { return sceneXml(cell("c", p, column("col", layers))); }

// The first index passed to getScaleX or getScaleY is the plane a thing stands on, the second the
// depth it was designed for. Equal indices give 1; swapping them turns an enlargement into a
// reduction.
const PhiMatrix& grid() { return *PhiMatrix::getInstance(); }

}  // namespace

using Views = SceneTest;

// The two constructor flags fix width and height separately. With (true, false) the width is a
// stored number, while setting the height still scales the children: 100 over a measured 50 gives
// scaleY 2.
TEST_F(Views, AFixedSizeIsStoredAndReportedInsteadOfMeasured) {
    struct Probe : AbstractSprite {
        using AbstractSprite::AbstractSprite;
        void initDisplayList() override { ++built; }
        // Counts the calls of initDisplayList, so that a second build would show as 2.
        int built = 0;
    };
    auto fixed = rt::make<Probe>(true, false);
    // The child's 100 differs from the 300 set next, so a width that was still measured could not
    // pass; scaling to it would give scaleX 3.
    fixed->addChild(rt::make<rt::Quad>(100, 50));
    fixed->setWidth(300);
    EXPECT_EQ(fixed->width(), 300);
    EXPECT_EQ(fixed->scaleX(), 1) << "a fixed width is stored, not scaled to";
    EXPECT_EQ(fixed->getBounds(fixed.get()), (rt::Rectangle{0, 0, 300, 50}));
    fixed->setHeight(100);
    EXPECT_EQ(fixed->height(), 100) << "the height is measured and scaled";
    EXPECT_DOUBLE_EQ(fixed->scaleY(), 2);

    // Built once, on the first arrival on the stage only.
    EXPECT_EQ(fixed->built, 0);
    // Two arrivals follow, first under the scene and then under the overlay, with a removal
    // between them. The second must find the display list already built.
    stage->scene()->addChild(fixed);
    fixed->removeFromParent();
    stage->overlay()->addChild(fixed);
    EXPECT_EQ(fixed->built, 1);
    EXPECT_TRUE(fixed->initialised());
}

// A view keeps two separate flags, the wish and the hidden state, and is displayed when the wish
// is true and it is not hidden. Neither setter may overwrite the other's flag.
TEST_F(Views, HiddenWinsOverTheVisibleWish) {
    auto s = show(oneColumn(layer("l", container("k", picture("crate")))));
    auto v = layerAt(0, 0, 0)->containers()[0]->view();
    // The qualified call reads the display object's own flag. The view's visible() would answer
    // with the wish and miss the effect of hiding.
    auto displayed = [&] { return v->rt::DisplayObject::visible(); };
    v->setHidden(true);
    EXPECT_TRUE(v->visible()) << "reading gives the wish";
    EXPECT_FALSE(displayed());
    v->setVisible(true);
    EXPECT_FALSE(displayed()) << "the wish does not show a hidden view";
    v->setHidden(false);
    EXPECT_TRUE(displayed());
    // The wish changes while the view is not hidden, then one hide and un-hide follows. An un-hide
    // that simply displayed the view again would lose the false wish.
    v->setVisible(false);
    v->setHidden(true);
    v->setHidden(false);
    EXPECT_FALSE(displayed()) << "un-hiding keeps a false wish out of sight";
    EXPECT_FALSE(v->visible());
}

TEST_F(Views, ContentsCountNeitherInTheDimensionNorInTheParentsLayout) {
    // A layer pivoted on its bottom centre holding a 100 × 200 container
    // that is itself pivoted on its bottom centre.
    auto s = show(oneColumn(layer("l", container("k", picture("crate"), R"(<LayoutData x="0" y="0" pivotX="center" pivotY="bottom"/>)"),
                                  "", R"(<LayoutData x="center" y="bottom" pivotX="center" pivotY="bottom"/>)")));
    auto l = layerAt(0, 0, 0);
    auto k = l->containers()[0]->view();
    // The crate is 100 wide, so its centre pivot is 50. The layer holds nothing else and gets the
    // same value; both are checked first because the later comparisons rest on them.
    ASSERT_EQ(k->pivotX(), 50);
    ASSERT_EQ(l->view()->pivotX(), 50) << "half the layer's width";
    const double layerPivotX = l->view()->pivotX();
    const double layerPivotY = l->view()->pivotY();

    // Garment holders in the container's contents, far larger than it.
    auto holder = rt::make<rt::Quad>(600, 500);
    // The holder covers x from -300 to 300 and y from -700 to -200. If it were measured, the
    // container's width would be 600 and its centre pivot would jump from 50 to 300.
    holder->setPosition(-300, -700);
    k->addContent(holder);
    EXPECT_EQ(k->dimension(), (rt::Rectangle{0, 0, 100, 200}));
    // Starts the layout at the layer, which lays out its container in turn. The same container
    // gives another pivot when its own invalidate() is called further down.
    l->view()->invalidate();
    EXPECT_EQ(k->pivotX(), 50) << "laid out by its layer: measured without its contents";
    EXPECT_EQ(l->view()->pivotX(), layerPivotX);
    EXPECT_EQ(l->view()->pivotY(), layerPivotY);
    EXPECT_EQ(l->view()->x(), 480);
    // The highest child index is drawn in front. A layout that measures without the contents must
    // still leave them as the last child, with the holder inside, or garments would vanish or fall
    // behind the pictures.
    EXPECT_EQ(k->getChildAt(k->numChildren() - 1), k->contents()) << "the contents are back on top";
    EXPECT_EQ(holder->parent(), k->contents());

    // Laid out on its own, a view keeps its contents in the measure.
    k->invalidate();
    EXPECT_EQ(k->pivotX(), 300) << "half of the 600 units from -300 to 300";
}

// A picture's scale is the grid's factor from its export depth to the container's plane, times the
// placement's scaleFactor. The three pictures cover a deeper, an equal and a nearer index than
// plane 1.
TEST_F(Views, PicturesAreScaledFromTheDepthTheyWereDrawnFor) {
    auto s = show(oneColumn(layer("l", container("k", picture("crate", R"(export="3" x="5" y="7")") +
                                                          picture("wide", R"(export="1")") + picture("tall", R"(export="0")"))),
                            1));
    auto k = layerAt(0, 0, 0)->containers()[0];
    ASSERT_EQ(k->view()->coordinate()->phiIndex, 1) << "the container stands on its cell's plane";
    auto objects = k->getSpriteObjects();
    ASSERT_EQ(objects.size(), 3u);
    auto crate = objects.findByName("crate")->image;
    const double enlarged = grid().getScaleX(1, 3);
    EXPECT_GT(enlarged, 1);
    EXPECT_DOUBLE_EQ(crate->scaleX(), enlarged);
    EXPECT_DOUBLE_EQ(crate->scaleY(), enlarged);
    // The picture's own offset is not multiplied by the scale: x stays 5 although the crate is
    // enlarged.
    EXPECT_EQ(crate->x(), 5) << "placed unscaled";
    EXPECT_EQ(crate->y(), 7);
    EXPECT_DOUBLE_EQ(objects.findByName("wide")->image->scaleX(), 1);
    EXPECT_DOUBLE_EQ(objects.findByName("tall")->image->scaleY(), grid().getScaleY(1, 0));

    // The placement's scale factor multiplies it (a close-up).
    k->view()->coordinate()->scaleFactor = 2;
    k->view()->invalidate();
    EXPECT_DOUBLE_EQ(crate->scaleX(), 2 * enlarged);
    EXPECT_DOUBLE_EQ(objects.findByName("wide")->image->scaleY(), 2);

    // A sprite object without an image is passed over.
    k->getSpriteObjects().set("blank", {nullptr, std::make_shared<db::AssetData>(), "blank", "blank"});
    k->view()->invalidate();
}

TEST_F(Views, TheFirstAssetAndTheFirstContainerAreOnTop) {
    auto s = show(oneColumn(layer("l", container("k1", picture("crate", R"(assetName="a")") + picture("wide", R"(assetName="b")")) +
                                           container("k2", picture("tall")))));
    auto l = layerAt(0, 0, 0);
    auto k1 = l->containers()[0];
    const auto& parts = *k1->view()->components();
    // Children are drawn from index 0 upwards, so the first asset listed must get the highest
    // index: "a" at 1, "b" at 0. The assertion on the count guards both lookups.
    ASSERT_EQ(parts.numChildren(), 2);
    EXPECT_EQ(parts.getChildAt(1)->name, "a");
    EXPECT_EQ(parts.getChildAt(0)->name, "b");
    EXPECT_GT(depthIn(*k1->view()), depthIn(*l->containers()[1]->view()));
}

TEST_F(Views, PicturesByTypeAndTheirSpriteObjects) {
    auto s = show(oneColumn(layer("l", container("k", picture("crate", R"(type="alphaImage" assetName="btn")") +
                                                          picture("wide", R"(type="alphaButton")") + picture("", "") +
                                                          picture("frameA,frameB,frameA", R"(type="movieClip" currentFrame="2" fps="4" isPlaying="true" assetName="door")")))));
    auto k = layerAt(0, 0, 0)->containers()[0];
    const auto& objects = k->getSpriteObjects();
    // Four assets are declared but three are registered. The empty one keeps its place in assets()
    // and still adds a component, which is why the door is assets()[3] and four children are
    // expected below.
    ASSERT_EQ(objects.size(), 3u) << "no sprite object for an empty src";
    for (const auto& [key, object] : objects) {
        // rfind with position 0 tests for a prefix. A key is the src, an underscore and 36 more
        // characters, so "crate" gives 5 + 1 + 36 = 42.
        EXPECT_EQ(key.rfind(object.src + "_", 0), 0u) << key;
        EXPECT_EQ(key.size(), object.src.size() + 1 + 36) << key;
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<AlphaImage>(objects.findByName("btn")->image));
    auto plain = objects.findByName("wide");
    ASSERT_TRUE(plain) << "without assetName the name is the src";
    // The fallback to the src applies to the lookup name; the display object's own name stays
    // empty.
    EXPECT_EQ(plain->image->name, "");
    EXPECT_FALSE(std::dynamic_pointer_cast<AlphaImage>(plain->image)) << "an alpha button is a plain image";
    auto door = std::dynamic_pointer_cast<rt::FrameClip>(objects.findByName("door")->image);
    ASSERT_TRUE(door);
    // A repeated name in the src list counts as a frame of its own, so two distinct textures make
    // three frames. Frame numbers start at 1: currentFrame 2 is "frameB".
    EXPECT_EQ(door->totalFrames(), 3);
    EXPECT_EQ(door->currentFrame(), 2);
    EXPECT_EQ(door->texture(), store->getTexture("frameB"));
    EXPECT_TRUE(door->isPlaying());
    EXPECT_TRUE(door->onClock());
    EXPECT_EQ(k->assets()[3]->textures().size(), 3u);
    EXPECT_EQ(k->assets()[0]->texture(), store->getTexture("crate"));
    EXPECT_EQ(k->view()->components()->numChildren(), 4);
}

TEST_F(Views, ATextureTheStoreLacksGivesAnEmptyPictureAndOneTraceLine) {
    // The capture must exist before show(), because the missing texture is reported while the
    // scene is being built.
    rt::TraceCapture trace;
    auto s = show(oneColumn(layer("l", container("k", picture("nowhere", R"(assetName="gap")") + picture("crate")))));
    auto k = layerAt(0, 0, 0)->containers()[0];
    ASSERT_EQ(trace.lines().size(), 1u);
    EXPECT_TRUE(trace.contains("'nowhere'"));
    auto gap = k->getSpriteObjects().findByName("gap");
    ASSERT_TRUE(gap);
    EXPECT_DOUBLE_EQ(gap->image->width(), 0);
    // The empty picture adds nothing to the measure, which stays that of the crate, 100 × 200.
    EXPECT_EQ(k->view()->dimension(), (rt::Rectangle{0, 0, 100, 200}));
}

TEST_F(Views, ColumnsStandAMaximumWidthApartAndOnlyTheFirstShows) {
    // A declared width of 2220 is cut to 1110, the same as with no width given, so both passes
    // expect the columns at 0, 1110 and 2220.
    for (const char* width : {"", R"(width="2220")"}) {
        auto s = show(sceneXml(cell("c", 0, column("a", layer("l", container("k", picture("wide"))), width) +
                                             column("b", "", width) + column("c", "", width))));
        const auto& columns = s->cells()[0]->columns();
        ASSERT_EQ(columns.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            auto v = columns[i]->view();
            EXPECT_EQ(v->parent(), s->cells()[0]->view()) << i;
            EXPECT_EQ(v->x(), 1110.0 * static_cast<double>(i)) << i << width;
            EXPECT_EQ(v->visible(), i == 0) << i << width;
            EXPECT_EQ(v->width(), 1110) << i << width;
        }
        // Its bounds, as its parent measures them, stay those of its children.
        EXPECT_EQ(columns[0]->view()->getBounds(s->cells()[0]->view().get()).width, 200);
        s->dispose();
        built.reset();
    }
}

TEST_F(Views, AFlowLinesContainersUpWithGapsScaledFromTheirDesignDepth) {
    // Each picture is exported for the depth it stands on, so the containers stay 100 wide and the
    // gap alone changes with depth.
    for (int depth : {1, 3}) {
        const std::string pictures = picture("crate", "export=\"" + std::to_string(depth) + "\"");
        auto s = show(oneColumn(layer("row", container("k1", pictures) + container("k2", pictures) + container("k3", pictures),
                                      "", R"(<LayoutData x="0" y="0" orgin="1" layout="horizontal" gapX="200"/>)"),
                                depth));
        const auto& ks = layerAt(0, 0, 0)->containers();
        // The gap of 200 is designed for depth 1. At depth 3 it shrinks to about 168.6, which puts
        // the second container near 268.6 and the third near 537.2.
        const double gap = 200 * grid().getScaleX(depth, 1);
        EXPECT_NEAR(gap, depth == 1 ? 200 : 200 * 0.843, 0.1);
        EXPECT_EQ(ks[0]->view()->x(), 0);
        EXPECT_DOUBLE_EQ(ks[1]->view()->x(), 100 + gap) << depth;
        EXPECT_DOUBLE_EQ(ks[2]->view()->x(), 200 + 2 * gap) << depth;
        s->dispose();
        built.reset();
    }
}

TEST_F(Views, ShowValuesAndWholeUnitParallax) {
    auto s = show(sceneXml(cell("c", 0, column("a", ""))));
    auto cellView = s->cells()[0]->view();
    auto wrapper = std::dynamic_pointer_cast<ParallaxSprite>(cellView->parent());
    ASSERT_TRUE(wrapper);
    struct Show {
        double value;
        bool shown;
    };
    // Any value above 0 shows the view, however small; 0 and below hide it. The list ends with 1,
    // which leaves both objects shown for the tweens further down.
    for (Show c : {Show{0.01, true}, Show{0, false}, Show{-1, false}, Show{1, true}}) {
        cellView->setShow(c.value);
        EXPECT_EQ(cellView->show(), c.value);
        EXPECT_EQ(cellView->rt::DisplayObject::visible(), c.shown) << c.value;
        wrapper->setShow(c.value);
        EXPECT_EQ(wrapper->visible(), c.shown) << c.value;
    }
    struct Round {
        double set, read;
    };
    // Halves round upwards, as floor(x + 0.5) does: -2.5 becomes -2 and -2.6 becomes -3.
    // std::round would turn -2.5 into -3 and fail here.
    for (Round c : {Round{10.5, 11}, Round{-2.5, -2}, Round{-2.6, -3}, Round{0.49, 0}, Round{7, 7}}) {
        wrapper->setX(c.set);
        wrapper->setY(c.set);
        EXPECT_EQ(wrapper->x(), c.read) << c.set;
        EXPECT_EQ(wrapper->rt::DisplayObject::x(), c.read) << c.set;
        EXPECT_EQ(wrapper->y(), c.read) << c.set;
    }
    // Tweens go through the rounding setters.
    auto tween = rt::Tween::to(rt::TweenTarget(wrapper), 1, rt::Object{{"x", 20.4}, {"show", 0.0}});
    tween->complete();
    EXPECT_EQ(wrapper->rt::DisplayObject::x(), 20);
    EXPECT_FALSE(wrapper->visible());
    auto cellTween = rt::Tween::to(rt::TweenTarget(cellView), 1, rt::Object{{"show", 0.0}});
    // The show value is on its way from 1 to 0 and still positive, so the view must not disappear
    // early.
    cellTween->seek(0.5);
    EXPECT_TRUE(cellView->rt::DisplayObject::visible()) << "visible until the show reaches 0";
    cellTween->complete();
    EXPECT_FALSE(cellView->rt::DisplayObject::visible());

    // Disposing a wrapper lets go of the cell view without releasing it.
    wrapper->dispose();
    EXPECT_FALSE(wrapper->view());
    EXPECT_FALSE(cellView->parent());
    // The cell still uses its view after the wrapper has gone, so the wrapper may detach it but
    // must not dispose it.
    EXPECT_FALSE(cellView->disposed());
}

TEST_F(Views, UiNamesTheClassOfItsLevelOnlyWhenTheGameDefinedIt) {
    struct Widget : ContainerView {
        Widget(Key k, const std::shared_ptr<BaseContainer>& m, std::shared_ptr<PhiLayout> c) : ContainerView(k, m, std::move(c)) {}
        Widget(Key k, const std::shared_ptr<BaseContainer>& m, std::shared_ptr<PhiLayout> c, const rt::Object& p)
            : ContainerView(k, m, std::move(c)), params(p), withParams(true) {}
        rt::Object params;
        // Set by the constructor that takes parameters, so a test can tell empty parameters from
        // none at all.
        bool withParams = false;
    };
    struct Strip : LayerView {
        using LayerView::LayerView;
    };
    const std::string pkg = "com.tvk.korvelo.views.layout.elements.";
    ViewClasses::defineContainer(pkg + "Widget", ContainerView::classOf<Widget>());
    ViewClasses::defineLayer(pkg + "Strip", [](const std::shared_ptr<BaseLayer>& m, const std::shared_ptr<PhiLayout>& c) {
        return std::static_pointer_cast<LayerView>(BaseView::create<Strip>(m, c));
    });
    const std::string widget = "ui=\"" + pkg + "Widget\"";
    auto s = show(oneColumn(
        layer("strip", container("plain", "", R"(<LayoutData x="0" y="0"/>)", R"(uiparams="{&quot;target&quot;:&quot;cabin1&quot;}")") +
                           container("unknown", "", R"(<LayoutData x="0" y="0"/>)", "ui=\"" + pkg + "Missing\"") +
                           container("given", "", R"(<LayoutData x="0" y="0"/>)", widget + R"( uiparams="{&quot;target&quot;:&quot;cabin1&quot;}")") +
                           container("list", "", R"(<LayoutData x="0" y="0"/>)", widget + R"( uiparams="[1,2]")") +
                           container("zero", "", R"(<LayoutData x="0" y="0"/>)", widget + R"( uiparams="0")") +
                           container("none", "", R"(<LayoutData x="0" y="0"/>)", widget),
              "ui=\"" + pkg + "Strip\"") +
        layer("wrongLevel", "", "ui=\"" + pkg + "Widget\"")));
    auto strip = layerAt(0, 0, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<Strip>(strip->view()));
    EXPECT_FALSE(std::dynamic_pointer_cast<Strip>(layerAt(0, 0, 1)->view())) << "a container class is no layer class";
    auto view = [&](std::size_t i) { return strip->containers()[i]->view(); };
    // uiparams without ui: the standard view, made without parameters.
    EXPECT_EQ(typeid(*view(0)), typeid(ContainerView));
    EXPECT_EQ(typeid(*view(1)), typeid(ContainerView)) << "an unknown name gives the default view";
    auto given = std::dynamic_pointer_cast<Widget>(view(2));
    ASSERT_TRUE(given);
    EXPECT_TRUE(given->withParams);
    EXPECT_EQ(given->params.get("target").asText(), "cabin1");
    auto list = std::dynamic_pointer_cast<Widget>(view(3));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->withParams);
    EXPECT_TRUE(list->params.empty()) << "a value that is no object gives empty parameters";
    // Entries 4 and 5 are "zero" and "none": a uiparams of 0 counts as absent and selects the
    // constructor without parameters, unlike the list [1,2].
    for (std::size_t i : {4u, 5u}) {
        auto w = std::dynamic_pointer_cast<Widget>(view(i));
        ASSERT_TRUE(w) << i;
        EXPECT_FALSE(w->withParams) << i;
    }

    // Text that never went through the reader is read as JSON, or gives nothing.
    for (const char* raw : {"{\"target\":\"x\"}", "{not json", "\"text\""}) {
        auto record = std::make_shared<db::ContainerData>();
        record->uiparams = raw;
        auto k = BaseModel::create<BaseContainer>(record, ViewClasses::container(pkg + "Widget"));
        auto w = std::dynamic_pointer_cast<Widget>(k->view());
        ASSERT_TRUE(w && w->withParams) << raw;
        // The first two characters single out the valid object, which has one entry. The broken
        // text and the JSON string give 0 entries, though both still reach the constructor with
        // parameters.
        EXPECT_EQ(w->params.size(), raw[0] == '{' && raw[1] == '"' ? 1u : 0u) << raw;
        // This container was made directly and belongs to no scene, so the test disposes it
        // itself.
        k->dispose();
    }
    // The registry is shared by the whole program, and its factories would otherwise keep building
    // these local classes in later tests.
    ViewClasses::clear();
    EXPECT_FALSE(ViewClasses::container(pkg + "Widget"));
    EXPECT_FALSE(ViewClasses::column(""));
}
