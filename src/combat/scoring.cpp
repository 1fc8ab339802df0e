// Scoring, score pop-ups, double points and the three-minute award.
#include <cstdio>

#include "game/game_scene.h"

namespace zen {

void GameScene::updateScoreByPoints(int32_t, eng::Vec2, const std::string&) {
  trace("updateScoreByPoints");
}

void GameScene::updateScoreByPoints(int32_t, eng::Vec2, int32_t, const std::string&) {
  trace("updateScoreByPoints");
}

void GameScene::checkPerSecondPoints(float) {
  trace("checkPerSecondPoints");
}

void GameScene::unlock3minuteAward(float) {
  trace("unlock3minuteAward");
}

std::string GameScene::intToString(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  return buf;
}

std::string GameScene::to_string(int32_t value) {
  return std::to_string(value);
}

}  // namespace zen
