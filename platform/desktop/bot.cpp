#include "bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "app/menu_game.h"
#include "app_driver.h"
#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/director.h"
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

// Tilt moves the ship by 25.75 points per g and per accelerometer event, 55 events a second.
constexpr double kPointsPerG = 25.75;
constexpr double kEventsPerSecond = 55;
constexpr double kMaxTilt = 1.0;
// How far ahead the dodging looks, and in how many steps.
constexpr float kHorizon = 0.6f;
constexpr int kSteps = 6;
// The moves tried each frame, and how many close threats they are tried against.
constexpr int kMoves = 18;
constexpr int kLanes = 24;  // kMoves rounded up to whole vectors of eight
static_assert(kLanes % 8 == 0 && kLanes >= kMoves);
using Lanes = std::array<float, kLanes>;
using LaneRows = std::array<Lanes, kSteps>;
constexpr size_t kMaxNear = 64;
// Clearance kept beyond contact, in points at the 640-point design width.
constexpr float kMargin = 18;
// Shot pacing in frames. The normal gun loses 3 of its charge a shot and overheats at 4 or less, so it fires
// freely only while well charged; the minigun fires from every move of the finger.
constexpr int kFramesBetweenShots = 4;
constexpr int kFramesBetweenShotsLowCharge = 12;
constexpr int kFramesBetweenRockets = 8;
constexpr int kFramesBetweenBombs = 20;
constexpr int kFramesBetweenMinigunMoves = 1;
constexpr int kFramesBetweenChoices = 10;
constexpr int kChargeToFireFreely = 40;
constexpr int kChargeToKeep = 13;
// A crowd worth a bomb: this many ships within its blast.
constexpr int kShipsForBomb = 3;
constexpr float kBombBlast = 350;
constexpr float kBombFall = 0.7f;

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

float halfExtent(const eng::Node* n) {
  const eng::Rect b = n->getBoundingBox();
  return 0.5f * std::min(b.size.width, b.size.height) * 0.5f +
         0.5f * std::max(b.size.width, b.size.height) * 0.5f;
}

}  // namespace

Bot::OffLimits::OffLimits(const zen::GameScene& g)
    : bar(g.upperInfoBar != nullptr),
      tapBox(topBarTapBox(g)),
      seenBox(topBarSeenBox(g)),
      buttonsTop(g.visibleSize.height - g.playAreaSize.height) {}

bool Bot::OffLimits::contains(eng::Vec2 p) const {
  return (bar && (tapBox.containsPoint(p) || seenBox.containsPoint(p))) || p.y <= buttonsTop;
}

