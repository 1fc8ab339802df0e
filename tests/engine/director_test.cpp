/*
 * Tests what one director step does to a scene: the order in which touches, update hooks, timers
 * and actions run, and how pausing, stopping, swapping scenes and removing nodes change that. The
 * fixture wires one node to all four sources, and their callbacks append to a shared log, so a
 * test steps the director and then compares the log or the counters. The last three tests build
 * their own director, because they check its lifetime, its interval limits or its seed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine_fixture.h"
#include "scheduler.h"

namespace eng {
namespace {

using testing::EngineTest;

// Records each step it gets; never ends unless told.
struct Probe : Action {
  // May stay null: a probe without a log still counts its steps but leaves the shared order
  // untouched.
  std::vector<std::string>* log = nullptr;
  int steps = 0;
  bool finished = false;
  void step(float) override {
    ++steps;
    if (log) log->push_back("action");
  }
  bool isDone() const override { return finished; }
};

struct HookNode : Node {
  std::vector<std::string>* log = nullptr;
  int updates = 0;
  void update(float) override {
    ++updates;
    if (log) log->push_back("hook");
  }
};

// The base constructor has already run the scene, so the node joins a running scene here. The
// callbacks capture this and write to members of the fixture.
class DirectorTest : public EngineTest {
 protected:
  DirectorTest() {
    node = makeRef<HookNode>();
    scene->addChild(node.get());
    node->log = &order;
    node->scheduleUpdate();
    // With an interval of 0 the timer fires on each running step, so its count can be compared
    // directly with the hook's.
    node->schedule(
        [this](float) {
          ++timerFires;
          order.push_back("timer");
        },
        "t", 0.f);
    probe = makeRef<Probe>();
    probe->log = &order;
    node->runAction(probe.get());
    auto listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t) {
      touches += static_cast<int>(t.size());
      order.push_back("touch");
    };
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), node.get());
  }
  // Only queues the touch; the listener hears it during a later director.step().
  void tap() { director.queueTouches(TouchPhase::Began, {testing::touchAt(1, {10, 10})}); }

  std::vector<std::string> order;
  RefPtr<HookNode> node;
  RefPtr<Probe> probe;
  int timerFires = 0;
  int touches = 0;
};

TEST_F(DirectorTest, AStepDeliversInputThenHooksThenTimersThenActions) {
  tap();
  EXPECT_TRUE(director.step());
  EXPECT_EQ(order, (std::vector<std::string>{"touch", "hook", "timer", "action"}));
  EXPECT_DOUBLE_EQ(director.getGameTime(), 1.0 / 60.0);
  EXPECT_EQ(director.getTotalFrames(), 1u);
}

TEST_F(DirectorTest, PauseFreezesHooksTimersAndActionsButNotTouches) {
  steps(2);
  director.pause();
  tap();
  steps(30);
  // Two steps ran before the pause, so the counts stay at 2 through the 30 paused ones, while the
  // queued touch still arrives.
  EXPECT_EQ(node->updates, 2);
  EXPECT_EQ(timerFires, 2);
  EXPECT_EQ(probe->steps, 2);
  EXPECT_EQ(touches, 1);
  EXPECT_DOUBLE_EQ(director.getGameTime(), 2.0 / 60.0);
  director.resume();
  steps(1);
  EXPECT_EQ(node->updates, 3);
  EXPECT_EQ(timerFires, 3);
  EXPECT_EQ(probe->steps, 3);
}

TEST_F(DirectorTest, StopAnimationStepsNothingUntilStarted) {
  director.stopAnimation();
  tap();
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(director.step());
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(director.getTotalFrames(), 0u);
  EXPECT_EQ(director.getGameTime(), 0.0);
  director.startAnimation();
  EXPECT_TRUE(director.step());
  // The tap queued while stopped arrives with the first step back.
  EXPECT_EQ(order, (std::vector<std::string>{"touch", "hook", "timer", "action"}));
}

TEST_F(DirectorTest, ReplaceSceneSwapsAtTheNextStepAndCleansTheOldScene) {
  auto next = Scene::create();
  director.replaceScene(next.get());
  // replaceScene only records the request, so the old scene is still the running one until a step
  // is made.
  EXPECT_EQ(director.getRunningScene(), scene.get());
  steps(1);
  EXPECT_EQ(director.getRunningScene(), next.get());
  EXPECT_FALSE(scene->isRunning());
  EXPECT_FALSE(node->isRunning());
  EXPECT_TRUE(next->isRunning());
  // The old scene's hook, timers and actions were cleaned up with it.
  EXPECT_FALSE(node->isScheduled("t"));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  // Taken after the swap, so the check holds whether or not the swapping step itself still ran the
  // hook.
  const int updates = node->updates;
  steps(5);
  EXPECT_EQ(node->updates, updates);
}

TEST_F(DirectorTest, ActionsOfANodeOutsideTheSceneWaitAndAFinishedActionStops) {
  auto outside = makeRef<HookNode>();
  auto waiting = makeRef<Probe>();
  outside->runAction(waiting.get());
  steps(5);
  // The action is registered with its node but is not stepped until that node is in the running
  // scene.
  EXPECT_EQ(waiting->steps, 0);
  EXPECT_EQ(outside->getNumberOfRunningActions(), 1u);
  scene->addChild(outside.get());
  steps(1);
  EXPECT_EQ(waiting->steps, 1);
  waiting->finished = true;
  steps(1);
  EXPECT_EQ(outside->getNumberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, RemovingANodeStopsItsActionsUnlessAskedNotTo) {
  // Passing false keeps the action on the detached node. The node is then added back so that the
  // plain removeFromParent() below, which does clean up, has a parent to leave.
  node->removeFromParentAndCleanup(false);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  scene->addChild(node.get());
  node->removeFromParent();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(node->isScheduled("t"));
  node->removeFromParent();  // twice: nothing happens
  EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(DirectorTest, AccelerometerArrivesAtItsIntervalWhileEnabledEvenWhenPaused) {
  std::vector<double> xs;
  auto acc = EventListenerAcceleration::create([&](const Acceleration& a) { xs.push_back(a.x); });
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(acc.get(), scene.get());
  auto outside = Node::create();
  int outsideCalls = 0;
  auto accOutside = EventListenerAcceleration::create([&](const Acceleration&) { ++outsideCalls; });
  director.getEventDispatcher().addEventListenerWithSceneGraphPriority(accOutside.get(), outside.get());
  // Set before enabling, to show that a stored reading alone delivers nothing.
  director.setAccelerometerReading({0.25, -0.5, 0, 0});
  steps(10);
  EXPECT_TRUE(xs.empty());  // not enabled yet
  director.setAccelerometerEnabled(true);
  director.setAccelerometerInterval(1.0 / 55.0);
  director.pause();
  steps(60);
  // 1/55 s readings over one second of 1/60 s steps: at most one per step.
  EXPECT_EQ(xs.size(), 55u);
  EXPECT_EQ(xs.front(), 0.25);
  EXPECT_EQ(outsideCalls, 0);
  director.setAccelerometerInterval(1.0 / 30.0);
  xs.clear();
  steps(60);
  // At 1/30 s a reading is due on every second 1/60 s step, so 60 steps give 30.
  EXPECT_EQ(xs.size(), 30u);
  director.setAccelerometerEnabled(false);
  xs.clear();
  steps(10);
  EXPECT_TRUE(xs.empty());
}

TEST(Director, BadIntervalsAreRefusedAndTheInstanceFollowsLifetime) {
  EXPECT_EQ(Director::getInstance(), nullptr);
  {
    Director d(Size(320, 480));
    EXPECT_EQ(Director::getInstance(), &d);
    // NaN is listed because it compares false with everything, so a plain "not above zero" test
    // written as x <= 0 would let it through.
    for (double bad : {0.0, -1.0, std::nan("")}) d.setAnimationInterval(bad);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(d.step() && d.getRunningScene());
  }
  EXPECT_EQ(Director::getInstance(), nullptr);
}

TEST(Director, NodesThatOutliveTheDirectorAreSafeToUseAndFree) {
  // This reference keeps the node alive after the scene and the director are destroyed at the end
  // of the block.
  RefPtr<Node> survivor = Node::create();
  RefPtr<Probe> probe = makeRef<Probe>();
  {
    Director d(Size(320, 480));
    auto scene = Scene::create();
    d.runWithScene(scene.get());
    scene->addChild(survivor.get());
    survivor->schedule([](float) {}, "t", 0.1f);
    survivor->scheduleUpdate();
    survivor->runAction(probe.get());
    d.step();
  }
  EXPECT_FALSE(survivor->isRunning());
  EXPECT_EQ(survivor->getParent(), nullptr);
  // Without a director these do nothing, and say so at most once.
  survivor->schedule([](float) {}, "t", 0.1f);
  EXPECT_FALSE(survivor->isScheduled("t"));
  // The action is handed back to the caller even though none is registered, as the count of 0
  // shows.
  EXPECT_EQ(survivor->runAction(probe.get()), probe.get());
  EXPECT_EQ(survivor->getNumberOfRunningActions(), 0u);
  survivor.reset();
}

TEST(Director, SameSeedSameDrawsAndLooksAreSeparate) {
  Director d(Size(320, 480), {}, 42);
  Random again(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(d.random().next(), again.next());
  // A new generator is needed because the other one is already 100 draws along; this compares
  // first draw with first draw.
  Random fresh(42);
  EXPECT_NE(d.effectsRandom().next(), fresh.next());
}

}  // namespace
}  // namespace eng
