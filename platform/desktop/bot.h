// A built-in player: starts the game from the menu, dodges what would hit the ship, collects the power-ups it
// can reach, fires at the ships and the boss with the weapon that pays off, and replays after a game over. It
// reads the game's public state and answers with input commands, so a bot game is recorded and replayed like
// any other; it draws no random numbers of its own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/node.h"
#include "engine/types.h"
#include "script.h"

namespace desk {

class Driver;
}  // namespace desk
namespace eng {
class Node;
}
namespace zen {
class GameScene;
class player;
}  // namespace zen

namespace desk {

class Bot {
 public:
  std::vector<Command> decide(Driver& driver);

  // Something that moves and would hurt the ship on contact: where it is, how fast it goes (points per
  // second, from its last two frames) and how close its centre may come to the ship's.
  struct Threat {
    eng::Vec2 at, velocity;
    float reach;
  };

 private:
  void observe(const zen::GameScene& g);
  void steer(const zen::GameScene& g, const zen::player& ship, Driver& d, std::vector<Command>& out);
  bool chooseWeapon(const zen::GameScene& g, Driver& d, std::vector<Command>& out);
  void fire(const zen::GameScene& g, const zen::player& ship, Driver& d, std::vector<Command>& out);
  eng::Vec2 velocityOf(const eng::Node* n) const;
  static float perSecond();

  int64_t menuFrames_ = 0;
  int64_t resultsFrames_ = 0;
  int64_t framesSinceShot_ = 0;
  int64_t framesSinceChoice_ = 0;
  double lastTiltX_ = 0, lastTiltY_ = -0.583;
  // What was seen last frame and this one, in the order of the game's lists: velocities come from the
  // difference. A list keeps its order from frame to frame, so each node is looked for where the last one
  // matched; the weak handle tells a node that lived on from a new one made at a freed node's address.
  std::vector<const eng::Node*> lastNodes_, nodes_;
  std::vector<Threat> lastThreats_, threats_;
  std::vector<eng::WeakPtr<eng::Node>> lastAlive_, alive_;
  // Where the last velocityOf found its node among this frame's.
  mutable size_t hint_ = 0;
  // The entry of n among nodes (one frame's), looked for from `from` on and then from the start, else
  // nodes.size().
  static size_t find(const std::vector<const eng::Node*>& nodes, const eng::Node* n, size_t from);
  // Where a tap would pause the game, land on the bar the player sees or press a weapon button: read once a
  // frame, for every ship and aim tested against it.
  struct OffLimits {
    OffLimits() = default;
    explicit OffLimits(const zen::GameScene& g);
    bool contains(eng::Vec2 p) const;
    bool bar = false;
    eng::Rect tapBox, seenBox;
    float buttonsTop = 0;
  };
  OffLimits offLimits_;
  // Where each live ship will be when a bomb dropped now lands.
  std::vector<eng::Vec2> landings_;
};

}  // namespace desk
