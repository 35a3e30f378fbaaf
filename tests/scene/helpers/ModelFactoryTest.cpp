// Layers, containers and assets made from option objects, with the defaults
// and the options of the factory's three callers.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "scene/SceneFixture.hpp"
#include "scene/helpers/ModelFactory.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

// The three subclasses add nothing but a type of their own. The dynamic casts further down can
// then prove that the factory built the class it was asked for and not the default.
struct Customer : BaseContainer {
    using BaseContainer::BaseContainer;
};
struct CustomerLayer : BaseLayer {
    using BaseLayer::BaseLayer;
};
struct CustomerLayerView : LayerView {
    using LayerView::LayerView;
};

// Lets a test work out expected positions from the grid itself where a plane's bottom and scale
// aren't plain numbers.
const PhiMatrix& grid() { return *PhiMatrix::getInstance(); }

}  // namespace

using Factory = SceneTest;

// The constructor throws std::invalid_argument, which derives from std::logic_error. FAIL() ends
// the test if nothing is thrown.
TEST_F(Factory, IsASingletonOfStaticOperations) {
    try {
        ModelFactory direct;
        FAIL() << "constructed directly";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "This is singleton class use getInstance method");
    }
    EXPECT_EQ(&ModelFactory::getInstance(), &ModelFactory::getInstance());
}

TEST_F(Factory, AssetsTakeTheKeysTheirRecordHas) {
    EXPECT_TRUE(ModelFactory::createAsset().empty());
    // The first object mixes a number written as text with a key the record lacks; the second has
    // a list where a number belongs. None of this stops the creation: both assets come back, in
    // the order given.
    auto assets = ModelFactory::createAsset({rt::Object{{"src", "crate"}, {"x", "12"}, {"unknown", 3.0}},
                                             rt::Object{{"src", "wide"}, {"y", rt::Value::list()}, {"export", 2.0}}});
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0]->data()->src, "crate");
    EXPECT_EQ(assets[0]->data()->x, 12) << "text converted by the record's setter";
    EXPECT_EQ(assets[0]->data()->type, "") << "a plain image";
    EXPECT_EQ(assets[1]->data()->src, "wide");
    EXPECT_EQ(assets[1]->data()->y, 0) << "a refused value leaves the default";
    // The record's field has a trailing underscore because export is a C++ keyword, while the
    // option key is spelled without it.
    EXPECT_EQ(assets[1]->data()->export_, 2);
}

TEST_F(Factory, AContainerFromNothingButOneAsset) {
    auto asset = ModelFactory::createAsset({rt::Object{{"src", "crate"}}})[0];
    auto k = ModelFactory::createContainer({}, asset);
    // typeid on the dereferenced pointers gives the exact dynamic type, so a subclass would fail
    // here where a dynamic cast would accept it.
    EXPECT_EQ(typeid(*k), typeid(BaseContainer));
    EXPECT_EQ(typeid(*k->view()), typeid(ContainerView));
    // Without a name option the default is the class name and a dash, with nothing after it, so
    // two unnamed containers can't be told apart by name.
    EXPECT_EQ(k->data()->containerName, "BaseContainer-");
    const auto& c = *k->view()->coordinate();
    EXPECT_TRUE(c.x().same(rt::Value(0.0)));
    EXPECT_TRUE(c.y().same(rt::Value(0.0)));
    EXPECT_EQ(c.pX(), 0);
    EXPECT_EQ(c.pY(), 0);
    EXPECT_EQ(c.orgin, 0);
    ASSERT_EQ(k->assets().size(), 1u);
    EXPECT_FALSE(asset->parentModel()) << "handed over unlinked";
    EXPECT_TRUE(k->getSpriteObjects().empty()) << "no picture before the view reaches the stage";

    // None is skipped; the picture comes when a column on the stage shows it.
    auto layer = ModelFactory::createLayer({}, std::vector<std::shared_ptr<BaseContainer>>{k, nullptr});
    EXPECT_EQ(layer->containers().size(), 1u);
    // The column starts empty and is already on the stage, so adding the layer is what makes the
    // picture appear: the container's sprite objects go from none to one.
    auto s = show(sceneXml(cell("c", 0, column("col", ""))));
    s->cells()[0]->columns()[0]->addLayer(layer);
    ASSERT_EQ(k->getSpriteObjects().size(), 1u);
    EXPECT_EQ(k->getSpriteObjects().begin()->second.src, "crate");
}

