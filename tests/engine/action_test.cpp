// Actions as the game sees them: run on nodes of a running scene and stepped by the director.
#include "engine/action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine_fixture.h"

namespace eng {
namespace {

using Values = std::vector<float>;

using ActionTest = testing::EngineTest;

// The readers turn a property into a list of floats, so that one table type can hold expected
// positions, colours, scales or angles. Their order fixes the order of the expected values: x
// before y, and red, green, blue.
Values position(Node* n) {
  return {n->getPositionX(), n->getPositionY()};
}
Values opacity(Node* n) {
  return {float(n->getOpacity())};
}
Values color(Node* n) {
  return {float(n->getColor().r), float(n->getColor().g), float(n->getColor().b)};
}
Values scale(Node* n) {
  return {n->getScaleX(), n->getScaleY()};
}
Values rotation(Node* n) {
  return {n->getRotation()};
}

// Every kind with a duration of 0.6 s: 18 steps to its midpoint, exactly its end value after 36.
struct KindCase {
  std::string name;
  // Runs on the new node before the action is started, so it sets the values a relative action
  // builds on.
  std::function<void(Node*)> setup;
  // A factory and not a ready action: the table is built when the tests are registered, while the
  // action should be made fresh inside the test that runs it.
  std::function<ActionPtr()> make;
  std::function<Values(Node*)> read;
  // Expected after 18 of 36 steps, compared within 1e-3 because the steps add up rounding; end is
  // compared exactly.
  Values mid;
  Values end;
};

// gtest finds this overload by argument-dependent lookup and prints the case's name in messages;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

class ActionKinds : public ActionTest, public ::testing::WithParamInterface<KindCase> {};

// The steps add up to 18 + 17 + 1 = 36, which is 0.6 s at 60 steps a second. The check after step
// 35 catches an action that ends too soon, and the one after step 36 an action that falls short of
// its end value or lingers. Five further steps show that a finished action leaves the node alone.
TEST_P(ActionKinds, MidpointAndExactEnd) {
  const KindCase& c = GetParam();
  Node* n = addNode();
  c.setup(n);
  n->runAction(c.make());
  steps(18);
  Values mid = c.read(n);
  // Fatal, since the loop below indexes both lists with the same i.
  ASSERT_EQ(mid.size(), c.mid.size());
  for (size_t i = 0; i < mid.size(); ++i) EXPECT_NEAR(mid[i], c.mid[i], 1e-3) << "value " << i;
  steps(17);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
  steps(1);
  EXPECT_EQ(c.read(n), c.end);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  steps(5);
  EXPECT_EQ(c.read(n), c.end) << "moved after its end";
}

// Halfway along a cubic curve the point is (P0 + 3 P1 + 3 P2 + P3) / 8. For BezierTo from (100,
// 100) x is (100 + 0 + 300 + 100) / 8 = 62.5 and y is (100 + 300 + 300 + 0) / 8 = 87.5. For
// BezierBy the start counts as (0, 0), which gives the offset (50, 75) and so (150, 175).
const BezierConfig kCurve{{0, 100}, {100, 100}, {100, 0}};

// Captures x and y by value, because the returned function runs long after this call has ended.
auto at(float x, float y) {
  return [=](Node* n) { n->setPosition(x, y); };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ActionKinds,
    ::testing::Values(
        KindCase{"MoveTo",
                 at(10, 20),
                 [] {
                   return MoveTo::create(0.6f, {110, -40});
                 },
                 position,
                 {60, -10},
                 {110, -40}},
        KindCase{"MoveBy",
                 at(10, 20),
                 [] {
                   return MoveBy::create(0.6f, {100, -60});
                 },
                 position,
                 {60, -10},
                 {110, -40}},
        // The same control points: "to" reads them as scene points, "by" as offsets from the start.
        KindCase{"BezierTo",
                 at(100, 100),
                 [] { return BezierTo::create(0.6f, kCurve); },
                 position,
                 {62.5f, 87.5f},
                 {100, 0}},
        KindCase{"BezierBy",
                 at(100, 100),
                 [] { return BezierBy::create(0.6f, kCurve); },
                 position,
                 {150, 175},
                 {200, 100}},
        KindCase{"FadeOut",
                 [](Node* n) { n->setOpacity(200); },
                 [] { return FadeOut::create(0.6f); },
                 opacity,
                 {100},
                 {0}},
        KindCase{"FadeIn",
                 [](Node* n) { n->setOpacity(55); },
                 [] { return FadeIn::create(0.6f); },
                 opacity,
                 {155},
                 {255}},
        KindCase{"TintTo",
                 [](Node*) {},
                 [] { return TintTo::create(0.6f, 55, 155, 255); },
                 color,
                 {155, 205, 255},
                 {55, 155, 255}},
        // Channels stop at 0 and 255.
        KindCase{"TintBy",
                 [](Node* n) {
                   // Red heads for 100 - 200 and is already at 0 halfway; blue is 100 + 150 = 250
                   // halfway and would reach 400, so it ends at 255. Green, 100 to 150, stays
                   // within the limits.
                   n->setColor({100, 100, 100});
                 },
                 [] { return TintBy::create(0.6f, -200, 50, 300); },
                 color,
                 {0, 125, 250},
                 {0, 150, 255}},
        KindCase{"ScaleTo", [](Node*) {}, [] { return ScaleTo::create(0.6f, 3); }, scale, {2, 2}, {3, 3}},
        KindCase{"ScaleToXY",
                 [](Node*) {},
                 [] { return ScaleTo::create(0.6f, 2, 0.5f); },
                 scale,
                 {1.5f, 0.75f},
                 {2, 0.5f}},
        KindCase{"ScaleBy",
                 [](Node* n) { n->setScale(2); },
                 [] { return ScaleBy::create(0.6f, 1.5f); },
                 scale,
                 {2.5f, 2.5f},
                 {3, 3}},
        KindCase{"RotateBy",
                 [](Node* n) { n->setRotation(30); },
                 [] { return RotateBy::create(0.6f, 90); },
                 rotation,
                 {75},
                 {120}},
        // The shorter way from 350 to 10 is +20 degrees.
        KindCase{"RotateToForward",
                 [](Node* n) { n->setRotation(350); },
                 [] { return RotateTo::create(0.6f, 10); },
                 rotation,
                 {360},
                 {10}},
        KindCase{"RotateToBack",
                 [](Node* n) { n->setRotation(-30); },
                 [] { return RotateTo::create(0.6f, 270); },
                 rotation,
                 {-60},
                 {270}},
        KindCase{"EaseIn",
                 at(0, 0),
                 [] {
                   // Rate 2 squares the progress: half the time gives 0.5 * 0.5 = 0.25 of the way,
                   // hence x = 25, while the end is still the full 100.
                   return EaseIn::create(MoveBy::create(0.6f, {100, 0}), 2);
                 },
                 position,
                 {25, 0},
                 {100, 0}},
        KindCase{"EaseInOfSequence",
                 at(0, 0),
                 [] {
                   // The easing bends the time of the sequence as a whole. Halfway, 0.5 cubed is
                   // 0.125 of the sequence; the first move fills half of it, so that move is 0.25
                   // done and x is 25 with y still 0.
                   return EaseIn::create(
                       Sequence::create({MoveBy::create(0.3f, {100, 0}), MoveBy::create(0.3f, {0, 100})}), 3);
                 },
                 position,
                 {25, 0},
                 {100, 100}},
        KindCase{"Sequence",
                 at(0, 0),
                 [] {
                   // The midpoint falls on the border of the two moves: the first has arrived at
                   // (60, 0) and the second has not moved the node yet.
                   return Sequence::create({MoveBy::create(0.3f, {60, 0}), MoveBy::create(0.3f, {0, 60})});
                 },
                 position,
                 {60, 0},
                 {60, 60}},
        KindCase{"Spawn",
                 at(0, 0),
                 [] {
                   // The spawn lasts as long as its longest part. The turn takes 0.3 s, so it is
                   // complete at the midpoint and must hold 90 while the move goes on.
                   return Spawn::create({MoveBy::create(0.6f, {100, 0}), RotateBy::create(0.3f, 90)});
                 },
                 [](Node* n) {
                   return Values{n->getPositionX(), n->getRotation()};
                 },
                 {50, 90},
                 {100, 90}},
        KindCase{"Repeat",
                 at(0, 0),
                 [] {
                   // Three rounds of 0.2 s. After 0.3 s one and a half rounds are done, so x is 10
                   // + 5 = 15, each round starting from where the last one left the node.
                   return Repeat::create(MoveBy::create(0.2f, {10, 0}), 3);
                 },
                 position,
                 {15, 0},
                 {30, 0}},
        KindCase{"DelayTime", at(5, 5), [] { return DelayTime::create(0.6f); }, position, {5, 5}, {5, 5}}),
    [](const auto& info) { return info.param.name; });

// Instant kinds act in the first step and are gone after it.
struct InstantCase {
  std::string name;
  std::function<ActionPtr()> make;
  std::function<Values(Node*)> read;
  Values after;
};

// Names the case in gtest's messages, as for the timed kinds.
void PrintTo(const InstantCase& c, std::ostream* os) {
  *os << c.name;
}

class InstantKinds : public ActionTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(InstantKinds, ActInTheFirstStep) {
  const InstantCase& c = GetParam();
  Node* n = addNode();
  // The node starts hidden, so Show has something to change; a new node that was visible anyway
  // would pass without the action doing a thing.
  n->setVisible(false);
  n->runAction(c.make());
  steps(1);
  EXPECT_EQ(c.read(n), c.after);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InstantKinds,
                         ::testing::Values(InstantCase{"Place",
                                                       [] {
                                                         return Place::create({7, -8});
                                                       },
                                                       position,
                                                       {7, -8}},
                                           InstantCase{"Show",
                                                       [] { return Show::create(); },
                                                       [](Node* n) { return Values{float(n->isVisible())}; },
                                                       {1}},
                                           InstantCase{
                                               "Hide",
                                               [] {
                                                 // A lone Hide would prove nothing on a node that is
                                                 // already hidden, so Show runs first. Ending at 0
                                                 // also shows that both instants run in the same step
                                                 // and in order.
                                                 return Sequence::create({Show::create(), Hide::create()});
                                               },
                                               [](Node* n) { return Values{float(n->isVisible())}; },
                                               {0}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ActionTest, CallBacksRunOnceWithTheirNode) {
  Node* n = addNode();
  int calls = 0;
  Node* seen = nullptr;
  n->runAction(CallFunc::create([&] { ++calls; }));
  n->runAction(CallFuncN::create([&](Node* who) { seen = who; }));
  // More steps than the call-backs need, so one that ran again in a later step would raise calls
  // above 1.
  steps(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, n);
}

// How many steps of 1/60 s an action takes: the last one is the first with the action gone.
struct TimingCase {
  std::string name;
  std::function<ActionPtr()> make;
  // Must be at least 1: the test takes steps - 1 steps, checks that the action is still there, and
  // then takes the last one.
  int steps;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

class ActionTiming : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

// Checks both sides of the end, so an action that is a step early fails the first count and one
// that is a step late fails the second. For a case of 1 step the first check comes before any
// stepping and sees the action merely waiting.
TEST_P(ActionTiming, EndsInTheExpectedStep) {
  const TimingCase& c = GetParam();
  Node* n = addNode();
  n->runAction(c.make());
  steps(c.steps - 1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  steps(1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A duration that compares false with everything, itself included. The NaN case expects it to end
// in one step, like a zero or negative duration, instead of running on for good.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Durations, ActionTiming,
    ::testing::Values(
        TimingCase{"SixTenths",
                   [] {
                     return MoveBy::create(0.6f, {1, 1});
                   },
                   36},
        TimingCase{"OneThirtieth", [] { return DelayTime::create(1 / 30.f); }, 2},
        TimingCase{"TwoMinutes", [] { return DelayTime::create(120); }, 7200},
        // Leftover time of the first half flows into the second within the step.
        TimingCase{"SequenceOfHalves",
                   [] {
                     // Each half takes 30 steps, so the change of part falls on a step boundary
                     // and must not cost an extra step.
                     return Sequence::create({MoveBy::create(0.5f, {1, 0}), MoveBy::create(0.5f, {1, 0})});
                   },
                   60},
        TimingCase{"SequenceOfOddParts",
                   [] {
                     // Each delay is 1.5 steps long, together 4.5, so the sequence ends in step 5.
                     // If each delay were rounded up to whole steps on its own, it would take 6.
                     return Sequence::create(
                         {DelayTime::create(0.025f), DelayTime::create(0.025f), DelayTime::create(0.025f)});
                   },
                   5},
        TimingCase{"RepeatCarriesOver", [] { return Repeat::create(DelayTime::create(0.025f), 4); }, 6},
        TimingCase{"Zero",
                   [] {
                     // Even with no time to fill, the action waits for the next step and ends
                     // there, not inside runAction.
                     return MoveBy::create(0, {1, 1});
                   },
                   1},
        TimingCase{"Negative", [] { return ScaleTo::create(-1, 2); }, 1},
        TimingCase{"NaN", [] { return RotateBy::create(kNaN, 90); }, 1},
        TimingCase{"EmptySequence", [] { return Sequence::create(std::vector<ActionPtr>{}); }, 1},
        TimingCase{"RepeatOfInstant", [] { return Repeat::create(Place::create({}), 5); }, 1}),
    [](const auto& info) { return info.param.name; });

// Actions with no time to run must still leave their full effect, including one wrapped in an ease
// and one with a negative duration, which acts as zero. The move is relative, so (10, 10) becomes
// (15, 5).
TEST_F(ActionTest, ZeroDurationReachesItsEndValues) {
  Node* n = addNode();
  n->setPosition(10, 10);
  n->runAction(MoveBy::create(0, {5, -5}));
  n->runAction(TintTo::create(-2, 1, 2, 3));
  n->runAction(EaseIn::create(RotateTo::create(0, 45), 2));
  steps(1);
  EXPECT_EQ(position(n), (Values{15, 5}));
  EXPECT_EQ(n->getColor(), (Color3B{1, 2, 3}));
  EXPECT_EQ(n->getRotation(), 45);
}

TEST_F(ActionTest, SequenceCallBacksRunInTheStepTheirTurnComes) {
  Node* n = addNode();
  std::vector<uint64_t> frames;
  // Makes a new CallFunc for each place in the sequence, all writing to the same list, so the list
  // shows both the order and the step of each call.
  auto mark = [&] { return CallFunc::create([&] { frames.push_back(director.getTotalFrames()); }); };
  // The 0.5 s move ends in the 30th step, where the count reads 29; the two marks after it take no
  // time and share that step. The delay ends 30 steps later, at 59.
  n->runAction(Sequence::create(
      {mark(), MoveBy::create(0.5f, {10, 0}), mark(), mark(), DelayTime::create(0.5f), mark()}));
  steps(70);
  // getTotalFrames counts the step in progress after it: the first step reports 0.
  EXPECT_EQ(frames, (std::vector<uint64_t>{0, 29, 29, 59}));
}

TEST_F(ActionTest, RepeatForeverCarriesSurplusIntoTheNextRound) {
  Node* n = addNode();
  std::vector<uint64_t> frames;
  // A round of 1.5 steps ends in steps 2, 3, 5, 6, 8, 9 when no time is lost between rounds.
  n->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.025f), CallFunc::create([&] {
                                                         // The count is one behind while a step is in
                                                         // progress, so adding 1 gives step numbers starting
                                                         // from 1. The rounds end after 1.5, 3, 4.5, 6, 7.5
                                                         // and 9 steps, each rounded up to a whole step.
                                                         frames.push_back(director.getTotalFrames() + 1);
                                                       })})));
  Node* spinner = addNode();
  spinner->runAction(RepeatForever::create(RotateBy::create(1.f, 360)));
  steps(9);
  EXPECT_EQ(frames, (std::vector<uint64_t>{2, 3, 5, 6, 8, 9}));
  // 9 + 81 steps make 1.5 s, one and a half turns. The angle is expected to be 540, so a running
  // turn is not wrapped at 360.
  steps(81);
  EXPECT_NEAR(spinner->getRotation(), 540, 1e-2);
  EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
}

// A round that takes no time leaves all the step's time unspent, so carrying it over as usual
// would loop forever within one step. One round a step is the rule instead.
TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerStep) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
  steps(4);
  EXPECT_EQ(calls, 4);
}

