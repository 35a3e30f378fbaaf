// The layout tree built from scene records: children and their positions,
// the column's drawing order, moving layers and containers, finding,
// enabling and disposing.

#include <gtest/gtest.h>

#include "scene/SceneFixture.hpp"
#include "runtime/Trace.hpp"
#include "scene/events/ModelEvent.hpp"
#include "scene/views/ParallaxSprite.hpp"

using namespace korvelo;
using namespace korvelo::scene;
using namespace korvelo::scene::testing;

namespace {

/// One cell of depth `p` with one column holding `layers`.
std::string oneColumn(const std::string& layers, int p = 0) { return sceneXml(cell("c", p, column("col", layers))); }

std::vector<std::string> namesOf(const rt::DisplayObjectContainer& holder) {
    std::vector<std::string> names;
    for (const auto& child : holder.children())
        if (auto v = std::dynamic_pointer_cast<BaseView>(child); v && v->coordinate()) names.push_back(v->coordinate()->id);
    return names;
}

}  // namespace

using Models = SceneTest;

TEST_F(Models, ChildrenComeInRecordOrderWithTheirPositionsWritten) {
    auto s = show(sceneXml(cell("front", 0, column("a", layer("L0", container("k0", picture("crate")) + container("k1", "")) +
                                                          layer("L1", "")) +
                                           column("b", "")) +
                        cell("back", 1, column("z", ""))));
    ASSERT_EQ(s->cells().size(), 2u);
    EXPECT_EQ(s->cells()[1]->data()->cellName, "back");
    EXPECT_EQ(s->cells()[1]->data()->index, 1);
    EXPECT_EQ(s->cells()[0]->columns()[1]->data()->index, 1);
    auto l0 = layerAt(0, 0, 0);
    EXPECT_EQ(l0->data()->layerName, "L0");
    EXPECT_EQ(l0->containers()[1]->data()->containerName, "k1");
    EXPECT_EQ(l0->containers()[1]->data()->index, 1);
    // The parent chain runs container, layer, column, cell, scene.
    auto k0 = l0->containers()[0];
    EXPECT_EQ(k0->parent(), l0);
    EXPECT_EQ(l0->parent(), s->cells()[0]->columns()[0]);
    EXPECT_EQ(l0->parent()->parent(), s->cells()[0]);
    EXPECT_EQ(s->cells()[0]->parent(), s);
    EXPECT_EQ(k0->assets().size(), 1u);
    // Placements are named after their nodes; the column view too.
    EXPECT_EQ(s->view()->coordinate()->id, "fixture");
    EXPECT_EQ(s->cells()[1]->view()->coordinate()->id, "back");
    EXPECT_EQ(s->cells()[0]->columns()[1]->view()->name, "b");
    EXPECT_EQ(k0->view()->coordinate()->id, "k0");
    EXPECT_EQ(s->toString(), "[object BaseScene](sceneId:fixture)");

    // Each cell view sits in a parallax wrapper at the bottom of the scene
    // view, the first cell on top of the others.
    auto front = std::dynamic_pointer_cast<ParallaxSprite>(s->cells()[0]->view()->parent());
    auto back = std::dynamic_pointer_cast<ParallaxSprite>(s->cells()[1]->view()->parent());
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->view(), s->cells()[0]->view());
    EXPECT_EQ(front->parent(), s->view());
    EXPECT_EQ(depthIn(*back), 0);
    EXPECT_EQ(depthIn(*front), 1);
}

TEST_F(Models, TheColumnDrawsLowerZIndexInFrontAndContentLayersAboveAll) {
    auto s = show(oneColumn(layer("two", "", R"(zIndex="2")") + layer("zero", "", R"(zIndex="0")") +
                            layer("one", "", R"(zIndex="1")") + layer("againOne", "", R"(zIndex="1")")));
    auto col = s->cells()[0]->columns()[0];
    // Bottom to top: the highest zIndex first; equal values keep record order
    // (the first of them in front).
    EXPECT_EQ(namesOf(*col->view()->components()), (std::vector<std::string>{"two", "againOne", "one", "zero"}));
    EXPECT_EQ(col->layers().front()->data()->layerName, "zero");

    auto two = col->layers().back();
    ASSERT_EQ(two->data()->layerName, "two");
    two->setType("content");
    auto other = col->layers()[1];
    other->setType("floating");
    col->reOrder();
    EXPECT_EQ(namesOf(*col->view()->components()), (std::vector<std::string>{"againOne", "zero"}));
    EXPECT_EQ(namesOf(*col->view()->contents()), (std::vector<std::string>{"two"}));
    EXPECT_EQ(two->view()->parent(), col->view()->contents());
    // Other types lie behind both sprites; contents above components.
    EXPECT_EQ(other->view()->parent(), col->view());
    EXPECT_LT(depthIn(*other->view()), depthIn(*col->view()->components()));
    EXPECT_LT(depthIn(*col->view()->components()), depthIn(*col->view()->contents()));
}

