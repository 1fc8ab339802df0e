#include "bot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "app/menu_game.h"
#include "app_driver.h"
#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/sprite.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "sdlbackend/backend.h"
#include "top_bar.h"

namespace desk {
namespace {

// Tilt moves the ship by about 25.75 points per g on each accelerometer event; aim to close a gap over
// a few events rather than overshoot it.
constexpr double kPointsPerG = 25.75;
constexpr double kEventsToClose = 6;
constexpr double kMaxTilt = 0.5;
// A normal-gun shot every 10 frames keeps the charge from running out; the others have ammunition to save.
constexpr int kFramesBetweenShots = 10;
constexpr int kFramesBetweenRockets = 30;
constexpr int kFramesBetweenBombs = 45;
constexpr int kFramesBetweenMinigunMoves = 3;
constexpr int kFramesBetweenChoices = 30;

Command makeCommand(Driver& d, CommandKind kind, std::vector<Point> points) {
  Command c;
  c.time = d.time();
  c.kind = kind;
  // Hundredths are plenty and keep a recorded bot game readable.
  for (Point& p : points) p = {std::round(p.x * 100) / 100, std::round(p.y * 100) / 100};
  c.points = std::move(points);
  return c;
}

eng::Vec2 worldPosition(const eng::Node* n) {
  eng::Vec2 p = n->getPosition();
  for (const eng::Node* a = n->getParent(); a && a->getParent(); a = a->getParent()) p += a->getPosition();
  return p;
}

bool inTopBarOrButtons(const zen::GameScene& g, eng::Vec2 p) {
  return onTopBar(g, p) || p.y <= g.visibleSize.height - g.playAreaSize.height;
}

}  // namespace

void Bot::steer(const zen::GameScene& g, const zen::player& ship, Driver& d, std::vector<Command>& out) {
  const eng::Vec2 at = ship.sprite->getPosition();
  const float W = g.visibleSize.width, H = g.visibleSize.height;

  // Where to go: under the lowest power-up, else the middle, pushed away from anything close above.
  double goalX = W * 0.5, goalY = H * 0.25;
  float lowest = H * 2;
  for (const auto& a : g.addons)
    if (a && a->sprite && a->sprite->getPositionY() < lowest) {
      lowest = a->sprite->getPositionY();
      goalX = a->sprite->getPositionX();
    }
  auto avoid = [&](const eng::Node* n) {
    if (!n) return;
    const eng::Vec2 p = n->getPosition();
    const float dx = p.x - at.x, dy = p.y - at.y;
    if (dy > -H * 0.05f && dy < H * 0.25f && std::fabs(dx) < W * 0.2f)
      goalX = at.x - (dx >= 0 ? 1 : -1) * W * 0.3;
  };
  for (const auto& m : g.meteors)
    if (m) avoid(m->sprite.get());
  for (const auto& b : g.enemyBullets)
    if (b) avoid(b->sprite.get());
  for (const auto& b : g.bossBullets)
    if (b) avoid(b->sprite.get());
  goalX = std::clamp(goalX, 0.0, static_cast<double>(W));

  const double k = std::max(0.1, static_cast<double>(ship.steeringFactor));
  double tiltX = std::clamp((goalX - at.x) / kEventsToClose / (kPointsPerG * k), -kMaxTilt, kMaxTilt);
  double tiltY = std::clamp(((goalY - at.y) / kEventsToClose / k - 15) / kPointsPerG,
                            sdlb::kRestTiltY - kMaxTilt, sdlb::kRestTiltY + kMaxTilt);
  // Coarse steps keep the recording short: a new line only when the reading really changes.
  tiltX = std::round(tiltX * 50) / 50;
  tiltY = std::round(tiltY * 50) / 50;
  if (tiltX != lastTiltX_ || tiltY != lastTiltY_) {
    out.push_back(makeCommand(d, CommandKind::Tilt, {{tiltX, tiltY}}));
    lastTiltX_ = tiltX;
    lastTiltY_ = tiltY;
  }
}

std::vector<Command> Bot::decide(Driver& d) {
  std::vector<Command> out;
  if (zen::MenuGame* menu = d.menu()) {
    // Let the menu show for a second, then tap in the middle (which also closes the about page).
    if (++menuFrames_ == 60 || (menu->aboutShown && menuFrames_ % 30 == 0)) {
      const eng::Size s = d.size();
      out.push_back(makeCommand(d, CommandKind::Tap, {{s.width * 0.5, s.height * 0.62}}));
    }
    return out;
  }
  zen::GameScene* g = d.gameScene();
  if (!g) return out;

  if (g->replayButton) {
    if (++resultsFrames_ == 90) {
      const eng::Vec2 p = worldPosition(g->replayButton);
      out.push_back(makeCommand(d, CommandKind::Tap, {{p.x, p.y}}));
    }
    return out;
  }
  resultsFrames_ = 0;
  // A paused game is the player's choice; the bot waits.
  if (!g->gameRunning) return out;

  const float W = g->visibleSize.width, H = g->visibleSize.height;
  const zen::player* ship = g->playerShip && g->playerShip->sprite ? g->playerShip.get() : nullptr;
  const eng::Vec2 at = ship ? ship->sprite->getPosition() : eng::Vec2(W * 0.5f, H * 0.25f);
  if (ship) steer(*g, *ship, d, out);

  // Now and then pick the weapon: rockets for a boss, bombs for a crowd, the minigun for a few ships.
  if (++framesSinceChoice_ >= kFramesBetweenChoices) {
    framesSinceChoice_ = 0;
    const char* want = "NORMAL_GUN";
    if (g->currentBoss && g->rocketAmmo > 0) {
      want = "ROCKET";
    } else if (g->enemies.size() >= 4 && g->bombAmmo > 0) {
      want = "BOMB";
    } else if (!g->enemies.empty() && g->minigunAmmo >= 10) {
      want = "MINIGUN";
    }
    const std::string_view w = want;
    const bool selected = (w == "NORMAL_GUN" && g->normalGunSelected) ||
                          (w == "MINIGUN" && g->minigunSelected) || (w == "BOMB" && g->bombSelected) ||
                          (w == "ROCKET" && g->rocketSelected);
    if (!selected)
      for (const auto& chart : g->weaponCharts)
        if (chart && chart->sprite && chart->weaponName == w) {
          const eng::Vec2 p = worldPosition(chart->sprite.get());
          out.push_back(makeCommand(d, CommandKind::Tap, {{p.x, p.y}}));
          return out;
        }
  }

  // Aim at the boss, else the nearest enemy, else straight ahead.
  std::optional<eng::Vec2> target;
  if (g->currentBoss && g->currentBoss->sprite) target = g->currentBoss->sprite->getPosition();
  float best = 1e30f;
  for (const auto& e : g->enemies) {
    if (!e || !e->sprite || target) continue;
    const float dist = e->sprite->getPosition().distance(at);
    if (dist < best) {
      best = dist;
      target = e->sprite->getPosition();
    }
  }
  if (!target || inTopBarOrButtons(*g, *target))
    target = eng::Vec2(at.x, std::min(at.y + H * 0.4f, H * 0.7f));
  if (inTopBarOrButtons(*g, *target)) return out;

  // Every weapon but the rocket waits for the normal gun to cool down.
  const bool cool = !ship || ship->gunReady;
  int interval = kFramesBetweenShots;
  if (g->rocketSelected) interval = kFramesBetweenRockets;
  if (g->bombSelected) interval = kFramesBetweenBombs;
  if (g->minigunSelected) interval = kFramesBetweenMinigunMoves;
  if (++framesSinceShot_ < interval || (!g->rocketSelected && !cool)) return out;
  if (g->normalGunSelected && g->bulletBar <= 10) return out;
  framesSinceShot_ = 0;
  // The minigun fires while a finger moves.
  out.push_back(
      makeCommand(d, g->minigunSelected ? CommandKind::Drag : CommandKind::Tap, {{target->x, target->y}}));
  return out;
}

}  // namespace desk