// The reverse undoes the change: run an action, then its reverse, and the node is back where it began.
struct ReverseCase {
  std::string name;
  std::function<ActionPtr()> make;
  std::function<Values(Node*)> read;
};

// Names the case in gtest's messages.
void PrintTo(const ReverseCase& c, std::ostream* os) {
  *os << c.name;
}

class ActionReverse : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(ActionReverse, UndoesTheChange) {
  const ReverseCase& c = GetParam();
  Node* n = addNode();
  // None of the start values is neutral, so a reverse that went to a default in place of the
  // earlier value would show. The colours leave room for TintBy: 150, 50 and 255 are within the
  // limits, whereas a channel cut off at a limit could not be restored.
  n->setPosition(40, 50);
  n->setScale(2);
  n->setRotation(15);
  n->setColor({100, 150, 200});
  const Values before = c.read(n);
  ActionPtr forward = c.make();
  forward->setTag(100);
  // The reverse is made before forward has run, so it has to come from the action's settings and
  // not from anything recorded on a node.
  ActionPtr back = forward->reverse();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getTag(), -1) << "the reverse is a new, untagged action";
  EXPECT_EQ(back->getDuration(), forward->getDuration());
  n->runAction(Sequence::create({forward, back}));
  // Each case lasts 0.6 s, so forward and back together take 72 steps.
  steps(72);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  const Values after = c.read(n);
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-3) << "value " << i;
}

