#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scheduler.h"

namespace eng {
namespace {

using testing::EngineTest;

struct FiringCase {
  const char* name;
  float interval;
  unsigned repeat;
  float delay;
  int frames;  // steps of 1/60 s to run
  int first;   // frame (1-based) of the first firing
  int period;  // frames between firings
  int count;   // firings in the run
};

// Names the case in test listings instead of its bytes.
void PrintTo(const FiringCase& c, std::ostream* os) {
  *os << c.name;
}

class TimerFiring : public EngineTest, public ::testing::WithParamInterface<FiringCase> {};

TEST_P(TimerFiring, FiresOnTheExpectedFrames) {
  const FiringCase& c = GetParam();
  Node* n = addNode();
  std::vector<int> fired;
  int frame = 0;
  n->schedule([&](float) { fired.push_back(frame); }, "t", c.interval, c.repeat, c.delay);
  for (frame = 1; frame <= c.frames; ++frame) director.step();
  std::vector<int> expected;
  for (int k = 0; k < c.count; ++k) expected.push_back(c.first + k * c.period);
  EXPECT_EQ(fired, expected);
}

// Float intervals as the game writes them (1/30 is 0.0333333351, 0.6 is 0.600000024): they must land on
// whole frames for as long as a game lasts.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerFiring,
    ::testing::Values(
        FiringCase{"thirtieth_every_second_frame", 1.f / 30.f, kRepeatForever, 0, 3600, 2, 2, 1800},
        FiringCase{"point_six_no_drift", 0.6f, kRepeatForever, 0, 7200, 36, 36, 200},
        FiringCase{"point_three", 0.3f, kRepeatForever, 0, 3600, 18, 18, 200},
        FiringCase{"one_second_repeat_two", 1.f, 2, 0, 400, 60, 60, 3},
        FiringCase{"repeat_zero_fires_once", 0.5f, 0, 0, 200, 30, 30, 1},
        FiringCase{"uint_max_repeat_is_forever", 1.f, UINT_MAX, 0, 600, 60, 60, 10},
        FiringCase{"delay_adds_to_first_only", 0.5f, kRepeatForever, 0.25f, 120, 45, 30, 3},
        FiringCase{"zero_interval_every_step", 0.f, kRepeatForever, 0, 10, 1, 1, 10},
        FiringCase{"shorter_than_a_step_once_per_step", 0.001f, kRepeatForever, 0, 10, 1, 1, 10},
        FiringCase{"negative_interval_every_step", -1.f, kRepeatForever, 0, 5, 1, 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ScheduleOnceFiresOnceAfterItsDelay) {
  Node* n = addNode();
  std::vector<uint64_t> at;
  n->scheduleOnce([&](float) { at.push_back(director.getTotalFrames()); }, "once", 0.1f);
  steps(60);
  // The step counter moves after the timers run, so the sixth step reads 5.
  EXPECT_EQ(at, std::vector<uint64_t>{5});
  EXPECT_FALSE(n->isScheduled("once"));
}

TEST_F(EngineTest, CallbackGetsTheTimeSinceItsLastFiring) {
  Node* n = addNode();
  std::vector<float> dts;
  n->schedule([&](float dt) { dts.push_back(dt); }, "t", 0.05f, kRepeatForever, 0.1f);
  steps(30);
  ASSERT_GE(dts.size(), 3u);
  EXPECT_NEAR(dts[0], 0.15f, 1e-5);
  EXPECT_NEAR(dts[1], 0.05f, 1e-5);
  EXPECT_NEAR(dts[2], 0.05f, 1e-5);
}

TEST_F(EngineTest, UnschedulingInsideCallbacksIsSafe) {
  Node* n = addNode();
  int self = 0, other = 0, hook = 0;
  struct Hooked : Node {
    int* count;
    void update(float) override { ++*count; }
  };
  auto h = makeRef<Hooked>();
  h->count = &hook;
  scene->addChild(h.get());
  h->scheduleUpdate();
  // "self" unschedules itself on its second firing; "stopper" then drops every timer of n and the hook.
  n->schedule(
      [&](float) {
        if (++self == 2) n->unschedule("self");
      },
      "self", 0.f);
  n->schedule([&](float) { ++other; }, "other", 0.f);
  h->schedule(
      [&](float) {
        h->unscheduleAllCallbacks();
        n->unscheduleAllCallbacks();
      },
      "stopper", 0.05f);
  steps(20);
  EXPECT_EQ(self, 2);
  EXPECT_EQ(other, 3);  // stopped in the third step, after it had fired in it
  EXPECT_EQ(hook, 3);
  EXPECT_FALSE(n->isScheduled("other"));
  EXPECT_FALSE(h->isScheduled("stopper"));
  EXPECT_EQ(director.getScheduler().timerCount(), 0u);
}

TEST_F(EngineTest, ReschedulingAKeyChangesItsIntervalAndKeepsItsCallback) {
  Node* n = addNode();
  int first = 0, second = 0;
  n->schedule([&](float) { ++first; }, "t", 1.f);
  n->schedule([&](float) { ++second; }, "t", 0.5f);
  steps(60);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(director.getScheduler().timerCount(), 1u);
}

TEST_F(EngineTest, ATimerCanScheduleItsOwnKeyAfreshOnItsLastFiring) {
  Node* n = addNode();
  int fired = 0;
  std::function<void(float)> again = [&](float) {
    if (++fired < 3) n->scheduleOnce(again, "chain", 0.1f);
  };
  n->scheduleOnce(again, "chain", 0.1f);
  steps(60);
  EXPECT_EQ(fired, 3);
}

TEST_F(EngineTest, TimersOfANodeOutsideTheSceneWaitUntilItEnters) {
  auto n = Node::create();
  int fired = 0;
  n->schedule([&](float) { ++fired; }, "t", 0.5f);
  steps(120);
  EXPECT_EQ(fired, 0);
  scene->addChild(n.get());
  steps(29);
  EXPECT_EQ(fired, 0);
  steps(1);
  EXPECT_EQ(fired, 1);
  // Removed without cleanup: it waits again, and resumes where it was.
  n->removeFromParentAndCleanup(false);
  steps(100);
  EXPECT_EQ(fired, 1);
  scene->addChild(n.get());
  steps(30);
  EXPECT_EQ(fired, 2);
}

TEST_F(EngineTest, RemovingANodeOrItsParentInsideItsOwnTimerIsSafeAndStopsIt) {
  for (bool removeParent : {false, true}) {
    SCOPED_TRACE(removeParent ? "parent" : "self");
    Node* parent = addNode();
    Node* n = addNode(parent);
    n->setTag(7);
    int fired = 0, otherFired = 0, tagAfter = 0;
    n->schedule(
        [&, n, parent](float) {
          ++fired;
          (removeParent ? parent : n)->removeFromParent();
          tagAfter = n->getTag();  // n must still be alive until the call-back returns
        },
        "remove", 0.f);
    n->schedule([&](float) { ++otherFired; }, "other", 0.f);
    steps(5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(otherFired, 0);  // scheduled after "remove", so stopped before its turn
    EXPECT_EQ(tagAfter, 7);
    EXPECT_EQ(scene->getChildrenCount(), removeParent ? 0u : 1u);
    if (!removeParent) {
      EXPECT_EQ(parent->getChildrenCount(), 0u);
    }
    EXPECT_EQ(director.getScheduler().timerCount(), 0u);
    scene->removeAllChildren();
  }
}

TEST_F(EngineTest, AFrameHookThatRemovesItsNodeIsSafe) {
  struct SelfRemover : Node {
    int calls = 0;
    int* seen;
    void update(float) override {
      ++calls;
      removeFromParent();
      *seen = calls;  // still alive here
    }
  };
  int seen = 0;
  auto n = makeRef<SelfRemover>();
  n->seen = &seen;
  scene->addChild(n.get());
  n->scheduleUpdate();
  n.reset();
  steps(3);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A node has one frame hook at most, however often it asks; one it gave up, also from inside its own
// update or through unscheduling everything, it can ask for again.
TEST_F(EngineTest, AFrameHookIsHeldOnceAndCanBeTakenAgain) {
  struct Counter : Node {
    int calls = 0;
    bool renew = false;  // gives the hook up and takes it again in its update
    void update(float) override {
      ++calls;
      if (!renew) return;
      unscheduleUpdate();
      scheduleUpdate();
    }
  };
  auto n = makeRef<Counter>();
  scene->addChild(n.get());
  auto callsIn = [&](int frames) {
    n->calls = 0;
    steps(frames);
    return n->calls;
  };
  n->scheduleUpdate();
  n->scheduleUpdate();
  EXPECT_EQ(callsIn(3), 3);
  n->renew = true;
  EXPECT_EQ(callsIn(3), 3);
  n->renew = false;
  n->unscheduleUpdate();
  EXPECT_EQ(callsIn(2), 0);
  n->scheduleUpdate();
  EXPECT_EQ(callsIn(2), 2);
  director.getScheduler().unscheduleAll();
  EXPECT_EQ(callsIn(2), 0);
  n->scheduleUpdate();
  EXPECT_EQ(callsIn(2), 2);
}

}  // namespace
}  // namespace eng