TEST_F(Models, LayersMoveBetweenColumnsAndAreBuiltOnce) {
    auto s = show(sceneXml(cell("c", 0, column("a", layer("mover", container("box", picture("crate"))) + layer("stay", "")) +
                                         column("b", layer("other", "", R"(zIndex="3")")))));
    auto a = s->cells()[0]->columns()[0], b = s->cells()[0]->columns()[1];
    auto mover = a->layers()[0];
    int builds = 0;
    mover->addEventListener("complete", [&](rt::Event&) { ++builds; });
    auto picturesBefore = mover->containers()[0]->getSpriteObjects().size();

    EXPECT_EQ(b->addLayer(mover), mover);
    EXPECT_EQ(mover->parent(), b);
    EXPECT_EQ(a->layers().size(), 1u);
    ASSERT_EQ(b->layers().size(), 2u);
    EXPECT_EQ(mover->view()->parent(), b->view()->components());
    EXPECT_EQ(namesOf(*b->view()->components()), (std::vector<std::string>{"other", "mover"}));
    EXPECT_EQ(builds, 0) << "leaving and re-entering the stage builds nothing again";
    EXPECT_EQ(mover->containers()[0]->getSpriteObjects().size(), picturesBefore);

    // Removing: gone from the list and the view, usable again later.
    EXPECT_FALSE(a->removeLayer(mover)) << "not a child of that column";
    EXPECT_EQ(b->removeLayer(mover), mover);
    EXPECT_FALSE(mover->parent());
    EXPECT_FALSE(mover->view()->parent());
    EXPECT_EQ(b->layers().size(), 1u);
    EXPECT_FALSE(b->removeLayerAt(5));
    a->addLayer(mover, false);
    EXPECT_EQ(mover->view()->parent(), a->view()->components());
    EXPECT_EQ(mover->containers().size(), 1u);
    EXPECT_TRUE(mover->view()->stage());
}

TEST_F(Models, ALayerAddedToAColumnWithoutAParentViewIsOnlyListed) {
    auto record = sceneRecord(oneColumn(layer("first", "")));
    auto s = BaseModel::create<BaseScene>(record);
    auto col = s->cells()[0]->columns()[0];
    auto extra = BaseModel::create<BaseLayer>(std::make_shared<db::LayerData>());
    col->addLayer(extra);
    EXPECT_EQ(col->layers().size(), 2u);
    EXPECT_FALSE(extra->view()->parent());
    // It is drawn once the column builds its views.
    stage->scene()->addChild(s->view());
    EXPECT_EQ(extra->view()->parent(), col->view()->components());
    s->dispose();
}

TEST_F(Models, ContainersMoveBetweenLayersAndRebuildTheLayerOnStage) {
    auto s = show(oneColumn(layer("a", container("k1", picture("crate")) + container("k2", picture("wide")),
                                  "", R"(<LayoutData x="0" y="0" layout="horizontal"/>)") +
                            layer("b", container("k3", picture("tall")))));
    auto a = layerAt(0, 0, 0), b = layerAt(0, 0, 1);
    auto k3 = b->containers()[0];
    EXPECT_EQ(a->addContainer(k3), k3);
    EXPECT_EQ(k3->parent(), a);
    EXPECT_TRUE(b->containers().empty());
    EXPECT_EQ(k3->view()->parent(), a->view());
    // Rebuilt in order (the first on top) and flowed again: k3 comes last.
    EXPECT_EQ(depthIn(*k3->view()), 0);
    EXPECT_EQ(k3->view()->x(), 300);

    EXPECT_FALSE(b->removeContainer(k3)) << "not a child of that layer";
    auto k1 = a->containers()[0];
    EXPECT_EQ(a->removeContainer(k1), k1);
    EXPECT_FALSE(k1->parent());
    EXPECT_FALSE(k1->view()->parent());
    EXPECT_EQ(a->containers()[0]->view()->x(), 0) << "k2 flows to the front";
    EXPECT_EQ(k3->view()->x(), 200);
    EXPECT_FALSE(a->removeContainerAt(7));

    // Off the stage a container is only listed.
    auto loose = BaseModel::create<BaseLayer>(std::make_shared<db::LayerData>());
    loose->addContainer(k1);
    EXPECT_EQ(loose->containers().size(), 1u);
    EXPECT_FALSE(k1->view()->parent());
    loose->dispose();
}

