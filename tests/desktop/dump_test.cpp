/*
 * Checks the text form of state dumps and logged events. Most dump tests build a DumpState by
 * hand, pass it to formatDump and either compare the whole line or parse it back with nlohmann's
 * ordered_json, which keeps keys in document order where the plain json type would sort them.
 * EventLog feeds the same path: take() hands over finished JSON objects as strings, and formatDump
 * places them in the events array. JsonWriter is also driven directly, for numbers and bytes that
 * JSON cannot hold as they are.
 */
#include "dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "json.h"

namespace desk {
namespace {

using ::testing::ElementsAreArray;
using Json = nlohmann::ordered_json;

// Every key of a parsed document in document order, depth first.
void collectKeys(const Json& j, std::vector<std::string>& keys) {
  // A key is pushed before its value is entered, so {"a":{"b":1},"c":2} gives a, b, c. Array
  // elements add only the keys inside them, and a plain value adds nothing, which ends the
  // recursion.
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) {
      keys.push_back(k);
      collectKeys(v, keys);
    }
  } else if (j.is_array()) {
    for (const Json& v : j) collectKeys(v, keys);
  }
}

std::vector<std::string> keysOf(const std::string& line) {
  std::vector<std::string> keys;
  // parse throws on text that is not valid JSON, so a malformed line fails the calling test here
  // rather than giving a short key list.
  collectKeys(Json::parse(line), keys);
  return keys;
}

