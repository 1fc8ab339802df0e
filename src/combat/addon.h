// A power-up falling onto the field.
#pragma once

#include <cstdint>
#include <string>

#include "engine/random.h"
#include "engine/sprite.h"
#include "game/finishable.h"

namespace zen {

class player;

class addon : public Finishable {
 public:
  // kind "HP" or "SHIELD" forces that kind; any other text (the timer passes "") draws one by level.
  // Makes the sprite, one fifth of the visible width, and adds it to parent; it has no position yet.
  addon(eng::Node* parent, int32_t level, const std::string& kind);
  // A power-up of exactly this kind, not yet placed (a test and debugging aid).
  addon(eng::Node* parent, const std::string& exactKind);
  // No sprite and no kind: for a test that places its own.
  addon() = default;
  // Takes the sprite off the scene.
  ~addon();
  addon(const addon&) = delete;
  addon& operator=(const addon&) = delete;

  // Places the sprite just above the top edge at a random x and starts its fall onto the bottom of area
  // (a size measured from the screen's top), then its fade-out.
  void moveAddon(eng::Size area);
  // The sprite's box and the ship's hit rectangle overlap (touching edges count).
  bool checkCollision(const player& ship) const;
  // The fall onto the bottom of area and the fade-out, from just above the top edge at x.
  void fallFrom(float x, eng::Size area);

  // The kind a drop at this level gets, drawn from random as the timer's power-ups are.
  static std::string drawKind(int32_t level, eng::Random& random);

  eng::RefPtr<eng::Sprite> sprite;
  std::string type;

 private:
  void makeSprite(eng::Node* parent);
};

// The texture of a kind, empty for an unknown kind.
const char* addonTexture(const std::string& kind);

}  // namespace zen