namespace {

bool selected(const zen::GameScene& g, std::string_view w) {
  return (w == "NORMAL_GUN" && g.normalGunSelected) || (w == "MINIGUN" && g.minigunSelected) ||
         (w == "BOMB" && g.bombSelected) || (w == "ROCKET" && g.rocketSelected);
}

// The close threats, one array a field, padded to whole vectors of eight with threats no box can meet.
struct NearThreats {
  static constexpr size_t kCapacity = kMaxNear;
  static_assert(kCapacity % 8 == 0);
  std::array<float, kCapacity> x, y, vx, vy, clear2;
  size_t count = 0;
  void add(const Bot::Threat& t, float margin) {
    x[count] = t.at.x;
    y[count] = t.at.y;
    vx[count] = t.velocity.x;
    vy[count] = t.velocity.y;
    const float clear = t.reach + margin;
    clear2[count] = clear * clear;
    ++count;
  }
  bool full() const { return count == kCapacity; }
  size_t padded() {
    const size_t n = (count + 7) / 8 * 8;
    for (size_t i = count; i < n; ++i) x[i] = y[i] = vx[i] = vy[i] = clear2[i] = 0.f;
    return n;
  }
};

// Where each lane's move puts the ship at each step (by step, then move, so that one threat is tested
// against every move at once), and the box all of them stay in at each step.
struct Paths {
  LaneRows px, py;
  std::array<float, kSteps> x0, x1, y0, y1;
};

// The ship's limits: minX, maxX, minY, maxY.
using Limits = std::array<float, 4>;

// Eight lanes as one value: GCC's vector extension, ymm registers in the AVX2 clone, pairs of xmm ones
// elsewhere.
typedef float Eight __attribute__((vector_size(32)));
constexpr int kEights = kLanes / 8;

// Wider vectors where the processor has them; the clamps and the box's minima and maxima are exact, so
// the same bits in any width and any order.
__attribute__((target_clones("avx2", "default"))) void trace(const Lanes& vx, const Lanes& vy, eng::Vec2 at,
                                                             float dt, const Limits& limits, Paths& p) {
  // Written out, not as helpers: a helper would pass vectors across a call, whose convention differs
  // between the clones.
  const Eight minX = Eight{} + limits[0], maxX = Eight{} + limits[1];
  const Eight minY = Eight{} + limits[2], maxY = Eight{} + limits[3];
  Eight x[kEights], y[kEights], ux[kEights], uy[kEights];
  for (int e = 0; e < kEights; ++e) {
    x[e] = Eight{} + at.x;
    y[e] = Eight{} + at.y;
    Eight u, v;
    std::memcpy(&u, &vx[8 * e], sizeof u);
    std::memcpy(&v, &vy[8 * e], sizeof v);
    ux[e] = u * dt;
    uy[e] = v * dt;
  }
  for (int s = 0; s < kSteps; ++s) {
    for (int e = 0; e < kEights; ++e) {
      // std::clamp, lane by lane.
      const Eight nx = x[e] + ux[e], ny = y[e] + uy[e];
      const Eight cx = maxX < nx ? maxX : nx, cy = maxY < ny ? maxY : ny;
      const Eight xe = nx < minX ? minX : cx, ye = ny < minY ? minY : cy;
      std::memcpy(&p.px[s][8 * e], &xe, sizeof xe);
      std::memcpy(&p.py[s][8 * e], &ye, sizeof ye);
      x[e] = xe;
      y[e] = ye;
    }
    Eight lx = x[0], hx = x[0], ly = y[0], hy = y[0];
    for (int e = 1; e < kEights; ++e) {
      lx = x[e] < lx ? x[e] : lx;
      hx = x[e] > hx ? x[e] : hx;
      ly = y[e] < ly ? y[e] : ly;
      hy = y[e] > hy ? y[e] : hy;
    }
    // The four folded at once, each maximum as the minimum of its negations (positions are never zero, so
    // which of two equal lanes a fold keeps makes no difference).
    Eight a = __builtin_shufflevector(lx, -hx, 0, 1, 2, 3, 8, 9, 10, 11);
    Eight b = __builtin_shufflevector(lx, -hx, 4, 5, 6, 7, 12, 13, 14, 15);
    const Eight xs = b < a ? b : a;
    a = __builtin_shufflevector(ly, -hy, 0, 1, 2, 3, 8, 9, 10, 11);
    b = __builtin_shufflevector(ly, -hy, 4, 5, 6, 7, 12, 13, 14, 15);
    const Eight ys = b < a ? b : a;
    a = __builtin_shufflevector(xs, ys, 0, 1, 4, 5, 8, 9, 12, 13);
    b = __builtin_shufflevector(xs, ys, 2, 3, 6, 7, 10, 11, 14, 15);
    const Eight fours = b < a ? b : a;
    a = __builtin_shufflevector(fours, fours, 0, 2, 4, 6, 0, 2, 4, 6);
    b = __builtin_shufflevector(fours, fours, 1, 3, 5, 7, 1, 3, 5, 7);
    const Eight ones = b < a ? b : a;
    const float l0 = ones[0], h0 = -ones[1], l1 = ones[2], h1 = -ones[3];
    p.x0[s] = l0;
    p.x1[s] = h0;
    p.y0[s] = l1;
    p.y1[s] = h1;
  }
}

// How much each lane's move risks, summed over the steps and the close threats: where each threat will be
// at each step, and how near it may come. A threat that stays clear of a step's whole box cannot touch any
// move there, so the step leaves it out; that test runs over eight threats at once, and the sums take the
// threats that pass in their order. Rounding is monotonic, so no distance inside the box computes smaller
// than the distance to its edge. Wider vectors where the processor has them: each lane's sum takes the same
// operations in the same order, so the same bits (bot.cpp builds without contraction).
__attribute__((target_clones("avx2", "default"))) Lanes dangerOf(const LaneRows& px, const LaneRows& py,
                                                                 const std::array<float, kSteps>& x0,
                                                                 const std::array<float, kSteps>& x1,
                                                                 const std::array<float, kSteps>& y0,
                                                                 const std::array<float, kSteps>& y1,
                                                                 NearThreats& near, float dt) {
  // The sums stay in registers, eight lanes a vector, through every step and threat.
  Eight danger[kEights] = {};
  const size_t padded = near.padded();
  std::array<float, NearThreats::kCapacity> ax, ay;
  std::array<int32_t, NearThreats::kCapacity> passes;
  for (int s = 0; s < kSteps; ++s) {
    // Nearer moments matter more: they are surer, and there is less time to correct them.
    const float weight = 1.f - 0.6f * (s + 1) / kSteps;
    const float ahead = dt * (s + 1);
    const float bx0 = x0[s], bx1 = x1[s], by0 = y0[s], by1 = y1[s];
    for (size_t i = 0; i < padded; ++i) {
      const float a = near.x[i] + near.vx[i] * ahead, b = near.y[i] + near.vy[i] * ahead;
      // Below the box, above it or within: at most one of the two differences is positive.
      const float gx = std::max(std::max(bx0 - a, a - bx1), 0.f);
      const float gy = std::max(std::max(by0 - b, b - by1), 0.f);
      ax[i] = a;
      ay[i] = b;
      passes[i] = gx * gx + gy * gy < near.clear2[i] ? 1 : 0;
    }
    Eight rx[kEights], ry[kEights], w;
#pragma GCC unroll 3
    for (int e = 0; e < kEights; ++e) {
      std::memcpy(&rx[e], &px[s][8 * e], sizeof(Eight));
      std::memcpy(&ry[e], &py[s][8 * e], sizeof(Eight));
    }
    for (int k = 0; k < 8; ++k) w[k] = weight;
    for (size_t i = 0; i < near.count; ++i) {
      if (!passes[i]) continue;
      Eight a, b, clear2;
      for (int k = 0; k < 8; ++k) a[k] = ax[i], b[k] = ay[i], clear2[k] = near.clear2[i];
        // Adding zero for a move out of reach leaves its sum as it was.
#pragma GCC unroll 3
      for (int e = 0; e < kEights; ++e) {
        const Eight dx = rx[e] - a, dy = ry[e] - b;
        const Eight dist2 = dx * dx + dy * dy;
        const Eight hit = w * (2.f - dist2 / clear2);
        danger[e] += dist2 < clear2 ? hit : Eight{};
      }
    }
  }
  Lanes sums;
  std::memcpy(sums.data(), danger, sizeof danger);
  return sums;
}

}  // namespace