INSTANTIATE_TEST_SUITE_P(
    ByKinds, ActionReverse,
    ::testing::Values(ReverseCase{"MoveBy",
                                  [] {
                                    return MoveBy::create(0.6f, {120, -30});
                                  },
                                  position},
                      ReverseCase{"BezierBy",
                                  [] {
                                    return BezierBy::create(0.6f, {{60, 100}, {160, 180}, {30, 40}});
                                  },
                                  position},
                      ReverseCase{"ScaleBy", [] { return ScaleBy::create(0.6f, 1.5f, 0.25f); }, scale},
                      ReverseCase{"RotateBy", [] { return RotateBy::create(0.6f, 200); }, rotation},
                      ReverseCase{"TintBy", [] { return TintBy::create(0.6f, 50, -100, 55); }, color},
                      ReverseCase{"SequenceOfBys",
                                  [] {
                                    // A sequence can be reversed if its parts can; the delay
                                    // counts as one and keeps its time, which the check on equal
                                    // durations relies on.
                                    return Sequence::create(
                                        {MoveBy::create(0.2f, {10, 0}), DelayTime::create(0.2f),
                                         BezierBy::create(0.2f, {{0, 50}, {50, 50}, {0, 30}})});
                                  },
                                  position}),
    [](const auto& info) { return info.param.name; });

