/*
 * Checks power-ups from the draw to the effect: which kinds drop at each level and how often, how
 * they fall, and what a pick-up changes on the ship and the scene. The odds are measured over many
 * draws and compared within a statistical margin. The pick-up tests put an item of a given kind on
 * the ship, call checkAddons once and read the resulting state, sounds and messages.
 */
#include <array>
#include <cmath>
#include <map>

#include "combat_fixture.h"
#include "engine/random.h"
#include "player/weapon_chart.h"

namespace zen::test {
namespace {

using PowerUpTest = CombatTest;

// The order matters: column k of each odds row below belongs to entry k here, so a name moved in
// this list would be compared with another kind's chance.
const char* const kKinds[16] = {"SHIP_SPEED_UP_10",
                                "HP",
                                "MINIGUN",
                                "ROCKET",
                                "BOMB",
                                "SHIELD",
                                "ADD_DAMAGE_100_NORMAL",
                                "SHIP_SPEED_UP_20",
                                "ADD_DAMAGE_ROCKET_200",
                                "ADD_DAMAGE_BOMB_300",
                                "ADD_SPEED_WEAPONS_100",
                                "REDUCE_GETTING_DAMAGE_10%",
                                "ADD_DAMAGE_200_NORMAL",
                                "ADD_SPEED_WEAPONS_200",
                                "ADD_DAMAGE_ROCKET_400",
                                "ADD_DAMAGE_BOMB_600"};

// The rows give the chances for a level or a pair of levels, and 30 stands for the levels beyond
// 11, which keep the last row. Columns left out of a row are zero. Some rows are rounded to three
// decimals, an error far below the margin.
TEST(PowerUpOdds, EachLevelDropsItsKindsWithTheirChances) {
  // Percent per kind index; the rest of the sixteen never drop.
  using Row = std::array<double, 16>;
  const Row one = {100}, two = {33.333, 33.333, 33.333}, three = {20, 20, 20, 20, 20};
  const Row five = {14, 14, 14, 14, 14, 5, 5, 5, 5, 5, 5};
  const double a = 12.667, b = 3.667;
  const Row seven = {a, a, a, a, a, b, b, b, b, b, b, b, b, b, b};
  const double c = 6.667, e = 3.333;
  const Row nine = {c, 40, c, c, c, e, e, e, e, e, e, e, e, e, e};
  const double f = 6.25, h = 3.125;
  const Row eleven = {f, 40.625, f, f, f, h, h, h, h, h, h, h, h, h, h, h};
  const std::pair<int, Row> levels[] = {{1, one},  {2, two},   {3, three},   {4, three},
                                        {5, five}, {6, five},  {7, seven},   {8, seven},
                                        {9, nine}, {10, nine}, {11, eleven}, {30, eleven}};
  constexpr int kDraws = 40000;
  // The fixed seed makes each run draw the same sequence, so the result does not vary from run to
  // run.
  eng::Random random(20261224);
  for (const auto& [level, expected] : levels) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    std::map<std::string, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[addon::drawKind(level, random)];
    for (int k = 0; k < 16; ++k) {
      const double p = expected[k] / 100.0;
      const double got = seen[kKinds[k]] / static_cast<double>(kDraws);
      // Four standard deviations of a binomial count, and never a kind that cannot drop.
      const double tolerance = 4 * std::sqrt(p * (1 - p) / kDraws);
      if (p == 0)
        EXPECT_EQ(seen[kKinds[k]], 0) << kKinds[k];
      else
        EXPECT_NEAR(got, p, tolerance) << kKinds[k];
    }
  }
}

// The chance counts from zero: 15 means 16 in a hundred, 99 means certain and -1 means never.
TEST_F(PowerUpTest, TheTimerDropsOneWithTheChanceOfAddonChancePlusOneInAHundred) {
  struct Case {
    int32_t chance;
    double share;
  } cases[] = {{-1, 0.0}, {15, 0.16}, {99, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    start();
    g->unscheduleAllCallbacks();
    g->addonChance = c.chance;
    constexpr int kTicks = 3000;
    for (int i = 0; i < kTicks; ++i) g->makeAddons(1.f);
    // The margin is worked out for 0.16, about 0.027 or 80 drops in 3000, and is simply reused for
    // the two certain rows.
    EXPECT_NEAR(g->addons.size() / static_cast<double>(kTicks), c.share, 4 * std::sqrt(0.16 * 0.84 / kTicks));
  }
}

// The drop column is a whole number that keeps the item inside the screen: on a width of 720 the
// item is 144 wide, so x runs from 72 up to but not including 648. The fall takes 72 frames and
// the fade 24 more.
TEST_F(PowerUpTest, AFallEndsOnTheWeaponButtonsThenFades) {
  start({720, 1280});
  // With the scene's timers off, no other power-up joins the list and the last entry stays the one
  // made here.
  g->unscheduleAllCallbacks();
  const float W = g->visibleSize.width, H = g->visibleSize.height;
  for (int i = 0; i < 20; ++i) {
    auto a = std::make_unique<addon>(g, 1, "");
    EXPECT_NEAR(a->sprite->getBoundingBox().size.width, W / 5, 1e-3);
    a->moveAddon(g->playAreaSize);
    const eng::Rect start = a->sprite->getBoundingBox();
    const float x = a->sprite->getPositionX();
    EXPECT_EQ(x, std::floor(x));
    EXPECT_GE(x, std::floor(start.size.width / 2));
    EXPECT_LT(x, std::floor(W - start.size.width / 2));
    EXPECT_FLOAT_EQ(start.getMidY(), H + a->sprite->getContentSize().height * 0.5f);
    g->addons.push_back(std::move(a));
  }
  addon& last = *g->addons.back();
  steps(72);
  // The play area is shorter than the screen by the strip of weapon buttons, so this difference is
  // the top edge of that strip.
  EXPECT_NEAR(last.sprite->getBoundingBox().getMinY(), H - g->playAreaSize.height, 1e-3);
  EXPECT_EQ(last.sprite->getOpacity(), 255);
  steps(24);
  EXPECT_EQ(last.sprite->getOpacity(), 0);
}

// Each row sets a starting state, picks up one item and checks the value, the sound and the
// message. Ammunition is capped after adding: at level 3 a minigun item is worth 240, so 1150
// becomes 1200 and not 1390. The weapon button must show the same number.
TEST_F(PowerUpTest, PickUpsAndTheirCaps) {
  struct Case {
    const char* name;
    const char* kind;
    int16_t level;
    void (*before)(GameScene&);
    void (*check)(GameScene&);
    const char* message;  // "" for none
  } cases[] = {
      {"minigun to its cap", "MINIGUN", 3, [](GameScene& g) { g.minigunAmmo = 1150; },
       [](GameScene& g) {
         EXPECT_EQ(g.minigunAmmo, 1200);
         EXPECT_EQ(g.weaponCharts[1]->ammo, 1200);
       },
       ""},
      {"minigun by 80 a level", "MINIGUN", 2, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.minigunAmmo, 160); }, ""},
      {"rockets to their cap", "ROCKET", 5, [](GameScene& g) { g.rocketAmmo = 149; },
       [](GameScene& g) {
         EXPECT_EQ(g.rocketAmmo, 150);
         EXPECT_EQ(g.weaponCharts[3]->ammo, 150);
       },
       ""},
      {"bombs to their cap", "BOMB", 4, [](GameScene& g) { g.bombAmmo = 59; },
       [](GameScene& g) {
         EXPECT_EQ(g.bombAmmo, 60);
         EXPECT_EQ(g.weaponCharts[2]->ammo, 60);
       },
       ""},
      {"weapon speed to 2600", "ADD_SPEED_WEAPONS_200", 1,
       [](GameScene& g) { g.session->MAX_SPEED_BULLET = 2400; },
       [](GameScene& g) { EXPECT_EQ(g.session->MAX_SPEED_BULLET, 2600.f); }, "SPEED OF WEAPONS + 200"},
      {"weapon speed at its cap still tells", "ADD_SPEED_WEAPONS_100", 1,
       [](GameScene& g) { g.session->MAX_SPEED_BULLET = 2600; },
       [](GameScene& g) { EXPECT_EQ(g.session->MAX_SPEED_BULLET, 2600.f); }, "SPEED OF WEAPONS + 100"},
      {"reduction to 60", "REDUCE_GETTING_DAMAGE_10%", 1,
       [](GameScene& g) { g.playerShip->damageReduction = 50; },
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageReduction, 60.f); },
       "REDUCE INCOMING DAMAGE BY 10 %"},
      {"reduction stops at 60", "REDUCE_GETTING_DAMAGE_10%", 1,
       [](GameScene& g) { g.playerShip->damageReduction = 60; },
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageReduction, 60.f); }, ""},
      {"steering by 0.2, up to 2.7", "SHIP_SPEED_UP_20", 1,
       [](GameScene& g) { g.playerShip->steeringFactor = 2.49f; },
       [](GameScene& g) { EXPECT_NEAR(g.playerShip->steeringFactor, 2.69f, 1e-5); }, "SHIP SPEED + 10 %"},
      {"steering stops from 2.5", "SHIP_SPEED_UP_10", 1,
       [](GameScene& g) { g.playerShip->steeringFactor = 2.5f; },
       [](GameScene& g) { EXPECT_EQ(g.playerShip->steeringFactor, 2.5f); }, "SHIP SPEED + 10 %"},
      {"normal damage +100 adds 60", "ADD_DAMAGE_100_NORMAL", 1, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageNormal, 160); }, "NORMAL GUN DAMAGE + 100"},
      {"normal damage +200 adds 150", "ADD_DAMAGE_200_NORMAL", 1, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageNormal, 250); }, "NORMAL GUN DAMAGE + 200"},
      {"rocket damage +200", "ADD_DAMAGE_ROCKET_200", 1, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageRocket, 750); }, "ROCKETS DAMAGE + 200"},
      {"rocket damage +500", "ADD_DAMAGE_ROCKET_400", 1, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageRocket, 1050); }, "ROCKETS DAMAGE + 500"},
      {"bomb damage +300", "ADD_DAMAGE_BOMB_300", 1, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageBomb, 1000); }, "BOMBS DAMAGE + 300"},
      {"bomb damage +600", "ADD_DAMAGE_BOMB_600", 1, [](GameScene&) {},
       [](GameScene& g) { EXPECT_EQ(g.playerShip->damageBomb, 1300); }, "BOMBS DAMAGE + 600"},
      {"repair", "HP", 1, [](GameScene& g) { g.playerShip->hp = 30; },
       [](GameScene& g) { EXPECT_EQ(g.playerShip->hp, 100.f); }, "HP GOT !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    g->level = c.level;
    c.before(*g);
    addon& a = addAddon(c.kind, shipAt());
    g->checkAddons();
    c.check(*g);
    EXPECT_TRUE(a.finished);
    // Repair has a sound of its own, and the other kinds share one.
    EXPECT_EQ(sounds(std::string(c.kind) == "HP" ? "hp_get.wav" : "got_addon.mp3"), 1u);
    std::vector<std::string> expected;
    if (*c.message) expected.push_back(std::string("message:") + c.message);
    EXPECT_EQ(events_.log, expected);
  }
}