size_t Bot::find(const std::vector<const eng::Node*>& nodes, const eng::Node* n, size_t from) {
  from = std::min(from, nodes.size());
  for (size_t i = from; i < nodes.size(); ++i)
    if (nodes[i] == n) return i;
  for (size_t i = 0; i < from; ++i)
    if (nodes[i] == n) return i;
  return nodes.size();
}

float Bot::perSecond() {
  // Seen one step apart: a step is the director's interval.
  const eng::Director* d = eng::Director::getInstance();
  return d ? static_cast<float>(1.0 / d->getAnimationInterval()) : 60.f;
}

eng::Vec2 Bot::velocityOf(const eng::Node* n) const {
  // A node seen this frame has its velocity worked out already.
  if (const size_t i = find(nodes_, n, hint_); i < nodes_.size()) {
    hint_ = i + 1;
    return threats_[i].velocity;
  }
  const size_t before = find(lastNodes_, n, 0);
  if (before == lastNodes_.size() || lastAlive_[before].get() != n) return {0, 0};
  return (n->getPosition() - lastThreats_[before].at) * perSecond();
}

void Bot::observe(const zen::GameScene& g) {
  std::swap(lastNodes_, nodes_);
  std::swap(lastThreats_, threats_);
  std::swap(lastAlive_, alive_);
  nodes_.clear();
  threats_.clear();
  alive_.clear();
  hint_ = 0;
  auto add = [&](const eng::Node* n, float extra) {
    if (!n || !n->getParent()) return;
    nodes_.push_back(n);
    alive_.emplace_back(const_cast<eng::Node*>(n));
    threats_.push_back({n->getPosition(), {0, 0}, halfExtent(n) + extra});
  };
  const float shipHalf =
      g.playerShip && g.playerShip->sprite ? halfExtent(g.playerShip->sprite.get()) * 0.8f : 40.f;
  for (const auto& e : g.enemies)
    if (zen::isLive(e)) add(e->sprite.get(), shipHalf);
  for (const auto& e : g.laserEnemies)
    if (zen::isLive(e)) add(e->sprite.get(), shipHalf);
  for (const auto& m : g.meteors)
    if (zen::isLive(m)) add(m->sprite.get(), shipHalf);
  for (const auto& b : g.enemyBullets)
    if (zen::isLive(b)) add(b->sprite.get(), shipHalf * 0.7f);
  for (const auto& b : g.bossBullets)
    if (zen::isLive(b)) add(b->sprite.get(), shipHalf * 0.7f);
  if (g.currentBoss && g.currentBoss->sprite) add(g.currentBoss->sprite.get(), shipHalf);

  const float rate = perSecond();
  size_t next = 0;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const size_t before = find(lastNodes_, nodes_[i], next);
    if (before == lastNodes_.size()) continue;
    next = before + 1;
    if (lastAlive_[before].get() == nodes_[i])
      threats_[i].velocity = (threats_[i].at - lastThreats_[before].at) * rate;
  }
}