TEST_F(Models, FindContainerGoesDepthFirstInListOrder) {
    auto s = show(sceneXml(cell("front", 0, column("a", layer("l", container("x", "") + container("twin", "", R"(<LayoutData x="1" y="0"/>)"))) +
                                             column("b", layer("l", container("twin", "", R"(<LayoutData x="2" y="0"/>)")))) +
                        cell("back", 1, column("z", layer("l", container("deep", ""))))));
    auto twin = s->findContainer("twin");
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->parent()->parent()->data()->columnName, "a");
    EXPECT_TRUE(twin->view()->coordinate()->x().same(rt::Value(1.0)));
    EXPECT_EQ(s->findContainer("deep")->parent()->parent()->parent()->data()->cellName, "back");
    EXPECT_FALSE(s->findContainer("nowhere"));
}

TEST_F(Models, EnablingCallsTheViewsHooksAndSetsItsTouchability) {
    struct Counting : SceneView {
        using SceneView::SceneView;
        void initListeners() override { ++on; }
        void removeListeners() override { ++off; }
        int on = 0, off = 0;
    };
    auto s = show(oneColumn(""), [](const std::shared_ptr<BaseScene>& m, const std::shared_ptr<PhiLayout>& c) {
        return std::static_pointer_cast<SceneView>(BaseView::create<Counting>(m, c));
    });
    auto v = std::dynamic_pointer_cast<Counting>(s->view());
    ASSERT_TRUE(v);
    EXPECT_TRUE(s->enabled());
    s->setEnabled(false);
    EXPECT_FALSE(s->enabled());
    EXPECT_FALSE(v->touchable());
    s->setEnabled(true);
    EXPECT_TRUE(v->touchable());
    EXPECT_EQ(v->on, 1);
    EXPECT_EQ(v->off, 1);
}

TEST_F(Models, WritingADifferentRecordRaisesDataChangeAndRebuildsNothing) {
    auto s = show(oneColumn(layer("l", container("k", picture("crate")))));
    auto k = layerAt(0, 0, 0)->containers()[0];
    int changes = 0;
    k->addEventListener(ModelEvent::DATA_CHANGE, [&](rt::Event&) { ++changes; });
    k->setData(k->data());
    EXPECT_EQ(changes, 0);
    auto other = std::make_shared<db::ContainerData>();
    other->containerName = "other";
    k->setData(other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(k->getSpriteObjects().size(), 1u);
    EXPECT_EQ(k->view()->coordinate()->id, "k");
    EXPECT_STREQ(ModelEvent::DATA_CHANGED, "dataChanged");
}

TEST_F(Models, DisposingReleasesTheTreeOnceInOrder) {
    auto s = show(oneColumn(layer("gone", container("k", picture("crate") + picture("wide"))) + layer("kept", "")));
    auto col = s->cells()[0]->columns()[0];
    auto gone = col->layers()[0]->data()->layerName == "gone" ? col->layers()[0] : col->layers()[1];
    auto k = gone->containers()[0];
    std::vector<std::shared_ptr<rt::DisplayObject>> pictures;
    for (const auto& [key, object] : k->getSpriteObjects()) pictures.push_back(object.image);
    auto kView = k->view();
    auto asset = k->assets()[0];

    gone->dispose();
    EXPECT_EQ(col->layers().size(), 1u);
    for (const auto& p : pictures) {
        EXPECT_TRUE(p->disposed());
        EXPECT_FALSE(p->parent());
    }
    EXPECT_TRUE(kView->disposed());
    EXPECT_TRUE(k->disposed());
    EXPECT_FALSE(k->view());
    EXPECT_FALSE(asset->texture()) << "the asset lets go of its texture";
    EXPECT_TRUE(store->getTexture("crate")) << "the store keeps its own";
    gone->dispose();

    auto sceneView = s->view();
    auto cellView = s->cells()[0]->view();
    s->dispose();
    s->dispose();
    EXPECT_TRUE(s->cells().empty());
    EXPECT_FALSE(s->data());
    EXPECT_TRUE(sceneView->disposed());
    EXPECT_TRUE(cellView->disposed());
    EXPECT_FALSE(sceneView->parent());
    EXPECT_EQ(stage->scene()->numChildren(), 0);
}