TEST_F(ActionTest, ReverseOfBezierByRetracesTheCurve) {
  Node* fwd = addNode();
  Node* back = addNode();
  const BezierConfig c{{60, 100}, {160, 180}, {200, 0}};
  // The reverse is relative as well, so its node has to start where the forward curve ends to run
  // over the same points.
  back->setPosition(c.endPosition);
  fwd->runAction(BezierBy::create(0.6f, c));
  back->runAction(BezierBy::create(0.6f, c)->reverse());
  steps(12);  // a third of the way forward is two thirds of the way back
  // Taken after 12 steps and compared after 24: the forward node at 1/3 of the curve must match
  // the other node once it has gone 2/3 of the way back. Comparing only the ends would not tell
  // the curve from a straight line.
  const Vec2 p = fwd->getPosition();
  steps(12);
  EXPECT_NEAR(back->getPositionX(), p.x, 1e-3);
  EXPECT_NEAR(back->getPositionY(), p.y, 1e-3);
}

// Starting at the end point (60, 60), the vertical move has to be undone first, which gives (60,
// 0) after 18 steps. Reversing the parts but keeping their order would give (0, 60).
TEST_F(ActionTest, ReverseOfSequenceRunsTheReversesInReverseOrder) {
  Node* n = addNode();
  ActionPtr s = Sequence::create({MoveBy::create(0.3f, {60, 0}), MoveBy::create(0.3f, {0, 60})});
  n->setPosition(60, 60);
  n->runAction(s->reverse());
  steps(18);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
}