// At level 15 a shield lasts 10 s. The second item is still consumed and heard, but it changes
// neither the time nor the message count.
TEST_F(PowerUpTest, AShieldRunsItsTimeAndASecondOneIsUsedUpWithoutEffect) {
  start();
  g->level = 15;
  addAddon("SHIELD", shipAt());
  g->checkAddons();
  ASSERT_TRUE(ship().shieldActive);
  EXPECT_FLOAT_EQ(ship().shieldTimeLeft, 10.f);
  EXPECT_TRUE(g->isScheduled("updateShieldTime"));
  EXPECT_EQ(count("message:YOU HAVE SHIELD NOW !"), 1u);

  steps(30);
  // No frame is stepped between this reading and the comparison, so the two values must be exactly
  // equal.
  const float left = ship().shieldTimeLeft;
  addon& second = addAddon("SHIELD", shipAt());
  g->checkAddons();
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(sounds("got_addon.mp3"), 2u);
  EXPECT_EQ(ship().shieldTimeLeft, left) << "neither extended nor restarted";
  EXPECT_EQ(count("message:YOU HAVE SHIELD NOW !"), 1u);

  // Half a second has already passed, so another 10 s is more than the time left. The shield's
  // timer must be unscheduled along with the shield.
  steps(60 * 10);
  EXPECT_FALSE(ship().shieldActive);
  EXPECT_FALSE(g->isScheduled("updateShieldTime"));
}

// One check collects all the items that touch the ship, unlike the meteor check, which stops at
// one. The bomb is 40 points to the side and still overlaps, while the rocket is far above and
// stays.
TEST_F(PowerUpTest, SeveralPickUpsInOneFrameAndNoneWithoutContact) {
  start();
  addon& hp = addAddon("HP", shipAt());
  addon& bomb = addAddon("BOMB", shipAt() + eng::Vec2(40.f, 0.f));
  addon& away = addAddon("ROCKET", {shipAt().x, 1000.f});
  g->checkAddons();
  EXPECT_TRUE(hp.finished);
  EXPECT_TRUE(bomb.finished);
  EXPECT_FALSE(away.finished);
  EXPECT_EQ(g->bombAmmo, 1);
  EXPECT_EQ(g->rocketAmmo, 0);
}

}  // namespace
}  // namespace zen::test
