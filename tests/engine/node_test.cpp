#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine_fixture.h"
#include "scheduler.h"

namespace eng {
namespace {

using testing::EngineTest;

std::vector<std::string> names(const Node& parent) {
  std::vector<std::string> out;
  for (const Node* c : parent.getChildren()) out.push_back(c->getName());
  return out;
}

RefPtr<Node> named(const std::string& name) {
  auto n = Node::create();
  n->setName(name);
  return n;
}

TEST(NodeTree, ChildrenAreOrderedByZThenArrival) {
  auto root = Node::create();
  root->addChild(named("a"), 0);
  root->addChild(named("b"), -1);
  root->addChild(named("c"), 0);
  root->addChild(named("d"), 2);
  root->addChild(named("e"), -1);
  EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
  // A child moved to a new z comes after those already there.
  root->getChildByName("a")->setLocalZOrder(2);
  root->getChildByName("d")->setLocalZOrder(2);  // unchanged z: keeps its place
  EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "e", "c", "d", "a"}));
  root->getChildByName("d")->setLocalZOrder(-1);
  EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
}

TEST(NodeTree, TagsNamesUserDataAndBadAdds) {
  auto root = Node::create();
  auto child = named("x");
  int payload = 0;
  child->setUserData(&payload);
  root->addChild(child.get(), 3, 10);
  EXPECT_EQ(root->getChildByTag(10), child.get());
  EXPECT_EQ(root->getChildByTag(11), nullptr);
  EXPECT_EQ(root->getChildByTag(kInvalidTag), nullptr);
  EXPECT_EQ(root->getChildByName("x"), child.get());
  EXPECT_EQ(child->getUserData(), &payload);
  EXPECT_EQ(child->getLocalZOrder(), 3);
  // A child that already has a parent, itself, an ancestor, or null: refused, the tree is unchanged.
  auto other = Node::create();
  other->addChild(child.get());
  root->addChild(root.get());
  child->addChild(root.get());
  root->addChild(nullptr);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(child->getChildrenCount(), 0u);
  EXPECT_EQ(child->getParent(), root.get());
  EXPECT_EQ(other->getChildrenCount(), 0u);
  EXPECT_EQ(root->getChildrenCount(), 1u);
  root->removeChildByTag(10);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST_F(EngineTest, RemovingChildrenDuringForEachChildIsSafe) {
  for (int i = 0; i < 6; ++i) addNode()->setTag(i);
  std::vector<int> seen;
  scene->forEachChild([&](Node* c) {
    seen.push_back(c->getTag());
    c->removeFromParent();                             // itself, while visited
    if (c->getTag() == 2) scene->removeChildByTag(3);  // and one not yet visited
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EngineTest, CleanupReachesDescendantsAndADestroyedNodeLeavesNothingScheduled) {
  Node* parent = addNode();
  Node* child = addNode(parent);
  child->schedule([](float) {}, "t", 1.f);
  child->scheduleUpdate();
  parent->removeFromParent();  // child dies with it: only the tree held them
  EXPECT_EQ(director.getScheduler().timerCount(), 0u);
  steps(120);  // nothing left to call into freed memory
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EngineTest, EnterAndExitFollowTheRunningScene) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child.get());
  EXPECT_FALSE(child->isRunning());
  scene->addChild(parent.get());
  EXPECT_TRUE(child->isRunning());
  parent->removeFromParentAndCleanup(false);
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(child->getParent(), parent.get());
}

TEST_F(EngineTest, RemovingANodeOrItsParentInsideItsActionCallbackIsSafeAndStopsItsActions) {
  for (bool parentToo : {false, true}) {
    SCOPED_TRACE(parentToo ? "parent" : "self");
    Node* parent = addNode();
    Node* n = addNode(parent);
    WeakPtr<Node> weakNode(n), weakParent(parent);
    Vec2 seen(-1, -1);
    n->runAction(MoveBy::create(1.f, {600, 0}));
    n->runAction(Sequence::create({DelayTime::create(0.05f), CallFuncN::create([&, parentToo](Node* self) {
                                     (parentToo ? self->getParent() : self)->removeFromParent();
                                     seen = self->getPosition();  // still alive inside its call-back
                                   }),
                                   MoveBy::create(1.f, {0, 600})}));
    steps(10);
    EXPECT_NEAR(seen.x, 30, 1e-3);
    // Its actions stopped, so nothing held it: the node is gone, and its parent with it if removed.
    EXPECT_EQ(weakNode.get(), nullptr);
    EXPECT_EQ(weakParent.get() == nullptr, parentToo);
    scene->removeAllChildren();
  }
}

TEST(Node, DefaultsAreThoseOfAPlainNode) {
  auto n = Node::create();
  EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(n->getScaleX(), 1.f);
  EXPECT_EQ(n->getScaleY(), 1.f);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(n->getTag(), kInvalidTag);
  EXPECT_EQ(n->getUserData(), nullptr);
}

TEST_F(EngineTest, LayersAndScenesFillTheVisibleSize) {
  auto layer = Layer::create();
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
  EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
}

}  // namespace
}  // namespace eng