std::vector<std::string> words(const std::string& text) {
  // Extraction with >> skips runs of whitespace, so the trailing spaces that join the pieces of a
  // key list never produce an empty word.
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

zen::StoreDump store() {
  return {.highscore = 0, .isFirstTime = 0, .enemiesKilled = 0, .bossesKilled = 0};
}

// The smallest state: no game and no events. Tests that need more start from this and overwrite
// single fields, so only the seed is a parameter.
DumpState menuDump(uint64_t seed) {
  return {.t = 0,
          .frame = 0,
          .seed = seed,
          .game = {.scene = "menu", .aboutShown = false, .game = std::nullopt, .store = store()},
          .events = {}};
}

// A game with one of everything, each value distinct enough to be told apart.
zen::GameDump fullGame() {
  // Each list holds exactly one element, so keysOf meets the keys of an enemy, an addon and a
  // weapon chart once and the expected key list can be written flat. Designated initializers must
  // follow the declaration order of the struct, so a new field has to be put in at its declared
  // place. The spawn interval is widened from a float on purpose: 1.3f is about 1.2999999523 as a
  // double, which shows how many digits the dump prints.
  return {
      .gameRunning = true,
      .isPaused = false,
      .level = 3,
      .score = 120,
      .timeToNextLevel = 7.5,
      .levelDuration = 12,
      .spawnInterval = static_cast<double>(1.3f),
      .enemyMoveDuration = 2,
      .enemiesPerSpawn = 2.5,
      .addonsPerSpawn = 1,
      .addonChance = 15,
      .enemiesActive = true,
      .laserPairActive = false,
      .aimAtTopCentre = true,
      .superPointsActive = false,
      .pointsInWindow = 4,
      .normalGunSelected = true,
      .minigunSelected = false,
      .rocketSelected = false,
      .bombSelected = false,
      .minigunAmmo = 30,
      .rocketAmmo = 2,
      .bombAmmo = 1,
      .bulletBar = 96,
      .bombsInFlight = 0,
      .currentMusic = "game_music.mp3",
      .MAX_SPEED_BULLET = 1100,
      .player = zen::PlayerDump{.x = 320,
                                .y = 200,
                                .rotation = -12.5,
                                .hp = 87.5,
                                .gunReady = true,
                                .shieldActive = false,
                                .shieldTimeLeft = 0,
                                .steeringFactor = 1,
                                .damageNormal = 100,
                                .damageMinigun = 10,
                                .damageRocket = 550,
                                .damageBomb = 700,
                                .damageReduction = 0.25,
                                .lowHpWarningOn = false},
      .boss = zen::BossDump{.kind = "MIDDLE-SLOW",
                            .level = 3,
                            .hp = 9000,
                            .maxHp = 10000,
                            .alive = true,
                            .x = 300,
                            .y = 900,
                            .rotation = 180,
                            .speed = 1.5,
                            .shotInterval = 40},
      .counts = {.playerBullets = 5,
                 .enemies = 1,
                 .laserEnemies = 0,
                 .bossBullets = 2,
                 .enemyBullets = 3,
                 .addons = 1,
                 .meteors = 6},
      .enemies = {{.x = 10, .y = 1000, .hp = 250, .level = 3, .hasBomb = true, .tag = 10}},
      .addons = {{.type = "SHIELD", .x = 50, .y = 700}},
      .scoreLabel = std::nullopt,
      .levelLabel = "3",
      .levelTimeLabel = std::nullopt,
      .weaponCharts = {{.weaponName = "MINIGUN",
                        .ammo = 30,
                        .label = "30",
                        .isActive = false,
                        .texture = "minigun_button.png"}},
      .results = zen::ResultsDump{.yourScore = 120, .highscore = 400},
      .tutorial = {.active = true, .step = 2, .nextGoal = 3, .bossPartDone = false},
  };
}

// The full string is compared, so spacing, key order and the printing of an absent game as null
// are all pinned. A new key in the dump breaks this test as well as the key list below.
TEST(Dump, MenuDumpIsExactlyTheContractLine) {
  EXPECT_EQ(formatDump(menuDump(42)),
            R"({"t":0,"frame":0,"seed":42,"scene":"menu","aboutShown":false,"game":null,)"
            R"("store":{"highscore":0,"isFirstTime":0,"enemiesKilled":0,"bossesKilled":0},"events":[]})");
}

TEST(Dump, GameDumpHasEveryKeyInOrderAndEveryValue) {
  // The largest 64-bit value, 18446744073709551615, does not fit a double exactly, so it comes
  // back unchanged only if the seed is written as an integer.
  DumpState s = menuDump(std::numeric_limits<uint64_t>::max());
  s.game.scene = "game";
  s.game.game = fullGame();
  s.game.store = {.highscore = 400, .isFirstTime = 1, .enemiesKilled = 31, .bossesKilled = 2};
  EventLog log;
  // An event takes the time that was set before it was logged, so setTime has to come before bar
  // for the 1.5 expected at the end.
  log.setTime(1.5);
  log.bar("HI");
  s.events = log.take();
  // Nested keys follow the key that holds them, which is why some names come up more than once:
  // enemies is first a number inside counts and later the list itself, and level appears in the
  // game, the boss, an enemy and the labels.
  const std::string game =
      "gameRunning isPaused level score timeToNextLevel levelDuration spawnInterval enemyMoveDuration "
      "enemiesPerSpawn addonsPerSpawn addonChance enemiesActive laserPairActive aimAtTopCentre "
      "superPointsActive "
      "pointsInWindow normalGunSelected minigunSelected rocketSelected bombSelected minigunAmmo rocketAmmo "
      "bombAmmo bulletBar bombsInFlight currentMusic MAX_SPEED_BULLET "
      "player x y rotation hp gunReady shieldActive shieldTimeLeft steeringFactor damageNormal damageMinigun "
      "damageRocket damageBomb damageReduction lowHpWarningOn "
      "boss kind level hp maxHp alive x y rotation speed shotInterval "
      "counts playerBullets enemies laserEnemies bossBullets enemyBullets addons meteors "
      "enemies x y hp level hasBomb tag addons type x y labels score level levelTime "
      "weaponCharts weaponName ammo label isActive texture results yourScore highscore "
      "tutorial active step nextGoal bossPartDone ";
  const std::string line = formatDump(s);
  // The game's keys sit between game and store, as the document is walked depth first. The last
  // three keys belong to the single logged event, so they would be missing if events were written
  // as quoted strings instead of objects.
  EXPECT_THAT(keysOf(line), ElementsAreArray(words("t frame seed scene aboutShown game " + game +
                                                   "store highscore isFirstTime enemiesKilled bossesKilled "
                                                   "events t type text")));

  const Json j = Json::parse(line);
  EXPECT_EQ(j["seed"].get<uint64_t>(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(j["scene"], "game");
  const Json& g = j["game"];
  EXPECT_EQ(g["level"], 3);
  EXPECT_EQ(g["timeToNextLevel"], 7.5);
  // A float's value as nine digits print it.
  EXPECT_EQ(g["spawnInterval"].get<double>(), 1.29999995);
  EXPECT_EQ(g["currentMusic"], "game_music.mp3");
  EXPECT_EQ(g["player"]["rotation"], -12.5);
  EXPECT_EQ(g["player"]["damageReduction"], 0.25);
  EXPECT_EQ(g["boss"]["kind"], "MIDDLE-SLOW");
  EXPECT_EQ(g["boss"]["hp"], 9000);
  EXPECT_EQ(g["counts"]["meteors"], 6);
  EXPECT_EQ(g["enemies"][0]["hasBomb"], true);
  EXPECT_EQ(g["enemies"][0]["tag"], 10);
  EXPECT_EQ(g["addons"][0]["type"], "SHIELD");
  // An absent label stays in the object as null. The level label is the text "3", unlike the
  // game's own level, which is the number 3.
  EXPECT_EQ(g["labels"], Json::parse(R"({"score":null,"level":"3","levelTime":null})"));
  EXPECT_EQ(g["weaponCharts"][0]["texture"], "minigun_button.png");
  EXPECT_EQ(g["results"], Json::parse(R"({"yourScore":120,"highscore":400})"));
  EXPECT_EQ(g["tutorial"]["step"], 2);
  EXPECT_EQ(j["store"]["enemiesKilled"], 31);
  EXPECT_EQ(j["events"], Json::parse(R"([{"t":1.5,"type":"bar","text":"HI"}])"));
}

TEST(Dump, AbsentPartsAreNull) {
  DumpState s = menuDump(1);
  // Starting from the full game means only the parts cleared here can be missing. The optional
  // parts keep their keys and become null, while an emptied list becomes [] so that a reader can
  // still loop over it.
  zen::GameDump g = fullGame();
  g.player.reset();
  g.boss.reset();
  g.results.reset();
  g.enemies.clear();
  s.game.scene = "game";
  s.game.game = g;
  const Json j = Json::parse(formatDump(s));
  for (const char* key : {"player", "boss", "results"}) EXPECT_TRUE(j["game"][key].is_null()) << key;
  EXPECT_EQ(j["game"]["enemies"], Json::array());
}

TEST(Json, NumbersAndStringsStayValid) {
  JsonWriter w;
  // NaN and infinity have no JSON form and become null. The other fractions are cut to nine
  // significant digits: -0.1f is about -0.10000000149 and prints as -0.100000001, and 61 / 60.0
  // prints as 1.01666667.
  w.beginArray()
      .number(std::nan(""))
      .number(std::numeric_limits<double>::infinity())
      .number(-0.1f)
      .number(61 / 60.0)
      .number(1e21)
      .integer(-7)
      .string("a\"b\\c\n\x01\x7f")
      .string("\xE2\x88\x9E ok")  // a real multi-byte character
      .string("bad \xC3 \xC0\xAF \xED\xA0\x80 end")
      .endArray();
  EXPECT_EQ(w.str(), R"([null,null,-0.100000001,1.01666667,1e+21,-7,"a\"b\\c\n\u0001\u007f","∞ ok",)"
                     R"("bad \ufffd \ufffd\ufffd \ufffd\ufffd\ufffd end"])");
}

TEST(EventLog, EventsCarryTheirTimeAndFieldsInOrder) {
  EventLog log;
  // The time holds until the next setTime, so the first three events carry 0.25 and the later ones
  // carry 2.
  log.setTime(0.25);
  log.sound("laser.mp3", 1, 0, 1);
  log.music("menu.mp3", true);
  log.musicStop();
  log.setTime(2);
  // The score is larger than 32 bits can hold, so it must stay a 64-bit integer all the way into
  // the text.
  log.service({zen::ServiceCall::SubmitScore, zen::ServiceRole::Highscore, "id-1", 1234567890123});
  // A call without role, id or score still writes all of its keys, with empty strings and 0, so a
  // reader finds the same shape for both service events.
  log.service({zen::ServiceCall::ShowAchievements, zen::ServiceRole::None, {}, 0});
  log.message("HP GOT !");
  log.ad("Game Over");
  log.share("http://x", "d", zen::ShareDialog::Feed);
  log.share("http://x", "d", zen::ShareDialog::Share);
  log.tweet("t", "i.png");
  auto events = log.take();
  const std::vector<std::string> expected = {
      R"({"t":0.25,"type":"sound","file":"laser.mp3","pitch":1,"pan":0,"gain":1})",
      R"({"t":0.25,"type":"music","file":"menu.mp3","loop":true})",
      R"({"t":0.25,"type":"musicStop"})",
      R"({"t":2,"type":"service","call":"submitScore","role":"highscore","id":"id-1","score":1234567890123})",
      R"({"t":2,"type":"service","call":"showAchievements","role":"","id":"","score":0})",
      R"({"t":2,"type":"message","text":"HP GOT !"})",
      R"({"t":2,"type":"ad","location":"Game Over"})",
      R"({"t":2,"type":"share","link":"http://x","description":"d","dialog":"feed"})",
      R"({"t":2,"type":"share","link":"http://x","description":"d","dialog":"share"})",
      R"({"t":2,"type":"tweet","text":"t","image":"i.png"})",
  };
  EXPECT_EQ(events, expected);
  // take() hands the events over and leaves the log empty, so an event appears in one dump only.
  EXPECT_TRUE(log.take().empty());
  // A message logged while the log is switched off does not turn up in the next take().
  log.setEnabled(false);
  log.message("dropped");
  EXPECT_TRUE(log.take().empty());
}

}  // namespace
}  // namespace desk