void Bot::steer(const zen::GameScene& g, const zen::player& ship, Driver& d, std::vector<Command>& out) {
  const eng::Vec2 at = ship.sprite->getPosition();
  const float W = g.visibleSize.width, H = g.visibleSize.height;
  const float scale = W / 640.f;
  const eng::Rect box = ship.sprite->getBoundingBox();
  const float minX = box.size.width * 0.5f, maxX = W - box.size.width * 0.5f;
  const float minY = H - g.playAreaSize.height + box.size.height * 0.5f, maxY = H - box.size.height * 0.5f;
  const double k = std::max(0.1, static_cast<double>(ship.steeringFactor));
  const float speed = static_cast<float>(kPointsPerG * kEventsPerSecond * k * kMaxTilt);

  // Where to be: on the power-up it can reach first (the HP one first when hurt), else low in the middle,
  // where everything coming down is seen longest.
  eng::Vec2 goal(W * 0.5f, minY + H * 0.06f);
  float bestTime = 1e30f;
  for (const auto& a : g.addons) {
    if (!zen::isLive(a) || !a->sprite) continue;
    const eng::Vec2 p = a->sprite->getPosition();
    float reachTime = p.distance(at) / speed;
    if (a->type == "HP") reachTime -= ship.hp < 60 ? 1.5f : 0.f;
    // A power-up still high up comes down to the ship; one far above is not worth the climb.
    if (p.y > at.y + H * 0.35f) reachTime += 0.5f;
    if (reachTime < bestTime) {
      bestTime = reachTime;
      goal = {p.x, std::clamp(p.y, minY, at.y + H * 0.2f)};
    }
  }

  // Close threats only: what could reach the ship within the horizon.
  NearThreats near;
  for (const Threat& t : threats_) {
    const float range = t.reach + kMargin * scale + (t.velocity.length() + speed) * kHorizon;
    if (t.at.distance(at) < range && !near.full()) near.add(t, kMargin * scale);
  }

  eng::Vec2 best(0, 0);
  if (near.count == 0) {
    const eng::Vec2 gap = goal - at;
    const float len = gap.length();
    const float want = std::min(speed, len * 4.f);
    if (len > 1) best = gap * (want / len);
  } else {
    // Still, then eight directions at full and half speed, then straight at the goal.
    constexpr float kDiagonal = 0.70710678f;
    constexpr std::array<eng::Vec2, 8> kDirections = {eng::Vec2(1, 0),  eng::Vec2(kDiagonal, kDiagonal),
                                                      eng::Vec2(0, 1),  eng::Vec2(-kDiagonal, kDiagonal),
                                                      eng::Vec2(-1, 0), eng::Vec2(-kDiagonal, -kDiagonal),
                                                      eng::Vec2(0, -1), eng::Vec2(kDiagonal, -kDiagonal)};
    std::array<eng::Vec2, kMoves> moves;
    moves[0] = {0, 0};
    for (int i = 0; i < 8; ++i) {
      moves[1 + i] = kDirections[i] * speed;
      moves[9 + i] = kDirections[i] * (speed * 0.5f);
    }
    const eng::Vec2 gap = goal - at;
    moves[17] =
        gap.length() > 1 ? gap * (std::min(speed, gap.length() * 4.f) / gap.length()) : eng::Vec2(0, 0);

    // The lanes past the last move only pad the rows: they repeat it.
    Lanes vx, vy;
    for (int m = 0; m < kLanes; ++m) {
      vx[m] = moves[std::min(m, kMoves - 1)].x;
      vy[m] = moves[std::min(m, kMoves - 1)].y;
    }
    const float dt = kHorizon / kSteps;
    Paths paths;
    trace(vx, vy, at, dt, {minX, maxX, minY, maxY}, paths);
    const LaneRows &px = paths.px, &py = paths.py;

    const Lanes danger = dangerOf(px, py, paths.x0, paths.x1, paths.y0, paths.y1, near, dt);

    float bestCost = 1e30f;
    for (int m = 0; m < kMoves; ++m) {
      const eng::Vec2 end(px[kSteps - 1][m], py[kSteps - 1][m]);
      const float c = danger[m] * 1000.f + end.distance(goal) / W;
      if (c < bestCost) {
        bestCost = c;
        best = moves[m];
      }
    }
  }

  // Velocity to tilt: points per event over 25.75 k per g, the vertical with its 15 points of climb.
  const double perEvent = 1.0 / kEventsPerSecond;
  double tiltX = std::clamp(best.x * perEvent / (kPointsPerG * k), -kMaxTilt, kMaxTilt);
  double tiltY = std::clamp((best.y * perEvent / k - 15) / kPointsPerG, sdlb::kRestTiltY - kMaxTilt,
                            sdlb::kRestTiltY + kMaxTilt);
  // Coarse steps keep the recording short: a new line only when the reading really changes.
  tiltX = std::round(tiltX * 20) / 20;
  tiltY = std::round(tiltY * 20) / 20;
  if (tiltX != lastTiltX_ || tiltY != lastTiltY_) {
    out.push_back(makeCommand(d, CommandKind::Tilt, {{tiltX, tiltY}}));
    lastTiltX_ = tiltX;
    lastTiltY_ = tiltY;
  }
}

