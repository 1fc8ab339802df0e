// The desktop's screen of its game-services record, in the game's look: the field dimmed, a panel with
// the screen's icon and title, one row per entry. A tap anywhere closes it and reaches nothing beneath.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace zen {

struct RecordRow {
  std::string left;
  std::string right;
  bool dim = false;  // a locked achievement, an empty leaderboard
};

class RecordLayer {
 public:
  static constexpr const char* kName = "servicesRecord";
  static constexpr int kZOrder = 10000;
  static constexpr size_t kMaxRows = 12;

  // Over everything on scene; replaces a layer that is already shown. Rows past kMaxRows are not shown.
  static eng::Node* show(eng::Node* scene, const std::string& icon, const std::string& title,
                         const std::vector<RecordRow>& rows);
  // The layer shown on scene, or null.
  static eng::Node* find(eng::Node* scene);
  static void close(eng::Node* scene);
};

}  // namespace zen
