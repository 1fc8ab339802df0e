// Level progression: the count-down, and what each new level raises and sends in.
#include "game/game_scene.h"

namespace zen {

void GameScene::tickToNextLevelTime(float elapsed) {
  trace("tickToNextLevelTime");
  timeToNextLevel -= elapsed;
  // The text changes a few times a second; skip re-measuring it on the frames in between.
  if (levelTimeLabel) {
    std::string text = setPrecision(timeToNextLevel, 2);
    if (text != levelTimeLabel->getString()) levelTimeLabel->setString(text);
  }
}

void GameScene::updateLevel() {
  trace("updateLevel");
}

}  // namespace zen