// Rockets for a boss, a bomb for a crowd, the minigun for a wave or a boss without rockets, else the
// normal gun. True when a button tap went out this frame.
bool Bot::chooseWeapon(const zen::GameScene& g, Driver& d, std::vector<Command>& out) {
  if (++framesSinceChoice_ < kFramesBetweenChoices) return false;
  framesSinceChoice_ = 0;
  int ships = 0;
  for (const auto& e : g.enemies)
    if (zen::isLive(e) && !offLimits_.contains(e->sprite->getPosition())) ++ships;
  const bool boss = g.currentBoss && g.currentBoss->sprite;
  std::string_view want = "NORMAL_GUN";
  if (boss && g.rocketAmmo > 0)
    want = "ROCKET";
  else if (!boss && ships >= kShipsForBomb + 1 && g.bombAmmo > 0 && g.bombsInFlight < 6)
    want = "BOMB";
  else if ((boss || ships >= 2) && g.minigunAmmo >= 2)
    want = "MINIGUN";
  if (selected(g, want)) return false;
  for (const auto& chart : g.weaponCharts)
    if (chart && chart->sprite && chart->weaponName == want) {
      const eng::Vec2 p = worldPosition(chart->sprite.get());
      out.push_back(makeCommand(d, CommandKind::Tap, {{p.x, p.y}}));
      return true;
    }
  return false;
}