TEST_F(Factory, LayerDefaultsAndPivotsGoToTheirOwnAxes) {
    auto layer = ModelFactory::createLayer();
    EXPECT_EQ(layer->type(), "component");
    EXPECT_EQ(layer->data()->layerName, "BaseLayer-");
    // Minus infinity sorts before any finite z index. The poster in the next test keeps this
    // default and ends up as the last child, in front of shelves with z index 10.
    EXPECT_EQ(layer->data()->zIndex, -INFINITY);
    EXPECT_EQ(layer->data()->animIn, "PopUp");
    EXPECT_EQ(layer->data()->animOut, "PopDown");
    EXPECT_EQ(layer->data()->animGroup, 1);
    EXPECT_FALSE(layer->data()->isFloor);
    EXPECT_FALSE(layer->data()->isEntrance);
    EXPECT_EQ(typeid(*layer->view()), typeid(LayerView));

    // A pivot word becomes a fraction of the size and the part after it an offset: "right" is 1,
    // and "bottom-=10" is 1 with a relative pivot of -10. Checking pX and relPivotY separately
    // shows that the two axes aren't mixed up.
    auto k = ModelFactory::createContainer({.pivotX = "right", .pivotY = "bottom-=10", .orgin = 2});
    EXPECT_EQ(k->view()->coordinate()->pX(), 1);
    EXPECT_EQ(k->view()->coordinate()->pY(), 1);
    EXPECT_EQ(k->view()->coordinate()->relPivotY(), -10);
    EXPECT_EQ(k->view()->coordinate()->orgin, 2);
    auto l = ModelFactory::createLayer({.pivotX = "center", .pivotY = "top", .gapX = 5, .layout = "horizontal"});
    EXPECT_EQ(l->view()->coordinate()->pX(), 0.5);
    EXPECT_EQ(l->view()->coordinate()->pY(), 0);
    EXPECT_EQ(l->view()->coordinate()->gapX, 5);
    EXPECT_EQ(l->view()->coordinate()->layout, "horizontal");
    // These models were never added to a scene that could release them, so the test disposes of
    // them itself.
    for (auto* m : std::initializer_list<BaseModel*>{layer.get(), k.get(), l.get()}) m->dispose();
}

