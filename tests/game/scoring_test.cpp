/*
 * Checks how earned points turn into score, pop-up labels and double points. updateScoreByPoints
 * adds to the score and to pointsInWindow and shows a label; checkPerSecondPoints then weighs the
 * window against the level, sets superPointsActive and empties the window. That flag doubles later
 * awards, so the order of the two calls matters. Tests that follow a label's life first unschedule
 * the scene's callbacks, which keeps the running game from interfering.
 */
#include <cmath>

#include "combat_fixture.h"
#include "engine/label.h"

namespace zen::test {
namespace {

class ScoringTest : public CombatTest {
 protected:
  // The newest score pop-up.
  eng::Label* popUp() {
    // The font tells pop-ups from the scene's other labels, and the last match in child order
    // wins. Null means none is on screen.
    eng::Label* last = nullptr;
    for (eng::Node* c : g->getChildren())
      if (auto* l = dynamic_cast<eng::Label*>(c); l && l->getSystemFontName() == "Hobo.ttf") last = l;
    return last;
  }
  int bursts(eng::Vec2 at) {
    int n = 0;
    for (eng::Node* c : g->getChildren())
      if (dynamic_cast<eng::ParticleSystem*>(c) && c->getPosition() == at) ++n;
    return n;
  }
};

const eng::Color3B kBlue{0, 0, 255}, kYellow{255, 255, 0};

TEST_F(ScoringTest, AnAwardAddsItsPointsAndShowsThemWhereTheyWereEarned) {
  struct Case {
    const char* name;
    float width;
    int32_t points;
    bool doubled;
    const char* kind;
    const char* text;
    float fontSize;
    eng::Color3B colour;
    int32_t added;
  } cases[] = {
      {"a level-1 kill", 720, 1, false, "NORMAL", "+1", 67, kBlue, 1},
      {"a level-3 boss", 640, 150, false, "BOSS", "+150", 100, kBlue, 150},
      {"a level-4 kill on double points", 640, 4, true, "NORMAL", "+4X2 !", 60, kYellow, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({c.width, 1280});
    // Starting from 10 tells an added award from an overwritten score: 4 points doubled give 18.
    // The window takes the doubled 8, not the 4.
    g->score = 10;
    g->superPointsActive = c.doubled;
    g->updateScoreByPoints(c.points, {200.f, 500.f}, c.kind);
    EXPECT_EQ(g->score, 10 + c.added);
    EXPECT_EQ(g->pointsInWindow, c.added);
    EXPECT_EQ(g->scoreLabel->getString(), std::to_string(10 + c.added));
    eng::Label* l = popUp();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getString(), c.text);
    EXPECT_EQ(l->getSystemFontSize(), c.fontSize);
    EXPECT_EQ(l->getColor(), c.colour);
    EXPECT_EQ(l->getPosition(), eng::Vec2(200.f, 500.f));
    EXPECT_EQ(l->getLocalZOrder(), 10);
  }
}

TEST_F(ScoringTest, AMultiKillShowsCountTimesPoints) {
  struct Case {
    int32_t points, count;
    bool doubled;
    const char* kind;
    const char* text;
    float fontSize;
    int32_t added;
  } cases[] = {
      {6, 2, false, "NORMAL", "+2 X 6", 80, 12},
      {5, 3, true, "NORMAL", "+3 X 10 X2 !!!", 90, 30},
      {5, 3, false, "BOSS", "+3 X 5", 130, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    start();
    g->superPointsActive = c.doubled;
    // The text shows the points of one kill after doubling: 5 becomes 10, so three kills read 3 X
    // 10 and add 30.
    g->updateScoreByPoints(c.points, {300.f, 600.f}, c.count, c.kind);
    EXPECT_EQ(g->score, c.added);
    EXPECT_EQ(g->pointsInWindow, c.added);
    ASSERT_NE(popUp(), nullptr);
    EXPECT_EQ(popUp()->getString(), c.text);
    EXPECT_EQ(popUp()->getSystemFontSize(), c.fontSize);
  }
}

TEST_F(ScoringTest, ThePopUpSwingsBackToItsStartAndGoes) {
  start();
  g->unscheduleAllCallbacks();
  g->updateScoreByPoints(1, {200.f, 500.f}, "NORMAL");
  // Held so that its parent can still be read after the scene lets it go.
  eng::RefPtr<eng::Label> l(popUp());
  steps(18);
  EXPECT_GT(l->getPositionY(), 500.f);
  EXPECT_GT(l->getPositionX(), 200.f);
  steps(18);
  EXPECT_NEAR(l->getPositionX(), 200.f, 1e-3);
  EXPECT_NEAR(l->getPositionY(), 500.f, 1e-3);
  steps(2);
  EXPECT_EQ(l->getParent(), nullptr);
}

TEST_F(ScoringTest, APopUpThatHasGoneComesBackForTheSameTextOnly) {
  start();
  g->unscheduleAllCallbacks();
  g->updateScoreByPoints(1, {200.f, 500.f}, "NORMAL");
  // Weak, so that a label that is let go shows as gone, and no new one made where it lay passes for it.
  const eng::WeakPtr<eng::Label> first(popUp());
  g->updateScoreByPoints(1, {250.f, 500.f}, "NORMAL");
  const eng::WeakPtr<eng::Label> second(popUp());
  EXPECT_NE(second.get(), first.get()) << "the first is still on screen";
  steps(40);
  ASSERT_EQ(popUp(), nullptr);

  // Both "+1" labels are now free, but "+2" and the doubled form need labels of their own. Only
  // the plain award may take one back, and either of the two will do.
  g->updateScoreByPoints(2, {300.f, 600.f}, "NORMAL");
  const eng::Label* other = popUp();
  EXPECT_NE(other, first.get());
  EXPECT_NE(other, second.get());
  g->superPointsActive = true;
  g->updateScoreByPoints(1, {100.f, 700.f}, "NORMAL");
  eng::Label* doubled = popUp();
  EXPECT_NE(doubled, first.get());
  EXPECT_NE(doubled, second.get());
  g->superPointsActive = false;
  g->updateScoreByPoints(1, {100.f, 800.f}, "NORMAL");
  eng::Label* again = popUp();
  ASSERT_TRUE(first.get() && second.get()) << "kept while off the scene";
  EXPECT_TRUE(again == first.get() || again == second.get());
  EXPECT_EQ(again->getString(), "+1");
  EXPECT_EQ(again->getColor(), kBlue);
  EXPECT_EQ(again->getPosition(), eng::Vec2(100.f, 800.f));
  EXPECT_EQ(again->getLocalZOrder(), 10);
  steps(18);
  EXPECT_GT(again->getPositionY(), 800.f) << "swings again";
}

TEST_F(ScoringTest, DoublePointsNeedEightTimesTheLevelInOneWindow) {
  struct Case {
    int16_t level;
    int32_t window;
    bool on;
  } cases[] = {{1, 8, true},   {1, 7, false},   {3, 24, true}, {3, 23, false},
               {3, 150, true}, {10, 79, false}, {10, 80, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << c.window << " points");
    start();
    // Middle of the play area, which reaches down from the top edge: were it 1000 high, it would
    // run from 136 to 1136 and centre on 636.
    const eng::Vec2 centre(320.f, (1136.f + (1136.f - g->playAreaSize.height)) * 0.5f);
    g->level = c.level;
    // Set to the opposite of the expected value, so that the check has to switch it both on and
    // off.
    g->superPointsActive = !c.on;
    g->pointsInWindow = c.window;
    g->checkPerSecondPoints(0.3f);
    EXPECT_EQ(g->superPointsActive, c.on);
    EXPECT_EQ(g->pointsInWindow, 0);
    EXPECT_EQ(bursts(centre), c.on ? 1 : 0);
  }
}

TEST_F(ScoringTest, FastKillsEarnDoublePointsInTheNextWindowOnly) {
  start();
  g->level = 2;
  g->pointsInWindow = 0;
  // Eight awards of 2 make 16, exactly 8 * level 2, so the next award counts 4 and the score
  // reaches 20.
  for (int i = 0; i < 8; ++i) g->updateScoreByPoints(2, {100.f, 100.f}, "NORMAL");
  g->checkPerSecondPoints(0.3f);
  ASSERT_TRUE(g->superPointsActive);
  g->updateScoreByPoints(2, {100.f, 100.f}, "NORMAL");
  EXPECT_EQ(g->score, 16 + 4);
  g->checkPerSecondPoints(0.3f);
  EXPECT_FALSE(g->superPointsActive) << "4 doubled points are below 16";
}

TEST_F(ScoringTest, NumbersAreWrittenPlainInBothForms) {
  start();
  // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int, and
  // the list needs a single type.
  for (int32_t v : {0, 7, -42, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(g->intToString(v), std::to_string(v));
    EXPECT_EQ(g->to_string(v), std::to_string(v));
  }
  g->unlock3minuteAward(180.f);
  EXPECT_EQ(count("service:unlockAchievement:minutes3"), 1u);
}

}  // namespace
}  // namespace zen::test