void Bot::fire(const zen::GameScene& g, const zen::player& ship, Driver& d, std::vector<Command>& out) {
  const eng::Vec2 at = ship.sprite->getPosition();
  const float H = g.visibleSize.height;
  const float shotSpeed = std::max(300.f, g.session ? g.session->MAX_SPEED_BULLET : 1100.f);

  // The boss first, else the ship that will come closest soonest; aimed where it will be when the shot
  // arrives.
  std::optional<eng::Vec2> target;
  if (g.currentBoss && g.currentBoss->sprite) {
    const eng::Node* b = g.currentBoss->sprite.get();
    const eng::Vec2 p = b->getPosition();
    target = p + velocityOf(b) * (p.distance(at) / shotSpeed);
  } else {
    float best = 1e30f;
    auto consider = [&](const eng::Node* n) {
      const eng::Vec2 p = n->getPosition();
      if (offLimits_.contains(p) || p.y > H) return;
      const float dist = p.distance(at);
      if (dist < best) {
        best = dist;
        target = p + velocityOf(n) * (dist / shotSpeed);
      }
    };
    for (const auto& e : g.enemies)
      if (zen::isLive(e)) consider(e->sprite.get());
    for (const auto& e : g.laserEnemies)
      if (zen::isLive(e)) consider(e->sprite.get());
  }
  if (g.bombSelected) {
    // The blast where the most ships will be when the bomb lands.
    landings_.clear();
    for (const auto& e : g.enemies)
      if (zen::isLive(e))
        landings_.push_back(e->sprite->getPosition() + velocityOf(e->sprite.get()) * kBombFall);
    int most = 0;
    for (const eng::Vec2& c : landings_) {
      int n = 0;
      for (const eng::Vec2& o : landings_)
        if (o.distance(c) < kBombBlast * 0.8f) ++n;
      if (n > most) {
        most = n;
        target = c;
      }
    }
  }
  if (!target) return;
  // A shot at the bar or the buttons would pause or switch weapons instead.
  eng::Vec2 aim = *target;
  if (offLimits_.contains(aim)) {
    const eng::Vec2 dir = aim - at;
    aim = at + dir * 0.5f;
    if (offLimits_.contains(aim)) return;
  }

  int interval = g.bulletBar >= kChargeToFireFreely ? kFramesBetweenShots : kFramesBetweenShotsLowCharge;
  if (g.rocketSelected) interval = kFramesBetweenRockets;
  if (g.bombSelected) interval = kFramesBetweenBombs;
  if (g.minigunSelected) interval = kFramesBetweenMinigunMoves;
  if (++framesSinceShot_ < interval) return;
  // Every weapon but the rocket waits for the normal gun to cool down; the normal gun keeps a reserve so
  // that it never overheats.
  if (!g.rocketSelected && !ship.gunReady) return;
  if (g.normalGunSelected && g.bulletBar <= kChargeToKeep) return;
  framesSinceShot_ = 0;
  // The minigun fires while a finger moves; a finger that does not move fires nothing, so the aim shakes.
  if (g.minigunSelected) {
    const float jitter = (d.frameCount() % 2) ? 1.f : -1.f;
    out.push_back(makeCommand(d, CommandKind::Drag, {{aim.x + jitter, aim.y}}));
  } else {
    out.push_back(makeCommand(d, CommandKind::Tap, {{aim.x, aim.y}}));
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

  observe(*g);
  offLimits_ = OffLimits(*g);
  const zen::player* ship = g->playerShip && g->playerShip->sprite ? g->playerShip.get() : nullptr;
  if (!ship) return out;
  steer(*g, *ship, d, out);
  if (chooseWeapon(*g, d, out)) return out;
  fire(*g, *ship, d, out);
  return out;
}

}  // namespace desk
