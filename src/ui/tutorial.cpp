#include "ui/tutorial.h"

#include "game/game_scene.h"

#include "ui/message_bar.h"

namespace zen {

helper::helper() = default;
helper::~helper() = default;

void GameScene::checkHelper(float) {
  trace("checkHelper");
}

}  // namespace zen
