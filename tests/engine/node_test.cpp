/*
 * Exercises the node tree: child order, look-ups, refused adds, enter and exit, and above all
 * changes made to the tree from inside its own call-backs. Raw pointers from addNode are held by
 * the tree alone, so removing such a node normally destroys it, and weak pointers show when that
 * happens. Tests that need a node to outlive its removal keep a handle of their own. A walk over
 * children has to tolerate removals, additions and reordering, then leave a clean, sorted list
 * behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine_fixture.h"
#include "scheduler.h"

namespace eng {
namespace {

using testing::EngineTest;

// Call this only outside a walk: during one the list may contain null entries, which are not
// checked for here.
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
  // Sorted by z first: b and e at -1, a and c at 0, d at 2. Within a z the order of adding
  // decides.
  EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "e", "a", "c", "d"}));
  // A child moved to a new z comes after those already there.
  root->getChildByName("a")->setLocalZOrder(2);
  root->getChildByName("d")->setLocalZOrder(2);  // unchanged z: keeps its place
  EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "e", "c", "d", "a"}));
  // Moving down follows the same rule as moving up: d joins the -1 group behind b and e.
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
  // Only the local handle is left, so the tree gave up its hold and the refused adds left none
  // behind.
  EXPECT_EQ(child->getReferenceCount(), 1u);
}

TEST_F(EngineTest, RemovingChildrenDuringForEachChildIsSafe) {
  for (int i = 0; i < 6; ++i) addNode()->setTag(i);
  std::vector<int> seen;
  scene->forEachChild([&](Node* c) {
    seen.push_back(c->getTag());
    // The tree held the only reference, so the walk itself must keep c alive for the getTag call
    // that follows.
    c->removeFromParent();                             // itself, while visited
    if (c->getTag() == 2) scene->removeChildByTag(3);  // and one not yet visited
  });
  // 3 is missing because 2 removed it before its turn; 4 and 5 show that the removals make the
  // walk skip nobody else.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// What a call-back may do to the tree in the middle of a walk: each case acts on the child tagged 1 of
// children tagged 0..3 and says what the walk visits and what the children are once it has ended.
TEST_F(EngineTest, AWalkSurvivesEveryChangeToTheTreeAndSettlesWhenItEnds) {
  struct Case {
    const char* name;
    std::function<void(Node* parent, Node* child)> act;
    // The tags in the order the walk calls them, and the tags in child order once it is over.
    std::vector<int> visited, after;  // tags
  } cases[] = {
      {"an earlier sibling", [](Node* p, Node*) { p->removeChildByTag(0); }, {0, 1, 2, 3}, {1, 2, 3}},
      {"a later sibling", [](Node* p, Node*) { p->removeChildByTag(2); }, {0, 1, 3}, {0, 1, 3}},
      {"itself, twice",
       [](Node* p, Node* c) {
         c->removeFromParent();
         c->removeFromParent();
         // By now c has no parent, so this removal and the second one above must do nothing.
         p->removeChild(c);
       },
       {0, 1, 2, 3},
       {0, 2, 3}},
      {"all of them", [](Node* p, Node*) { p->removeAllChildren(); }, {0, 1}, {}},
      {"a newcomer, not visited, drawn by its z after the walk",
       [](Node* p, Node*) {
         auto n = Node::create();
         n->setTag(9);
         p->addChild(n, -1);
       },
       {0, 1, 2, 3},
       {9, 0, 1, 2, 3}},
      {"itself, re-added at the end",
       [](Node* p, Node* c) {
         // Holds the child between the two calls, while the tree does not.
         RefPtr<Node> keep(c);
         c->removeFromParent();
         p->addChild(c);
       },
       {0, 1, 2, 3},
       {0, 2, 3, 1}},
      {"z-orders changed: the walk keeps its order",
       [](Node* p, Node* c) {
         c->setLocalZOrder(5);
         // After the walk 3 leads with z -5, 0 and 2 stay at 0 in their old order, and 1 ends last
         // with z 5.
         p->getChildByTag(3)->setLocalZOrder(-5);
       },
       {0, 1, 2, 3},
       {3, 0, 2, 1}},
      {"a nested walk that removes: the outer one goes on",
       [](Node* p, Node*) {
         // The inner walk ends while the outer one is still at child 1. Its end must not upset the
         // outer one, which goes on to 3 and passes over the removed 2.
         p->forEachChild([p](Node* n) {
           if (n->getTag() == 2) p->removeChild(n);
         });
       },
       {0, 1, 3},
       {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* parent = addNode();
    for (int i = 0; i < 4; ++i) addNode(parent)->setTag(i);
    std::vector<int> visited;
    parent->forEachChild([&](Node* n) {
      visited.push_back(n->getTag());
      if (n->getTag() != 1) return;
      c.act(parent, n);
      // Mid-walk the count and the look-ups already see the change.
      size_t live = 0;
      // A child removed during the walk can leave a null entry in the list, while getChildrenCount
      // counts only the live ones.
      for (const Node* k : parent->getChildren()) live += k != nullptr;
      EXPECT_EQ(parent->getChildrenCount(), live);
    });
    EXPECT_EQ(visited, c.visited);
    std::vector<int> after;
    // No null check here: once the outermost walk has ended, the empty entries must be gone.
    for (const Node* k : parent->getChildren()) after.push_back(k->getTag());
    EXPECT_EQ(after, c.after);
    scene->removeAllChildren();
  }
}

TEST_F(EngineTest, AWalkHoldsItsParentThatACallBackRemoves) {
  Node* parent = addNode();
  for (int i = 0; i < 3; ++i) addNode(parent)->setTag(i);
  // A weak pointer does not keep the parent alive, so it can tell when the walk lets go.
  WeakPtr<Node> weakParent(parent);
  std::vector<int> visited;
  parent->forEachChild([&](Node* n) {
    visited.push_back(n->getTag());
    if (n->getTag() == 0) n->getParent()->removeFromParent();  // drops the scene's, the only other hold
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(weakParent.get(), nullptr);  // let go once the walk ended
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Exit walks the children too: one that removes a sibling on its way out.
TEST_F(EngineTest, AChildThatRemovesASiblingOnExitLeavesTheOthersExited) {
  struct Leaver : Node {
    std::function<void()> onLeave;
    void onExit() override {
      // The base exit runs first, so the sibling is removed when this node's own exit is complete.
      Node::onExit();
      if (onLeave) onLeave();
    }
  };
  Node* parent = addNode();
  RefPtr<Leaver> first(new Leaver());
  parent->addChild(first);
  Node* second = addNode(parent);
  Node* third = addNode(parent);
  WeakPtr<Node> weakSecond(second);
  // Runs while the parent is still passing the exit on to its children, before second has had its
  // turn.
  first->onLeave = [parent, second] { parent->removeChild(second); };
  // Without this handle the parent would die on removal, and third with it, before the checks
  // below.
  RefPtr<Node> keepParent(parent);
  parent->removeFromParent();
  EXPECT_EQ(weakSecond.get(), nullptr);
  EXPECT_FALSE(third->isRunning());
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{first.get(), third}));
}

TEST_F(EngineTest, CleanupReachesDescendantsAndADestroyedNodeLeavesNothingScheduled) {
  Node* parent = addNode();
  Node* child = addNode(parent);
  child->schedule([](float) {}, "t", 1.f);
  child->scheduleUpdate();
  parent->removeFromParent();  // child dies with it: only the tree held them
  // Both the timer and the frame hook must be gone as soon as the node is removed, without waiting
  // for a step.
  EXPECT_EQ(director.getScheduler().timerCount(), 0u);
  // 120 steps are two seconds, long enough for the one-second timer to have fired if it were still
  // there.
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
  // The exit reaches the child through its parent, but the child stays attached: only the link
  // from the scene to the parent is cut.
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
    // A start value the move never produces, so the check below also fails if the call-back does
    // not run.
    Vec2 seen(-1, -1);
    // Covers 10 units in each step of 1/60 s. The delay of 0.05 s ends in the third step, so the
    // call-back reads x = 30.
    n->runAction(MoveBy::create(1.f, {600, 0}));
    n->runAction(Sequence::create({DelayTime::create(0.05f), CallFuncN::create([&, parentToo](Node* self) {
                                     (parentToo ? self->getParent() : self)->removeFromParent();
                                     seen = self->getPosition();  // still alive inside its call-back
                                   }),
                                   MoveBy::create(1.f, {0, 600})}));
    // Seven steps more than the call-back needs, so an action that went on after the removal would
    // still be holding the node.
    steps(10);
    EXPECT_NEAR(seen.x, 30, 1e-3);
    // Its actions stopped, so nothing held it: the node is gone, and its parent with it if removed.
    EXPECT_EQ(weakNode.get(), nullptr);
    // The parent must be gone exactly in the round that removed it; when only the node went, the
    // scene still holds the parent.
    EXPECT_EQ(weakParent.get() == nullptr, parentToo);
    // Clears the parent that the first round leaves in the scene.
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
  // Stops the test here if creation failed, since the next line uses the layer.
  ASSERT_TRUE(layer);
  // Nothing here sets a size, so the layer and the scene must have taken it on when they were
  // created.
  EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
  EXPECT_EQ(scene->getContentSize(), Size(640, 1136));
}

}  // namespace
}  // namespace eng
