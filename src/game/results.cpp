// Game over, the results clean-up, the results screen and replay.
#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "services/native_utils.h"
#include "ui/tutorial.h"

namespace zen {

namespace {

// Scales both axes alike, so the height follows the width: a picture 200 wide asked for 320 gets
// scale 1.6. A picture without width keeps its scale, which avoids a division by zero.
eng::RefPtr<eng::Sprite> spriteOfWidth(const char* file, float width) {
  auto s = eng::Sprite::create(file);
  const float cw = s->getContentSize().width;
  if (cw > 0) s->setScale(width / cw);
  return s;
}

// A null button is never hit, so touches do nothing for buttons that replay() has taken off.
bool hit(const eng::Node* button, eng::Vec2 p) {
  return button && button->getBoundingBox().containsPoint(p);
}

}  // namespace

void GameScene::gameOver() {
  gameRunning = false;
  unscheduleAllCallbacks();
  // A second game over in the same frame cancels the first one's pending results and makes its own.
  stopAllActions();
  if (auto* audio = director->getAudioEngine()) audio->stopBackgroundMusic();
  runAction(eng::Sequence::create(
      {eng::DelayTime::create(0.1f), eng::CallFunc::create([this] { afterRemove(); })}));

  eng::KeyValueStore* store = director->getStore();
  // Only a strictly higher score is stored and submitted; an equal one is not, and neither is a
  // first score of 0, since a missing key reads as 0. The write precedes showResults(), which
  // reads the record back, so a new record is already on the screen.
  if (store && score > store->getIntegerForKey("highscore", 0)) {
    store->setIntegerForKey("highscore", score);
    NativeUtils::submitScore(events, ServiceRole::Highscore, score);
  }
  // The results are on disk before the player can leave.
  if (store) store->flush();
}

// Takes the finished game apart and then shows the results. The score value itself is left alone,
// because showResults() still prints it.
void GameScene::afterRemove() {
  if (events) events->ad("Android Korvessa");
  weaponCharts.at(1)->deactivateTexture();
  weaponCharts.at(2)->deactivateTexture();
  weaponCharts.at(3)->deactivateTexture();
  weaponCharts.at(0)->activateTexture();
  playerShip.reset();
  // The session outlives the game, so a speed raised by power-ups would otherwise carry over into
  // the next one.
  session->MAX_SPEED_BULLET = 1100.0f;

  if (tutorialHelper && tutorial && tutorial->active) {
    tutorial->reload();
    tutorialHelper->hideHelper();
    // The handles do not own their nodes, so each is set to null as soon as its node leaves the
    // tree.
    if (panSprite) panSprite->removeFromParent();
    panSprite = nullptr;
    // The swipe icon too: the next game makes its own, and this one would stay on the results screen.
    if (iconSprite) iconSprite->removeFromParent();
    iconSprite = nullptr;
    unschedule("checkHelper");
  }

  clearObjects();
  if (scoreLabel) scoreLabel->setString("Points");
  if (levelLabel) levelLabel->setString("1");
  // This bypasses the remembered text of tickToNextLevelTime(), which notices it by comparing that
  // text with the label's.
  if (levelTimeLabel) levelTimeLabel->setString("0");
  if (backgroundParticles) backgroundParticles->setSpeed(200.0f);
  if (currentBoss) {
    currentBoss.reset();
    if (bossBackground) bossBackground->removeFromParent();
    bossBackground = nullptr;
  }
  if (backgroundParticles) {
    backgroundParticles->setVisible(true);
    backgroundParticles->setSpeed(200.0f);
  }
  if (eng::Node* warning = getChildByTag(200)) warning->removeFromParent();
  if (scoreLabel) scoreLabel->setString("");
  showResults();
}

// Builds the screen from the stored highscore and the current score. Only the background slides
// in; labels and buttons stand in their final places from the start and are added after it.
void GameScene::showResults() {
  const float W = visibleSize.width, H = visibleSize.height;
  const float perPoint = W / 640.f;

  auto bg = spriteOfWidth("gameOverBg.png", W);
  // Starts just above the screen, with its lower edge on the upper border; the move at the end
  // brings it to the centre in 0.3 seconds.
  bg->setPosition(W * 0.5f, H + bg->getBoundingBox().size.height * 0.5f);
  addChild(bg.get());
  gameOverBackground = bg.get();

  const int highscore = director->getStore() ? director->getStore()->getIntegerForKey("highscore", 0) : 0;
  // Both labels are sized so that their text spans a fixed share of the width, whatever its digits.
  auto makeLabel = [&](const std::string& text, float y) {
    auto label = eng::Label::createWithSystemFont(text, "Arial.ttf", perPoint * 72.f);
    const float w = label->getContentSize().width;
    // The text is measured at 72 points per unit and resized by the result, ending near 65/72,
    // about 90%, of the screen width. With W = 640 and a measured width of 800 the size becomes
    // 640 * 65 / 800 = 52, and the text about 578 wide.
    if (w > 0) label->setSystemFontSize(W * 65.f / w * perPoint);
    label->setPosition(W * 0.5f, H / 1136.f * y);
    label->setColor({100, 100, 100});
    return label;
  };
  auto high = makeLabel("HIGHSCORE: " + intToString(highscore), 705.f);
  auto yours = makeLabel("YOUR SCORE: " + intToString(score), 600.f);

  auto replay = spriteOfWidth("replay.png", W / 3.f);
  // Offsets are in units of W / 640 across and H / 1136 up. At W = 640 the replay button stands at
  // x = 470 and the four small ones in two columns at 135 and 270.
  replay->setPosition(W * 0.5f + perPoint * 150.f, H / 1136.f * 405.f);
  auto facebook = spriteOfWidth("facebook.png", W / 6.3f);
  facebook->setPosition(W * 0.5f - perPoint * 185.f, H / 1136.f * 460.f);
  auto twitter = spriteOfWidth("twitter.png", W / 6.3f);
  twitter->setPosition(W * 0.5f - perPoint * 50.f, H / 1136.f * 460.f);
  auto leaderboard = spriteOfWidth("leaderboard_over.png", W / 6.3f);
  leaderboard->setPosition(W * 0.5f - perPoint * 50.f, H / 1136.f * 340.f);
  auto achievements = spriteOfWidth("award.png", W / 6.3f);
  achievements->setPosition(W * 0.5f - perPoint * 185.f, H / 1136.f * 340.f);

  // The casts give the list a single element type; labels and sprites mixed would not compile in a
  // braced list.
  for (eng::Node* n : {static_cast<eng::Node*>(high.get()), static_cast<eng::Node*>(yours.get()),
                       static_cast<eng::Node*>(replay.get()), static_cast<eng::Node*>(leaderboard.get()),
                       static_cast<eng::Node*>(facebook.get()), static_cast<eng::Node*>(twitter.get()),
                       static_cast<eng::Node*>(achievements.get())})
    addChild(n);
  // The scene owns the nodes and these handles only point at them. A set replayButton is also what
  // makes dumpGame() report results.
  highscoreLabel = high.get();
  yourScoreLabel = yours.get();
  replayButton = replay.get();
  leaderboardButton = leaderboard.get();
  facebookButton = facebook.get();
  twitterButton = twitter.get();
  achievementsButton = achievements.get();

  bg->runAction(eng::MoveTo::create(0.3f, {W * 0.5f, H * 0.5f}));
}

void GameScene::onResultsTouch(eng::Vec2 p) {
  if (hit(replayButton, p))
    replay();
  else if (hit(twitterButton, p))
    tweet();
  else if (hit(leaderboardButton, p))
    NativeUtils::showLeaderboards(events);
  else if (hit(facebookButton, p))
    shareLink();
  else if (hit(achievementsButton, p))
    NativeUtils::showAchievements(events);
}

// Starts a new game on the same scene, then clears the results away: the background slides out and
// removes itself, while labels and buttons go at once.
void GameScene::replay() {
  // The last game's dust layer goes with it, so a replay never adds one more loop to the screen.
  if (background) background->removeFromParent();
  background = nullptr;
  newGame();
  gameRunning = true;

  const float W = visibleSize.width, H = visibleSize.height;
  if (gameOverBackground) {
    gameOverBackground->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.3f, {W * 0.5f, H + gameOverBackground->getBoundingBox().size.height * 0.5f}),
         eng::RemoveSelf::create()}));
    // It frees itself at the end of its exit; nothing may reach it through this handle after that.
    gameOverBackground = nullptr;
  }
  // Taking the pointer by reference lets one helper clear members of different node types. The
  // null it leaves makes hit() refuse the button from then on.
  auto takeOff = [](auto*& node) {
    if (node) node->removeFromParent();
    node = nullptr;
  };
  takeOff(replayButton);
  takeOff(yourScoreLabel);
  takeOff(highscoreLabel);
  takeOff(leaderboardButton);
  takeOff(facebookButton);
  takeOff(twitterButton);
  takeOff(achievementsButton);
  weaponCharts.at(0)->activateTexture();
  weaponCharts.at(1)->deactivateTexture();
  weaponCharts.at(2)->deactivateTexture();
  weaponCharts.at(3)->deactivateTexture();
}

}  // namespace zen
