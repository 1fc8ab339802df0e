// The game's top bar as the program's helpers see it: the pause key taps it, the bot keeps its shots off it.
// The game tests a touch against the bar's own bounding box, which stays put when a notification bar
// pushes the bar's container down; the bar is seen where the container took it.
#pragma once

#include "engine/sprite.h"
#include "game/game_scene.h"

namespace desk {

// Where a tap toggles the pause.
inline eng::Rect topBarTapBox(const zen::GameScene& g) {
  return g.upperInfoBar ? g.upperInfoBar->getBoundingBox() : eng::Rect();
}

inline eng::Rect topBarSeenBox(const zen::GameScene& g) {
  eng::Rect r = topBarTapBox(g);
  if (g.upperInfoNode) r.origin += g.upperInfoNode->getPosition();
  return r;
}

// The pause key's tap: the middle of the box the game tests.
inline eng::Vec2 topBarTapPoint(const zen::GameScene& g) {
  const eng::Rect r = topBarTapBox(g);
  return {r.getMidX(), r.getMidY()};
}

// A tap here would pause the game, or would land on the bar the player sees.
inline bool onTopBar(const zen::GameScene& g, eng::Vec2 p) {
  return g.upperInfoBar && (topBarTapBox(g).containsPoint(p) || topBarSeenBox(g).containsPoint(p));
}

}  // namespace desk
