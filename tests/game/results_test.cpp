/*
 * Plays a game to its end and checks what follows: the stored and submitted high score, the
 * emptied field, the results screen and the way back through replay. gameOver acts in two stages,
 * and the tests depend on it: the score is saved and the game stops within the call, while the
 * results screen comes 0.1 s later, so a test must step frames before it looks at the buttons or
 * labels. The scene g comes from CombatTest; tests start it with chosen store values, and taps
 * reach it at scene positions.
 */
#include "combat_fixture.h"
#include "engine/label.h"
#include "engine/store.h"
#include "player/weapon_chart.h"

namespace zen::test {
namespace {

class ResultsTest : public CombatTest {
 protected:
  // Starts a game with the given stored value as the saved high score, then ends it at once. It
  // returns before the delayed results exist, so callers step frames themselves.
  GameScene* endWith(int32_t score, int stored) {
    start({640, 1136}, {{"isFirstTime", 1}, {"highscore", stored}});
    g->score = score;
    g->gameOver();
    return g;
  }
  // Looks only at direct children of the scene, so a sprite nested in another node is not counted.
  int spritesOf(const std::string& texture) const {
    int n = 0;
    for (eng::Node* c : g->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(c);
          s && s->getTexture() && s->getTexture()->getPath() == texture)
        ++n;
    return n;
  }
  // Taps aim at the middle of the bounding box, which holds for any anchor point. The box is in
  // the parent's coordinates, so this fits direct children of the scene.
  eng::Vec2 centre(const eng::Node* n) const {
    const eng::Rect b = n->getBoundingBox();
    return {b.getMidX(), b.getMidY()};
  }
};

TEST_F(ResultsTest, ANewHighScoreIsOnDiskBeforeTheResultsScreenShowsIt) {
  endWith(80, 50);
  EXPECT_FALSE(g->gameRunning);
  EXPECT_EQ(count("service:submitScore:highscore"), 1u);
  // A second reader of the same file sees it already, before any frame has passed.
  EXPECT_EQ(eng::KeyValueStore(store_->path()).getIntegerForKey("highscore", 0), 80);
  EXPECT_EQ(g->replayButton, nullptr) << "the results come 0.1 s later";
  steps(7);
  ASSERT_NE(g->replayButton, nullptr);
  EXPECT_EQ(g->highscoreLabel->getString(), "HIGHSCORE: 80");
  EXPECT_EQ(g->yourScoreLabel->getString(), "YOUR SCORE: 80");
}

// A score of 50 against a stored 50 sits on the edge: only a strictly higher score is saved and
// submitted. Each pass starts a new game, so the lower scores meet the same stored 50.
TEST_F(ResultsTest, AnEqualOrLowerScoreChangesNothing) {
  for (int32_t score : {50, 49, 0}) {
    SCOPED_TRACE(score);
    endWith(score, 50);
    steps(7);
    EXPECT_EQ(store_->getIntegerForKey("highscore", 0), 50);
    EXPECT_EQ(count("service:submitScore:highscore"), 0u);
    ASSERT_NE(g->highscoreLabel, nullptr);
    EXPECT_EQ(g->highscoreLabel->getString(), "HIGHSCORE: 50");
    EXPECT_EQ(g->yourScoreLabel->getString(), "YOUR SCORE: " + std::to_string(score));
  }
}

TEST_F(ResultsTest, TwoGameOversInOneFrameGiveOneResultsScreenAndOneSubmission) {
  start();
  g->score = 12;
  g->gameOver();
  g->gameOver();
  EXPECT_EQ(count("service:submitScore:highscore"), 1u);
  // Twenty frames leave time for a second results screen to appear, had the second call scheduled
  // one.
  steps(20);
  EXPECT_EQ(resultsScreens(), 1);
  EXPECT_EQ(spritesOf("replay.png"), 1);
  EXPECT_EQ(count("ad:Android Korvessa"), 0u) << "the recording events hear no ads";
}

TEST_F(ResultsTest, GameOverStopsTheGameAndTheResultsCleanUpEmptiesTheField) {
  start();
  addEnemy({100.f, 700.f});
  addEnemy({200.f, 700.f}, 1, true);
  addShot(g->bossBullets, "NORMAL_BOSS", {300.f, 700.f});
  addShot(g->enemyBullets, "NORMAL_ENEMY", {300.f, 800.f});
  addAddon("HP", {400.f, 900.f});
  addMeteor({500.f, 900.f});
  auto shot = addPlayerShot("NORMAL", {320.f, 600.f});
  g->updateLevel();
  ASSERT_NE(g->currentBoss, nullptr);
  // Set away from 1100 so that the reset to 1100 checked below can be seen.
  g->session->MAX_SPEED_BULLET = 2000.f;
  g->gameOver();
  // The schedules stop and the audio gets its one stop within gameOver itself, before a frame
  // passes; the lists are looked at only once the results are due.
  EXPECT_FALSE(g->isScheduled("makeAddons"));
  EXPECT_FALSE(g->isScheduled("scheduledBossUpdate"));
  EXPECT_EQ(audio_.stops, 1);
  steps(7);
  EXPECT_EQ(g->playerShip, nullptr);
  EXPECT_EQ(g->currentBoss, nullptr);
  EXPECT_EQ(g->bossBackground, nullptr);
  EXPECT_TRUE(g->enemies.empty() && g->laserEnemies.empty() && g->bossBullets.empty() &&
              g->enemyBullets.empty() && g->addons.empty() && g->meteors.empty() && g->playerBullets.empty());
  EXPECT_EQ(shot->getParent(), nullptr);
  EXPECT_EQ(g->session->MAX_SPEED_BULLET, 1100.f);
  EXPECT_TRUE(g->backgroundParticles->isVisible());
  EXPECT_EQ(g->backgroundParticles->getSpeed(), 200.f);
  EXPECT_EQ(g->scoreLabel->getString(), "");
  EXPECT_EQ(g->levelLabel->getString(), "1");
  EXPECT_EQ(g->levelTimeLabel->getString(), "0");
}

TEST_F(ResultsTest, TheScreensLayout) {
  start({720, 1280});
  g->score = 3;
  g->gameOver();
  steps(7);
  // k scales offsets written for a 640-wide screen: 720 / 640 = 1.125, so replay sits at x = 360 +
  // 1.125 * 150 = 528.75. Heights scale apart, by 1280 / 1136.
  const float W = 720, H = 1280, k = W / 640;
  struct Case {
    const char* name;
    eng::Node* node;
    float width;
    eng::Vec2 at;
  } cases[] = {
      {"replay", g->replayButton, W / 3, {W * 0.5f + k * 150, H / 1136 * 405}},
      {"share link", g->facebookButton, W / 6.3f, {W * 0.5f - k * 185, H / 1136 * 460}},
      {"tweet", g->twitterButton, W / 6.3f, {W * 0.5f - k * 50, H / 1136 * 460}},
      {"leaderboards", g->leaderboardButton, W / 6.3f, {W * 0.5f - k * 50, H / 1136 * 340}},
      {"achievements", g->achievementsButton, W / 6.3f, {W * 0.5f - k * 185, H / 1136 * 340}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.node, nullptr);
    EXPECT_NEAR(c.node->getBoundingBox().size.width, c.width, 1e-3);
    EXPECT_NEAR(c.node->getPositionX(), c.at.x, 1e-3);
    EXPECT_NEAR(c.node->getPositionY(), c.at.y, 1e-3);
  }
  // Each label spans 65/72 of the width whatever its digits.
  for (eng::Label* l : {g->highscoreLabel, g->yourScoreLabel}) {
    EXPECT_NEAR(l->getContentSize().width, W * 65 / 72, 0.5f) << l->getString();
    EXPECT_EQ(l->getColor(), (eng::Color3B{100, 100, 100}));
  }
  EXPECT_NEAR(g->highscoreLabel->getPositionY(), H / 1136 * 705, 1e-3);
  EXPECT_NEAR(g->yourScoreLabel->getPositionY(), H / 1136 * 600, 1e-3);
  // The background slides in from above in 0.3 s.
  ASSERT_NE(g->gameOverBackground, nullptr);
  EXPECT_NEAR(g->gameOverBackground->getBoundingBox().size.width, W, 1e-3);
  steps(20);
  EXPECT_EQ(g->gameOverBackground->getPosition(), eng::Vec2(W * 0.5f, H * 0.5f));
  // Drawn in the order: background, high score, your score, replay, leaderboards, link, tweet, awards.
  const auto& kids = g->getChildren();
  auto index = [&](eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  EXPECT_LT(index(g->gameOverBackground), index(g->highscoreLabel));
  EXPECT_LT(index(g->highscoreLabel), index(g->yourScoreLabel));
  EXPECT_LT(index(g->yourScoreLabel), index(g->replayButton));
  EXPECT_LT(index(g->replayButton), index(g->leaderboardButton));
  EXPECT_LT(index(g->leaderboardButton), index(g->facebookButton));
  EXPECT_LT(index(g->facebookButton), index(g->twitterButton));
  EXPECT_LT(index(g->twitterButton), index(g->achievementsButton));
}

TEST_F(ResultsTest, TheButtonsTakeTheirTapsAndTheTopBarNoLongerPauses) {
  start();
  g->gameOver();
  // Enough frames for both the 0.1 s delay and the 0.3 s slide. A frame follows each tap so that
  // it is handled before the next one.
  steps(27);
  tap(centre(g->leaderboardButton));
  steps(1);
  tap(centre(g->achievementsButton));
  steps(1);
  tap(g->upperInfoBar->getPosition());
  steps(1);
  EXPECT_FALSE(g->isPaused);
  tap({600.f, 1000.f});
  steps(1);
  EXPECT_EQ(count("service:showLeaderboards"), 1u);
  EXPECT_EQ(count("service:showAchievements"), 1u);
  EXPECT_NE(g->replayButton, nullptr);
}

TEST_F(ResultsTest, ATapOnTheTopBarInTheLastTenthPausesAndTheResultsWait) {
  start();
  g->gameOver();
  tap(g->upperInfoBar->getPosition());
  steps(1);
  ASSERT_TRUE(g->isPaused);
  // The pause holds back the delayed results for all of these thirty frames; the second tap
  // resumes the game and lets the rest of the delay run out.
  steps(30);
  EXPECT_EQ(g->replayButton, nullptr);
  tap(g->upperInfoBar->getPosition());
  steps(10);
  EXPECT_NE(g->replayButton, nullptr);
}

TEST_F(ResultsTest, ReplayStartsACleanGame) {
  start();
  const eng::Node* firstDust = g->background;
  steps(60 * 3);
  ship().shieldActive = false;
  g->score = 9;
  g->gameOver();
  steps(27);
  ASSERT_NE(g->replayButton, nullptr);
  // The reference keeps the node alive after the scene drops it, so its parent can still be read
  // at the end.
  eng::RefPtr<eng::Sprite> leaving(g->gameOverBackground);
  tap(centre(g->replayButton));
  steps(1);
  EXPECT_TRUE(g->gameRunning);
  EXPECT_EQ(g->replayButton, nullptr);
  EXPECT_EQ(g->highscoreLabel, nullptr);
  EXPECT_EQ(g->yourScoreLabel, nullptr);
  EXPECT_EQ(spritesOf("replay.png") + spritesOf("facebook.png") + spritesOf("twitter.png") +
                spritesOf("leaderboard_over.png") + spritesOf("award.png"),
            0);
  EXPECT_NE(g->playerShip, nullptr);
  EXPECT_EQ(g->score, 0);
  EXPECT_EQ(g->level, 1);
  EXPECT_TRUE(g->isScheduled("makeAddons"));
  EXPECT_TRUE(g->weaponCharts[0]->isActive);
  EXPECT_NE(g->background, firstDust);
  EXPECT_EQ(spritesOf("bg_front_spacedust.png"), 1) << "one dust layer, the new game's";
  EXPECT_EQ(leaving->getParent(), g);
  steps(20);
  EXPECT_EQ(leaving->getParent(), nullptr) << "the results background slides out and goes";
  EXPECT_EQ(resultsScreens(), 0);
}

}  // namespace
}  // namespace zen::test
