#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace eng {
namespace {

using testing::EngineTest;
using testing::touchAt;

class EventsTest : public EngineTest {
 protected:
  EventDispatcher& events() { return director.getEventDispatcher(); }

  // An all-at-once listener on n that logs "name:count" for each began and moved event.
  RefPtr<EventListenerTouchAllAtOnce> allAtOnce(Node* n, const std::string& name) {
    auto l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [this, name](const std::vector<Touch*>& t) {
      log.push_back(name + ":" + std::to_string(t.size()));
    };
    l->onTouchesMoved = [this, name](const std::vector<Touch*>& t) {
      log.push_back(name + " moved " + std::to_string(t[0]->getPreviousLocation().x) + "->" +
                    std::to_string(t[0]->getLocation().x));
    };
    events().addEventListenerWithSceneGraphPriority(l.get(), n);
    return l;
  }
  void send(TouchPhase phase, std::vector<Touch> t) {
    director.queueTouches(phase, std::move(t));
    director.step();
  }

  std::vector<std::string> log;
};

TEST_F(EventsTest, TheNodeDrawnOnTopHearsFirst) {
  Node* low = addNode();
  Node* high = addNode();
  high->setLocalZOrder(5);
  Node* under = addNode(high);
  under->setLocalZOrder(-1);  // drawn before its parent
  Node* later = addNode();    // same z as low, arrived later: drawn after low
  allAtOnce(low, "low");
  allAtOnce(high, "high");
  allAtOnce(under, "under");
  allAtOnce(later, "later");
  allAtOnce(scene.get(), "scene");
  send(TouchPhase::Began, {touchAt(1, {1, 1}), touchAt(2, {2, 2})});
  EXPECT_EQ(log, (std::vector<std::string>{"high:2", "under:2", "later:2", "low:2", "scene:2"}));
}

// The order is kept between events; every change of the tree above a listener must show in the next one.
TEST_F(EventsTest, TheOrderFollowsTheTreeFromOneEventToTheNext) {
  Node* a = addNode();
  Node* b = addNode();  // arrived later: on top
  Node* aChild = addNode(a);
  allAtOnce(aChild, "a");
  allAtOnce(b, "b");
  auto heard = [this] {
    log.clear();
    send(TouchPhase::Began, {touchAt(1, {1, 1})});
    return log;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(heard(), (L{"b:1", "a:1"}));
  a->setLocalZOrder(1);  // the listener's parent, not its node, changes
  EXPECT_EQ(heard(), (L{"a:1", "b:1"}));
  RefPtr<Node> keep(b);
  b->removeFromParentAndCleanup(false);
  EXPECT_EQ(heard(), (L{"a:1"}));
  aChild->addChild(b);  // under the other listener's node: drawn after it
  EXPECT_EQ(heard(), (L{"b:1", "a:1"}));
  b->setLocalZOrder(-1);  // now before it
  EXPECT_EQ(heard(), (L{"a:1", "b:1"}));
  allAtOnce(addNode(), "late");  // a newcomer on top of everything at z 0 but a (z 1)
  EXPECT_EQ(heard(), (L{"a:1", "b:1", "late:1"}));
  auto other = Scene::create();
  director.replaceScene(other.get());
  EXPECT_EQ(heard(), L{});
}

TEST_F(EventsTest, ListenersOutsideTheRunningSceneOrDisabledGetNothing) {
  auto detached = Node::create();
  allAtOnce(detached.get(), "detached");
  auto n = Node::create();
  scene->addChild(n.get());
  auto l = allAtOnce(n.get(), "n");
  l->setEnabled(false);
  send(TouchPhase::Began, {touchAt(1, {1, 1})});
  EXPECT_TRUE(log.empty());
  l->setEnabled(true);
  n->removeFromParentAndCleanup(false);  // without cleanup the listener stays, but the node is out
  send(TouchPhase::Began, {touchAt(1, {1, 1})});
  EXPECT_TRUE(log.empty());
  scene->addChild(n.get());
  send(TouchPhase::Began, {touchAt(1, {1, 1})});
  EXPECT_EQ(log, std::vector<std::string>{"n:1"});
  log.clear();
  n->removeFromParent();  // cleanup drops the listener for good
  scene->addChild(Node::create());
  send(TouchPhase::Began, {touchAt(1, {1, 1})});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, MovedTouchesCarryTheirPreviousLocation) {
  allAtOnce(scene.get(), "s");
  send(TouchPhase::Began, {touchAt(1, {10, 0})});
  send(TouchPhase::Moved, {touchAt(1, {20, 0})});
  send(TouchPhase::Moved, {touchAt(1, {35, 0})});
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "s moved 10.000000->20.000000");
  EXPECT_EQ(log[2], "s moved 20.000000->35.000000");
  // The director alone says where a touch was: what a backend writes there is not read, and a touch first
  // seen moving starts where it is seen.
  Touch stray = touchAt(9, {50, 0});
  stray.previousLocation = stray.startLocation = {44, 0};
  send(TouchPhase::Moved, {stray});
  EXPECT_EQ(log.back(), "s moved 50.000000->50.000000");
  send(TouchPhase::Moved, {touchAt(9, {53, 0})});
  EXPECT_EQ(log.back(), "s moved 50.000000->53.000000");
}

// Backends report only id, location and phase; every phase reaches the listeners with the start and previous
// points the director derived, and an ended touch is forgotten.
TEST_F(EventsTest, TheDirectorDerivesStartAndPreviousPointsThroughEveryPhase) {
  auto l = EventListenerTouchAllAtOnce::create();
  std::vector<std::string> seen;
  auto note = [&](const char* phase) {
    return [&seen, phase](const std::vector<Touch*>& ts) {
      for (const Touch* t : ts)
        seen.push_back(std::string(phase) + " " + std::to_string(t->id) + " " +
                       std::to_string(int(t->getStartLocation().x)) + "," +
                       std::to_string(int(t->getPreviousLocation().x)) + "," +
                       std::to_string(int(t->getLocation().x)));
    };
  };
  l->onTouchesBegan = note("began");
  l->onTouchesMoved = note("moved");
  l->onTouchesEnded = note("ended");
  events().addEventListenerWithSceneGraphPriority(l.get(), scene.get());
  send(TouchPhase::Began, {touchAt(1, {10, 0}), touchAt(2, {100, 0})});
  send(TouchPhase::Moved, {touchAt(1, {15, 0})});
  send(TouchPhase::Ended, {touchAt(1, {18, 0})});
  send(TouchPhase::Moved, {touchAt(2, {90, 0})});
  send(TouchPhase::Began, {touchAt(1, {40, 0})});  // the id again: a new touch
  send(TouchPhase::Ended, {touchAt(7, {70, 0})});  // never seen: it starts and ends where it is
  EXPECT_EQ(seen, (std::vector<std::string>{"began 1 10,10,10", "began 2 100,100,100", "moved 1 10,10,15",
                                            "ended 1 10,15,18", "moved 2 100,100,90", "began 1 40,40,40",
                                            "ended 7 70,70,70"}));
}

TEST_F(EventsTest, ASwallowingOneByOneListenerKeepsItsTouchFromTheRest) {
  Node* menu = addNode();
  menu->setLocalZOrder(10);
  auto item = EventListenerTouchOneByOne::create();
  item->setSwallowTouches(true);
  item->onTouchBegan = [](Touch* t) { return t->getLocation().x < 100; };  // the "item" is x < 100
  int ended = 0;
  item->onTouchEnded = [&](Touch*) { ++ended; };
  events().addEventListenerWithSceneGraphPriority(item.get(), menu);
  allAtOnce(scene.get(), "game");
  send(TouchPhase::Began, {touchAt(1, {50, 0}), touchAt(2, {500, 0})});
  EXPECT_EQ(log, std::vector<std::string>{"game:1"});
  send(TouchPhase::Ended, {touchAt(1, {50, 0})});
  EXPECT_EQ(ended, 1);
  log.clear();
  send(TouchPhase::Began, {touchAt(3, {50, 0})});
  EXPECT_TRUE(log.empty());  // every touch was swallowed: the all-at-once listener is not called
}

TEST_F(EventsTest, ACallbackMayRemoveListenersAndNodesMidEvent) {
  Node* top = addNode();
  top->setLocalZOrder(1);
  Node* bottom = addNode();
  auto lb = allAtOnce(bottom, "bottom");
  auto lt = EventListenerTouchAllAtOnce::create();
  lt->onTouchesBegan = [&, top, bottom](const std::vector<Touch*>&) {
    log.push_back("top");
    bottom->removeFromParent();  // its listener goes with it, before its turn
    top->removeFromParent();     // and this node goes while its own call-back runs
    log.push_back(top->isRunning() ? "running" : "out");
  };
  events().addEventListenerWithSceneGraphPriority(lt.get(), top);
  send(TouchPhase::Began, {touchAt(1, {1, 1})});
  EXPECT_EQ(log, (std::vector<std::string>{"top", "out"}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(lt->getNode(), nullptr);
}

TEST_F(EventsTest, ADispatchFromInsideACallbackLeavesTheOuterOneIntact) {
  Node* a = addNode();
  Node* b = addNode();
  int accel = 0;
  auto acc = EventListenerAcceleration::create([&](const Acceleration&) { ++accel; });
  events().addEventListenerWithSceneGraphPriority(acc.get(), a);
  auto inner = EventListenerTouchAllAtOnce::create();
  inner->onTouchesBegan = [&](const std::vector<Touch*>&) {
    log.push_back("b");
    events().dispatchAcceleration(Acceleration{}, scene.get());
  };
  events().addEventListenerWithSceneGraphPriority(inner.get(), b);
  allAtOnce(a, "a");
  send(TouchPhase::Began, {touchAt(1, {1, 1})});
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a:1"}));
  EXPECT_EQ(accel, 1);
}

}  // namespace
}  // namespace eng
