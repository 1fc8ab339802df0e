// First-run tutorial: its progress flags and the helper that shows the goals. Five goals in order (kill an
// enemy, collect a power-up, use the minigun, a rocket, a bomb); a boss fight interrupts them; the last one
// ends the tutorial for good ("isFirstTime" stored as 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/node.h"

namespace zen {

class GameEvents;
class messageBar;

class tutorialVariables {
 public:
  tutorialVariables();
  // Clears the goals and the boss flags and goes back to goal 0; active is left as it is.
  void reload();
  // Records an event: "isBossKilled" always; a goal's name only when it is the goal nextGoal names (0
  // "isEnemyKilled", 1 "isAddonGot", 2 "isMinigunUsed", 3 "isRocketUsed", which also move nextGoal on; 4
  // "isBombUsed", which does not). During a boss fight (nextGoal 10) no goal counts.
  void setTrue(const std::string& name);

  bool isEnemyKilled = false;
  bool isAddonGot = false;
  bool isMinigunUsed = false;
  bool isBombUsed = false;
  bool isRocketUsed = false;
  bool bossPartDone = false;
  int32_t nextGoal = 0;
  bool active = false;
  bool isBossKilled = false;
  bool nextBossAppeared = false;
  bool bossAppeared = false;
};

class helper {
 public:
  // step 0; the first bar, "SHOOT ENEMIES !", slides in on scene for 100 s pushing pushedNode down.
  // events (may be null) hears every bar.
  helper(eng::Node* scene, eng::Node* pushedNode, tutorialVariables* flags, GameEvents* events = nullptr);
  // A next bar still waiting to slide in is called off.
  ~helper();
  helper(const helper&) = delete;
  helper& operator=(const helper&) = delete;

  // One tick of the steps: a boss fight's start and end, then the current goal.
  void checkHelper();
  // A bar with the text of step, for 100 s.
  void makeNewBar();
  void hideHelper();

  // The bar's text for a step: the goals 0 to 4, empty for any other.
  static const char* barText(int step);

  int16_t step = 0;
  eng::Node* scene = nullptr;
  std::unique_ptr<messageBar> bar;
  eng::Node* pushedNode = nullptr;
  tutorialVariables* flags = nullptr;
  int16_t savedStep = 0;

 private:
  void showBar(const std::string& text, float seconds);
  void showOk();
  // The "ok" mark, the bar hidden, and the next step's bar 0.35 s later.
  void goalReached();
  GameEvents* events_ = nullptr;
};

}  // namespace zen
