#include "dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "json.h"

namespace desk {
namespace {

using ::testing::ElementsAreArray;

// Every key of a JSON text in document order (a string followed by a colon is a key).
std::vector<std::string> keysOf(const std::string& json) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < json.size(); ++i) {
    if (json[i] != '"') continue;
    std::string s;
    for (++i; json[i] != '"'; ++i) {
      if (json[i] == '\\') s += json[i++];
      s += json[i];
    }
    if (i + 1 < json.size() && json[i + 1] == ':') keys.push_back(s);
  }
  return keys;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST(Dump, MenuDumpHasTheTopLevelKeysInOrder) {
  DumpState s;
  s.seed = 42;
  const std::string line = formatDump(s);
  EXPECT_THAT(
      keysOf(line),
      ElementsAreArray(words("t frame seed scene aboutShown game store highscore isFirstTime enemiesKilled "
                             "bossesKilled events")));
  EXPECT_EQ(line,
            R"({"t":0,"frame":0,"seed":42,"scene":"menu","aboutShown":false,"game":null,)"
            R"("store":{"highscore":0,"isFirstTime":0,"enemiesKilled":0,"bossesKilled":0},"events":[]})");
}

TEST(Dump, GameDumpHasEveryKeyInOrder) {
  DumpState s;
  s.scene = "game";
  s.seed = std::numeric_limits<uint64_t>::max();
  GameDump g;
  g.player = PlayerDump{};
  g.boss = BossDump{};
  g.enemies.resize(1);
  g.addons.resize(1);
  g.weaponCharts.resize(1);
  g.results = ResultsDump{};
  s.game = g;
  EventLog log;
  log.setTime(1.5);
  log.bar("HI");
  s.events = log.take();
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
  EXPECT_THAT(keysOf(line), ElementsAreArray(words("t frame seed scene aboutShown game " + game +
                                                   "store highscore isFirstTime enemiesKilled bossesKilled "
                                                   "events t type text")));
  EXPECT_NE(line.find(R"("seed":18446744073709551615,)"), std::string::npos);
  EXPECT_NE(line.find(R"("spawnInterval":1.29999995,)"), std::string::npos);
  EXPECT_NE(line.find(R"("labels":{"score":null,"level":null,"levelTime":null})"), std::string::npos);
  EXPECT_NE(line.find(R"("events":[{"t":1.5,"type":"bar","text":"HI"}]})"), std::string::npos);
}

TEST(Json, NumbersAndStringsStayValid) {
  JsonWriter w;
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
  log.setTime(0.25);
  log.sound("laser.mp3", 1, 0, 1);
  log.music("menu.mp3", true);
  log.musicStop();
  log.setTime(2);
  log.service({zen::ServiceCall::SubmitScore, zen::ServiceRole::Highscore, "id-1", 1234567890123});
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
  EXPECT_TRUE(log.take().empty());
  log.setEnabled(false);
  log.message("dropped");
  EXPECT_TRUE(log.take().empty());
}

}  // namespace
}  // namespace desk
