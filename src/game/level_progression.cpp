// Level progression: the count-down, and what each new level raises and sends in.
#include "engine/action.h"
#include "engine/audio.h"
#include "game/game_scene.h"
#include "game/two_digits.h"
#include "opponents/boss.h"
#include "player/player.h"
#include "services/native_utils.h"
#include "ui/message.h"
#include "ui/tutorial.h"

namespace zen {

namespace {

constexpr unsigned kExplicitForever = 4294967295u;

}  // namespace

// Levels 1 and 2 draw no random number; later levels draw exactly one. A draw of 7 gives 7 % 3 =
// 1, "BIG-SLOW", at level 3, but 7 & 3 = 3, "LEŚNE ŚMIETNIKI", at level 5. startBossFight()
// compares these strings to choose the boss's effects, so a spelling changed here must change
// there too.
std::string bossKindForLevel(int32_t level, eng::Random& random) {
  if (level <= 2) return "FIRST";
  if (level <= 4) {
    static constexpr const char* kinds[] = {"FAST-SMALL", "BIG-SLOW", "MIDDLE-MIDDLE-FAST"};
    return kinds[random.next() % 3u];
  }
  static constexpr const char* kinds[] = {"PADAKA", "BRUMVAL", "KISIEL NA BALKONIE", "LEŚNE ŚMIETNIKI"};
  return kinds[random.next() & 3u];
}

std::string bossMusicForLevel(int32_t level, eng::Random& random) {
  static constexpr const char* tracks[] = {"boss_music.mp3",  "boss_music1.wav", "boss_music2.wav",
                                           "boss_music3.wav", "boss_music4.wav", "boss_music5.wav"};
  // The draw is made below level 5 as well, where its result is unused, so the generator advances
  // by one step per call at any level. Moving it into the branch would shift every later draw of a
  // seeded game.
  const uint32_t r = random.next() % 6u;
  return level < 5 ? tracks[0] : tracks[r];
}

// The time is reduced before the label is checked, so the count-down runs even without a label.
void GameScene::tickToNextLevelTime(float elapsed) {
  timeToNextLevel -= elapsed;
  if (!levelTimeLabel) return;
  // The text changes a few times a second: the frames in between neither format nor re-measure it. A
  // label someone else wrote (the results reset it) is written again.
  const int32_t key = twoDigitKey(timeToNextLevel);
  if (key >= 0 && key == levelTimeKey_ && levelTimeLabel->getString() == levelTimeText_) return;
  levelTimeKey_ = key;
  if (key >= 0) {
    // One text is kept per key: 14.96 and 15.2 both give 15 * 32 + 8 = 488 and share "15".
    // try_emplace adds an empty entry only for an unknown key, and fresh says that it still has to
    // be filled.
    const auto [known, fresh] = levelTimeTexts_.try_emplace(key);
    if (fresh) known->second = setPrecision(timeToNextLevel, 2);
    levelTimeText_ = known->second;
  } else {
    // Key -1 stands for many different values, such as all times at or below zero, so its text is
    // formatted anew and kept out of the map.
    levelTimeText_ = setPrecision(timeToNextLevel, 2);
  }
  if (levelTimeText_ != levelTimeLabel->getString()) levelTimeLabel->setString(levelTimeText_);
}

// Steps the game from the finished level to the next. Some thresholds below test the finished
// level and others the new one, L, so the two must not be swapped.
void GameScene::updateLevel() {
  const int32_t finished = level;
  const int32_t L = finished + 1;
  const float W = visibleSize.width, H = visibleSize.height;

  if (backgroundParticles) backgroundParticles->setSpeed(backgroundParticles->getSpeed() + 100.f);
  // The float constant keeps its rounding when widened: about -0.0500000007 is added. A double
  // literal would move the interval slightly away from its present values.
  spawnInterval += static_cast<double>(-0.05f);
  if (finished >= 8 && backgroundParticles) {
    backgroundParticles->setStartColor({0.5f, 0.5f, 0.5f, 1.0f});
    backgroundParticles->setStartColorVar({0.3f, 0.3f, 0.3f, 1.0f});
  }
  addonChance += 5;
  // The lower limit is 1.05 until level 5 is finished and 0.08 afterwards. Finishing level 6
  // replaces the interval by 0.4 further down, and from there it takes seven more levels to reach
  // 0.08.
  if (spawnInterval <= static_cast<double>(0.08f) && finished >= 6)
    spawnInterval = static_cast<double>(0.08f);
  else if (spawnInterval < static_cast<double>(1.05f) && finished <= 5)
    spawnInterval = static_cast<double>(1.05f);
  if (enemyMoveDuration >= 1.6f) enemyMoveDuration -= 0.1f;
  level = static_cast<int16_t>(L);
  if (L == 12) NativeUtils::unlockAchievement(events, ServiceRole::Level12);
  if (levelLabel) levelLabel->setString(to_string(L));
  if (L == 7) {
    schedule([this](float dt) { checkBombEnemies(dt); }, "checkBombEnemies", 0.5f, kExplicitForever, 0.f);
    spawnInterval = static_cast<double>(0.4f);
  }
  if (playerShip) {
    playerShip->addDamage(10, "MINIGUN");
    playerShip->addDamage(100, "BOMB");
    playerShip->addDamage(80, "ROCKET");
    // The limit is tested before the addition, so the reduction can end just below 47, not at 45.
    if (playerShip->damageReduction < 45.f) playerShip->damageReduction += 2.0f;
  }
  message("Level " + to_string(L), 80, this, {0.f, 0.f}, events).showMessage({W * 0.5f, H * 0.5f}, "INSTANT");

  // The kind is drawn even when a boss is still on the field and no new fight starts, which keeps
  // the number of draws independent of that.
  const std::string kind = bossKindForLevel(L, director->random());
  if (!currentBoss) startBossFight(L, kind);
  levelDuration = 12.0f;
  enemiesPerSpawn += 1.0f;
}

// Called by updateLevel() only while there is no current boss. It swaps music and background,
// creates the boss and schedules its two callbacks 30 times a second; gameOver() unschedules them
// and afterRemove() takes down the boss and its background.
void GameScene::startBossFight(int32_t L, const std::string& kind) {
  const float W = visibleSize.width, H = visibleSize.height;
  if (tutorial) {
    if (tutorial->bossPartDone)
      tutorial->nextBossAppeared = true;
    else
      tutorial->bossAppeared = true;
  }
  currentMusic = bossMusicForLevel(L, director->random());
  if (auto* audio = director->getAudioEngine()) audio->playBackgroundMusic(currentMusic, true);
  aimAtTopCentre = false;
  if (backgroundParticles) backgroundParticles->setVisible(false);

  auto fightBackground = eng::ParticleSystem::create(effect("boss_background.plist"));
  fightBackground->setStartRadius(W / 640.f * 500.f);
  if (L >= 6 && L <= 11) {
    fightBackground->setStartColor({0.5f, 0.5f, 0.5f, 1.0f});
    fightBackground->setStartColorVar({0.44f, 0.44f, 0.44f, 1.0f});
  } else if (L >= 12) {
    // From level 12 another effect replaces the one made above, which was never added to the scene
    // and is released by the assignment. It is centred on the area above the weapon buttons: with
    // H = 1136 and a play area 1000 high, y = (1136 + 136) / 2 = 636.
    fightBackground = eng::ParticleSystem::create(effect("psycho.plist"));
    fightBackground->setStartRadius(W / 640.f * 500.f);
    fightBackground->setPosition(W * 0.5f, (H + (H - playAreaSize.height)) * 0.5f);
  }
  addChild(fightBackground.get(), 1000);
  bossBackground = fightBackground.get();

  const bool rockets = kind == "LEŚNE ŚMIETNIKI" || kind == "PADAKA" || kind == "KISIEL NA BALKONIE";
  const eng::ValueMap rocketTrail = rockets ? effect("rocket.plist") : eng::ValueMap{};
  const eng::ValueMap glow = kind == "KISIEL NA BALKONIE" ? effect("ufo_effect.plist") : eng::ValueMap{};
  currentBoss = std::make_unique<boss>(static_cast<int16_t>(L), kind, this, rocketTrail, glow);

  schedule([this](float dt) { scheduledBossUpdate(dt); }, "scheduledBossUpdate", 1.0f / 30.0f,
           kExplicitForever, 0.f);
  schedule([this](float dt) { focusOnBoss(dt); }, "focusOnBoss", 1.0f / 30.0f, kExplicitForever, 0.f);
  enemiesActive = false;
}

}  // namespace zen
