// First-run tutorial: its progress flags and the helper that shows the goals.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/node.h"

namespace zen {

class messageBar;

class tutorialVariables {
 public:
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
  helper();
  ~helper();
  helper(const helper&) = delete;
  helper& operator=(const helper&) = delete;

  int16_t step = 0;
  eng::Node* scene = nullptr;
  std::unique_ptr<messageBar> bar;
  eng::Node* pushedNode = nullptr;
  tutorialVariables* flags = nullptr;
  int16_t savedStep = 0;
};

}  // namespace zen
