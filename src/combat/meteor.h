// A falling meteor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sprite.h"
#include "engine/value.h"
#include "game/finishable.h"

namespace zen {

class meteor : public Finishable {
 public:
  // Picks one of three textures, one eighth of the visible width; spins at levels 3 to 7, burns from
  // level 8 on (effect is the "blue_fire.plist" dictionary). Adds itself to parent just above the top
  // edge at a random x and starts its 1.5 s fall to just below the bottom edge.
  meteor(eng::Node* parent, int32_t level, const eng::ValueMap& effect);
  // No sprite: for a test that places its own.
  meteor() = default;
  // Takes the sprite off the scene.
  ~meteor();
  meteor(const meteor&) = delete;
  meteor& operator=(const meteor&) = delete;

  // The boxes overlap (touching edges count) and the other sprite is not a bomb.
  bool isCollision(const eng::Node* other) const;
  // Actions still running on the sprite, the endless spin not counted: 0 once the fall is over.
  size_t getNumberOfRunningActions() const;

  eng::RefPtr<eng::Sprite> sprite;
};

}  // namespace zen