// reverse() returns null where no opposite can be made. Callers have to check for that before
// running the result. Two cases are less plain: EaseIn has no reverse even around a reversible
// move, and a sequence has none as soon as one part lacks it.
TEST_F(ActionTest, AbsoluteKindsHaveNoReverse) {
  const std::vector<ActionPtr> none{
      MoveTo::create(1, {1, 1}),
      BezierTo::create(1, kCurve),
      Place::create({}),
      FadeOut::create(1),
      FadeIn::create(1),
      TintTo::create(1, 1, 2, 3),
      ScaleTo::create(1, 2),
      ScaleBy::create(1, 0),  // nothing scales back from zero
      RotateTo::create(1, 90),
      EaseIn::create(MoveBy::create(1, {1, 0}), 2),
      CallFunc::create([] {}),
      RemoveSelf::create(),
      Sequence::create({MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0})}),
  };
  for (size_t i = 0; i < none.size(); ++i) EXPECT_FALSE(none[i]->reverse()) << "case " << i;
}

// A flight and its reverse side by side cancel out; once the flight ends the reverse carries the node
// back (a bounced shot keeps its first flight).
TEST_F(ActionTest, ByActionsOnOneNodeAddUp) {
  Node* n = addNode();
  ActionPtr flight = MoveBy::create(1, {120, 0});
  n->runAction(flight);
  steps(30);
  // From step 30 the two moves overlap, +60 and -60 over half a second, so x stays at 60. The
  // flight then ends and the reverse has 30 steps left, which take x from 60 to 0.
  n->runAction(flight->reverse());
  steps(30);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  steps(30);
  EXPECT_NEAR(n->getPositionX(), 0, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A move adds its change for each step to the node's present position and does not write an
// absolute one. The 30 added to y halfway is therefore still there at the end, even though MoveTo
// was given y = 0.
TEST_F(ActionTest, MovesKeepWhatElseMovedTheNode) {
  Node* n = addNode();
  n->runAction(MoveTo::create(0.6f, {100, 0}));
  steps(18);
  n->setPositionY(n->getPositionY() + 30);  // steering while the move runs
  steps(18);
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 30, 1e-3);
}

TEST_F(ActionTest, CloneIsAFreshCopy) {
  Node* a = addNode();
  Node* b = addNode();
  ActionPtr s = Sequence::create({MoveBy::create(0.3f, {10, 0}), RotateBy::create(0.3f, 90)});
  a->runAction(s);
  steps(20);
  // The original is 20 steps in, past its first part. The clone must carry over neither that
  // progress nor the target, so on b it starts from the beginning and needs the full 36 steps.
  b->runAction(s->clone());
  steps(36);
  EXPECT_EQ(position(a), position(b));
  EXPECT_EQ(a->getRotation(), 90);
  EXPECT_EQ(b->getRotation(), 90);
}

TEST_F(ActionTest, TagsFindAndStopOneAction) {
  Node* n = addNode();
  ActionPtr flight = MoveBy::create(1, {100, 0});
  flight->setTag(100);
  // Left untagged on purpose for the lookups below: asking for kInvalidTag must not find it, and
  // stopping tag 100 must not stop it.
  ActionPtr spin = RotateBy::create(1, 360);
  n->runAction(spin);
  n->runAction(flight);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(n->getActionByTag(100), flight.get());
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  EXPECT_EQ(n->getActionByTag(kInvalidTag), nullptr);
  EXPECT_EQ(addNode()->getActionByTag(100), nullptr);

  // Stopping a tag that no action has is a no-op and leaves both actions running.
  n->stopActionByTag(7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  n->stopActionByTag(100);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(n->getActionByTag(100), nullptr);
  steps(30);
  EXPECT_EQ(n->getPositionX(), 0) << "a stopped action does not move the node";
  // Only the spin is left by now. Its angle is read after the stop and must not change in ten more
  // steps.
  n->stopAllActions();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  const float r = n->getRotation();
  steps(10);
  EXPECT_EQ(n->getRotation(), r);
}

TEST_F(ActionTest, StartingARunningActionAgainIsRefused) {
  Node* a = addNode();
  Node* b = addNode();
  ActionPtr m = MoveBy::create(0.6f, {60, 0});
  a->runAction(m);
  // An action has room for one target and one elapsed time, so a second node is turned away while
  // the first still runs it. The run on a goes on undisturbed and ends at exactly 60.
  b->runAction(m);
  EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
  steps(36);
  EXPECT_EQ(a->getPositionX(), 60);
}

// Counts what the manager does to an action.
class Probe : public FiniteTimeAction {
 public:
  // onUpdate is optional; it receives the probe itself, so a call-back can stop the action that is
  // calling it.
  explicit Probe(float d, std::function<void(Probe&)> onUpdate = {})
      : FiniteTimeAction(d), onUpdate_(std::move(onUpdate)) {}
  // The base class is called first, as it records the target that getTarget() hands out later.
  void startWithTarget(Node* t) override {
    FiniteTimeAction::startWithTarget(t);
    ++starts;
  }
  void stop() override {
    FiniteTimeAction::stop();
    ++stops;
  }
  // The counts are written before the call-back, because the call-back may stop the action; that
  // last update is then counted too.
  void update(float t) override {
    ++updates;
    last = t;
    if (onUpdate_) onUpdate_(*this);
  }
  // Copies the duration and the call-back, but the counters of the clone start from their initial
  // values.
  ActionPtr clone() const override { return makeRef<Probe>(duration_, onUpdate_); }

  int starts = 0, stops = 0, updates = 0;
  // Progress runs from 0 to 1, so -1 means that no update has come yet.
  float last = -1;

 private:
  std::function<void(Probe&)> onUpdate_;
};

// Five ways to end: time runs out, stopAction, stopAllActions, stopping itself from its own
// update, and stop() called directly on the action. Each must lead to one start, one stop and a
// cleared target. The local references keep the probes readable after the manager has let go of
// them.
TEST_F(ActionTest, StopIsCalledOnceHoweverTheActionEnds) {
  Node* n = addNode();
  auto done = makeRef<Probe>(0.1f);
  auto stopped = makeRef<Probe>(1.f);
  auto all = makeRef<Probe>(1.f);
  auto self = makeRef<Probe>(1.f, [](Probe& p) { p.getTarget()->stopAction(&p); });
  auto byHand = makeRef<Probe>(1.f);
  for (Probe* p : {done.get(), stopped.get(), all.get(), self.get(), byHand.get()}) n->runAction(p);
  steps(2);
  byHand->stop();
  steps(1);
  EXPECT_EQ(byHand->updates, 2) << "stopped by hand, it is not stepped again";
  // After three steps self has gone, having stopped itself in step 1, and byHand was dropped in
  // the step after its stop(). That leaves done, stopped and all.
  EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
  n->stopAction(stopped.get());
  // Brings the total to 9 steps, past the 6 that done needs, so it has ended by itself before
  // stopAllActions, which then finds only all.
  steps(6);
  n->stopAllActions();
  steps(3);
  for (Probe* p : {done.get(), stopped.get(), all.get(), self.get(), byHand.get()}) {
    EXPECT_EQ(p->starts, 1);
    EXPECT_EQ(p->stops, 1);
    EXPECT_EQ(p->getTarget(), nullptr);
  }
  // 0.1 s is 6 steps, and the last update is given exactly 1, which is what lets actions land on
  // their exact end values.
  EXPECT_EQ(done->updates, 6);
  EXPECT_EQ(done->last, 1.f);
  EXPECT_EQ(self->updates, 1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitOutsideTheSceneAndWhilePaused) {
  // Held by a RefPtr because no parent owns it until it is added to the scene.
  RefPtr<Node> n = Node::create();
  n->runAction(MoveBy::create(0.6f, {60, 0}));
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  // The action is registered but its clock stands still outside a running scene: the 18 steps
  // after addChild give x = 30, with nothing made up for the 10 spent waiting. The 50 paused steps
  // are not caught up either.
  steps(10);
  EXPECT_EQ(n->getPositionX(), 0);
  scene->addChild(n.get());
  steps(18);
  director.pause();
  steps(50);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  director.resume();
  steps(18);
  EXPECT_EQ(n->getPositionX(), 60);
}

// Call-backs that change the tree or the actions while the manager steps them.
TEST_F(ActionTest, CallBackRemovingItsOwnNodeStopsItsActions) {
  Node* n = addNode();
  // Does not keep the node alive, so it can show when the node is freed.
  WeakPtr<Node> alive(n);
  bool after = false;
  n->runAction(RotateBy::create(1, 90));
  n->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* self) {
                                   self->removeFromParent();
                                   self->setPosition(1, 1);  // still safe to touch inside the call-back
                                 }),
                                 CallFunc::create([&] { after = true; })}));
  // The delay ends in step 6, where the node removes itself. The call-back next in the sequence
  // would be due in that same step, but must not run once removal has stopped the actions.
  steps(6);
  EXPECT_FALSE(after);
  EXPECT_EQ(alive.get(), nullptr) << "freed once the step is over";
  // Stepping on shows that the manager has dropped the node's other action, the turn, and does not
  // reach for the freed node.
  steps(3);
}

