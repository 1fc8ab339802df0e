// A built-in player: starts the game from the menu, steers toward power-ups and away from danger, and fires
// at the nearest enemy or the boss. It reads the game's public state and answers with input commands, so a
// bot game is recorded and replayed like any other; it draws no random numbers of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "script.h"

namespace desk {

class Driver;
}  // namespace desk
namespace zen {
class GameScene;
class player;
}  // namespace zen

namespace desk {

class Bot {
 public:
  std::vector<Command> decide(Driver& driver);

 private:
  void steer(const zen::GameScene& g, const zen::player& ship, Driver& d, std::vector<Command>& out);
  int64_t menuFrames_ = 0;
  int64_t resultsFrames_ = 0;
  int64_t framesSinceShot_ = 0;
  int64_t framesSinceChoice_ = 0;
  double lastTiltX_ = 0, lastTiltY_ = -0.583;
};

}  // namespace desk