TEST_F(Factory, TheCallersOptionsPlaceTheirLayers) {
    auto s = show(sceneXml(cell("front", 0, column("col", layer("shelves", container("k", picture("tall")), R"(zIndex="10")"))) +
                           cell("second", 1, column("col1", ""))));
    auto front = s->cells()[0]->columns()[0];

    // The store manager's poster, pivoted on its bottom centre.
    auto poster = ModelFactory::createLayer(
        {.x = "right-=160", .y = "bottom+=100", .pivotX = "center", .pivotY = "bottom-=160", .animIn = "FlipUp", .animOut = "FlipDown"},
        ModelFactory::createContainer({}, ModelFactory::createAsset({rt::Object{{"src", "tall"}}})));
    front->addLayer(poster);
    EXPECT_EQ(poster->data()->animIn, "FlipUp");
    EXPECT_EQ(poster->data()->animOut, "FlipDown");
    // The front plane is 960 wide with its bottom at 540, so "right-=160" gives 960 - 160 = 800
    // and "bottom+=100" gives 540 + 100 = 640.
    EXPECT_EQ(poster->view()->x(), 800);
    EXPECT_EQ(poster->view()->y(), 640);
    // The pivot is measured on the picture, 120 wide and 300 high: half the width is 60, and the
    // bottom less 160 is 140.
    EXPECT_EQ(poster->view()->pivotX(), 60);
    EXPECT_EQ(poster->view()->pivotY(), 140);
    EXPECT_EQ(depthIn(*poster->view()), front->view()->components()->numChildren() - 1) << "in front of its group";

    // A customer on the second plane: the game's classes, a numeric x.
    auto customer = ModelFactory::createLayer(
        {.modelClass = ModelFactory::layerClass<CustomerLayer>(),
         .viewClass = [](const std::shared_ptr<BaseLayer>& m, const std::shared_ptr<PhiLayout>& c) {
             return std::static_pointer_cast<LayerView>(BaseView::create<CustomerLayerView>(m, c));
         },
         .x = -200.0, .y = "bottom+=122", .pivotX = "center", .pivotY = "bottom-=185", .zIndex = 0, .animGroup = 2},
        ModelFactory::createContainer({.modelClass = ModelFactory::containerClass<Customer>()}));
    auto second = s->cells()[1]->columns()[0];
    second->addLayer(customer, false);
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomerLayer>(customer));
    EXPECT_TRUE(std::dynamic_pointer_cast<CustomerLayerView>(customer->view()));
    EXPECT_TRUE(std::dynamic_pointer_cast<Customer>(customer->containers()[0]));
    EXPECT_EQ(customer->data()->animGroup, 2);
    EXPECT_EQ(customer->view()->coordinate()->phiIndex, 1) << "evaluated on its cell's plane";
    // A numeric x is taken as it stands, without the scaling that the offset in y goes through.
    EXPECT_EQ(customer->view()->x(), -200);
    // On a deeper plane the offset of 122 is multiplied by the plane's vertical scale before it is
    // added to that plane's bottom, and the sum is rounded down. The plane's bottom itself isn't
    // scaled again.
    EXPECT_EQ(customer->view()->y(), std::floor(grid().getBottom(1) + 122 * grid().getScaleY(1, 0, false)));
    // Walking tweens the pinned position.
    customer->view()->coordinate()->setAbsoluteX(333.5);
    // A pinned x keeps its fraction, unlike the evaluated y above, so a walk isn't forced onto
    // whole units.
    EXPECT_EQ(customer->view()->x(), 333.5);

    // The cash-point desk and its back wall: the desk, a content layer,
    // above every layer of the column; the wall among the components.
    auto desk = ModelFactory::createLayer({.x = "center", .y = "bottom+=181", .pivotX = "center", .pivotY = "bottom"},
                                          ModelFactory::createContainer({}, ModelFactory::createAsset({rt::Object{{"src", "wide"}}})));
    auto wall = ModelFactory::createLayer({.x = "center", .y = "bottom+=45", .pivotX = "center", .pivotY = "bottom"},
                                          ModelFactory::createContainer({}, ModelFactory::createAsset({rt::Object{{"src", "crate"}}})));
    // The type decides which part of the column takes the view, so it is set before the layer is
    // added. The wall keeps the default type, "component", and goes among the components.
    desk->setType("content");
    wall->data()->zIndex = 0;
    front->addLayer(wall);
    front->addLayer(desk);
    EXPECT_EQ(desk->view()->parent(), front->view()->contents());
    // Half of 960 is 480, and 540 + 181 is 721. The picture is 200 wide and 100 high, so a centre
    // and bottom pivot gives 100 on both axes.
    EXPECT_EQ(desk->view()->x(), 480);
    EXPECT_EQ(desk->view()->y(), 721);
    EXPECT_EQ(desk->view()->pivotX(), 100);
    EXPECT_EQ(desk->view()->pivotY(), 100);
    EXPECT_EQ(wall->view()->parent(), front->view()->components());

    // Taken away and added again, a layer keeps its containers and pictures.
    front->removeLayer(desk);
    // Removal detaches the view but doesn't release the layer, which the test still holds and can
    // add again.
    EXPECT_FALSE(desk->view()->parent());
    front->addLayer(desk);
    // One and not two: coming back to the stage must not build the picture a second time.
    EXPECT_EQ(desk->containers()[0]->getSpriteObjects().size(), 1u);
    EXPECT_EQ(desk->containers()[0]->view()->components()->numChildren(), 1);
}