TEST_F(ActionTest, CallBackRemovingItsParentStopsTheChildsActions) {
  Node* parent = addNode();
  Node* child = addNode(parent);
  WeakPtr<Node> p(parent), c(child);
  int later = 0;
  child->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
  parent->runAction(RepeatForever::create(MoveBy::create(0.5f, {1, 0})));
  // The child has two actions and its parent one, so the removal stops actions on two nodes while
  // the manager is in the middle of a step. The rest of this sequence must not run, and both nodes
  // must be freed.
  child->runAction(
      Sequence::create({CallFuncN::create([](Node* self) { self->getParent()->removeFromParent(); }),
                        CallFunc::create([&] { ++later; })}));
  steps(3);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(p.get(), nullptr);
  EXPECT_EQ(c.get(), nullptr);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOut) {
  Node* n = addNode();
  WeakPtr<Node> alive(n);
  n->runAction(Sequence::create({FadeOut::create(0.1f), RemoveSelf::create()}));
  // Never ends by itself, so the node can be freed only if its removal stops this action too.
  n->runAction(RepeatForever::create(RotateBy::create(0.7f, 360)));
  steps(6);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(ActionTest, CallBackRemovingOtherNodesAndStartingActions) {
  Node* earlier = addNode();
  Node* self = addNode();
  Node* later = addNode();
  Node* fresh = nullptr;
  WeakPtr<Node> e(earlier), l(later);
  earlier->runAction(MoveBy::create(1, {100, 0}));
  later->runAction(MoveBy::create(1, {100, 0}));
  // The call-back removes two other nodes with running actions, starts a move on its own node and
  // adds a new node with a move, so the manager's list shrinks and grows while it is being
  // stepped.
  self->runAction(CallFuncN::create([&](Node* me) {
    earlier->removeFromParent();
    later->removeFromParent();
    me->runAction(MoveBy::create(0.6f, {60, 0}));
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    n->runAction(MoveBy::create(0.6f, {0, 60}));
    // The raw pointer stays usable after the RefPtr goes out of scope, because the scene owns the
    // node by then.
    fresh = n.get();
  }));
  steps(1);
  EXPECT_EQ(e.get(), nullptr);
  EXPECT_EQ(l.get(), nullptr);
  // Started during the step: their 36 steps begin with the next one.
  EXPECT_EQ(self->getPositionX(), 0);
  steps(36);
  EXPECT_EQ(self->getPositionX(), 60);
  EXPECT_EQ(fresh->getPositionY(), 60);
}

// A call-back that stops every action of its node, inside each kind that runs others: nothing after it
// runs, in that step or later.
TEST_F(ActionTest, CompositesStopWhenTheirOwnCallBackStopsThem) {
  int counted = 0;
  // Builds a new action at each call, since every case needs its own copy.
  auto stopAll = [] { return CallFuncN::create([](Node* n) { n->stopAllActions(); }); };
  auto count = [&] { return CallFunc::create([&] { ++counted; }); };
  struct Case {
    std::function<Action*(Node*)> run;
    // Expected number of count() calls after three steps; the shared counter is set to 0 before
    // each case.
    int counted;
    size_t running;
  };
  const std::vector<Case> cases{
      {[&](Node* n) {
         return n->runAction(Sequence::create({stopAll(), count()}));
       },
       0, 0},
      {[&](Node* n) {
         // Parts of a spawn run side by side, but within a step they are still updated one after
         // another, so the stop in the first part must keep the second from running.
         return n->runAction(Spawn::create({stopAll(), count()}));
       },
       0, 0},
      {[&](Node* n) {
         // count() comes before the stop, so it runs once; the two rounds left must not start.
         // Without the stop all three instant rounds would run.
         return n->runAction(Repeat::create(Sequence::create({count(), stopAll()}), 3));
       },
       1, 0},
      {[&](Node* n) {
         return n->runAction(RepeatForever::create(Sequence::create({count(), stopAll()})));
       },
       1, 0},
      {[&](Node* n) {
         // The stop happens two levels down, and the ease has to let it end the inner sequence as
         // well.
         return n->runAction(EaseIn::create(Sequence::create({stopAll(), count()}), 2));
       },
       0, 0},
      // The new action started meanwhile is the one left running.
      {[&](Node* n) {
         // The move lasts 60 steps, so it is still running after three. The stop must hit the
         // repeat that is making the call but not the action started after it.
         return n->runAction(RepeatForever::create(CallFuncN::create([](Node* self) {
           self->stopAllActions();
           self->runAction(MoveBy::create(1, {6, 0}));
         })));
       },
       0, 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Node* n = addNode();
    counted = 0;
    cases[i].run(n);
    steps(3);
    EXPECT_EQ(counted, cases[i].counted) << "case " << i;
    EXPECT_EQ(n->getNumberOfRunningActions(), cases[i].running) << "case " << i;
  }
}

// A node taken out without cleanup keeps its actions, frozen, and is not freed under the manager.
TEST_F(ActionTest, NodeRemovedWithoutCleanupStaysAlive) {
  Node* n = addNode();
  WeakPtr<Node> alive(n);
  n->runAction(MoveBy::create(1, {60, 0}));
  steps(30);
  n->removeFromParentAndCleanup(false);
  steps(60);
  ASSERT_NE(alive.get(), nullptr);
  // No parent holds the node now, so the manager's own reference is what keeps n valid. Sixty
  // steps outside the scene leave it at 30, and back in the scene the remaining 30 steps take it
  // to 60.
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  scene->addChild(n);
  steps(30);
  EXPECT_EQ(n->getPositionX(), 60);
}

// What the action manager still holds when the director goes is let go: nodes outside any scene, and
// a call-back that keeps its own node.
TEST(ActionTeardown, DirectorReleasesWhatActionsHold) {
  WeakPtr<Node> outside, looped;
  {
    // Declared first, so it is destroyed last, after the local references to the nodes and the
    // scene. What then still holds the nodes has to be let go by the director itself.
    Director director(Size(640, 1136));
    RefPtr<Scene> scene = Scene::create();
    director.runWithScene(scene.get());
    RefPtr<Node> a = Node::create();
    a->runAction(MoveBy::create(10, {1, 1}));
    outside = a.get();
    RefPtr<Node> b = Node::create();
    scene->addChild(b.get());
    // keep is a strong reference from the call-back to the very node the action runs on, so the
    // node cannot be freed until the action is. The repeat never ends, which leaves it to the
    // director's teardown to break the loop.
    b->runAction(RepeatForever::create(CallFunc::create([keep = b] { keep->setRotation(1); })));
    looped = b.get();
    director.step();
  }
  EXPECT_EQ(outside.get(), nullptr);
  EXPECT_EQ(looped.get(), nullptr);
}

}  // namespace
}  // namespace eng
