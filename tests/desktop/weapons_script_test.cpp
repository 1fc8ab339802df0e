// Fires every weapon through the program's own script and reads the state after each shot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The program's standard output for these arguments, one dump a line.
std::vector<json> runDumps(std::vector<std::string> args, int* status) {
  char templ[] = "/tmp/zentrova-weapons-XXXXXX";
  if (!mkdtemp(templ)) return {};
  const fs::path dir = templ;
  const testrun::RunResult r = testrun::runProgram(ZENTROVA_BIN, dir, std::move(args));
  *status = r.status;
  std::vector<json> dumps;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) dumps.push_back(json::parse(line));
  fs::remove_all(dir);
  return dumps;
}

std::vector<std::string> sounds(const json& dump) {
  std::vector<std::string> files;
  for (const json& e : dump["events"])
    if (e["type"] == "sound") files.push_back(e["file"]);
  return files;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(WeaponsScript, EveryWeaponFiresAndTheDumpFollowsEachShot) {
  int status = -1;
  const auto dumps = runDumps({"--headless", "--seed", "7", "--until", "6.1", "--script",
                               std::string(ZEN_TEST_SCRIPTS) + "/fire_every_weapon.script"},
                              &status);
  ASSERT_EQ(status, 0);
  struct Expect {
    const char* selected;
    int minigun, rockets, bombs, charge, bombsInFlight;
    const char* sound;  // played since the previous dump; null: none of the weapon sounds
  } expected[] = {
      {"normalGunSelected", 0, 0, 0, 97, 0, "laser.mp3"},
      {"normalGunSelected", 0, 0, 0, 94, 0, "laser.mp3"},
      {"rocketSelected", 0, 4, 0, 100, 0, "rocket_start.mp3"},
      {"minigunSelected", 98, 4, 0, 100, 0, nullptr},
      {"minigunSelected", 96, 4, 0, 100, 0, nullptr},
      {"minigunSelected", 96, 4, 0, 100, 0, nullptr},  // the move over a button fired nothing
      {"bombSelected", 96, 4, 2, 100, 1, "bomb_drop.mp3"},
      {"bombSelected", 96, 4, 2, 100, 0, nullptr},  // the bomb has gone off
      {"normalGunSelected", 96, 4, 2, 97, 0, "laser.mp3"},
  };
  ASSERT_EQ(dumps.size(), std::size(expected));
  for (size_t i = 0; i < dumps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "dump at " << dumps[i]["t"]);
    const json& g = dumps[i]["game"];
    const Expect& e = expected[i];
    ASSERT_TRUE(g.is_object());
    EXPECT_TRUE(g["gameRunning"].get<bool>());
    for (const char* flag : {"normalGunSelected", "minigunSelected", "rocketSelected", "bombSelected"})
      EXPECT_EQ(g[flag].get<bool>(), std::string(flag) == e.selected) << flag;
    EXPECT_EQ(g["minigunAmmo"], e.minigun);
    EXPECT_EQ(g["rocketAmmo"], e.rockets);
    EXPECT_EQ(g["bombAmmo"], e.bombs);
    EXPECT_EQ(g["bulletBar"], e.charge);
    EXPECT_EQ(g["bombsInFlight"], e.bombsInFlight);
    const auto played = sounds(dumps[i]);
    for (const char* s : {"laser.mp3", "rocket_start.mp3", "bomb_drop.mp3"})
      EXPECT_EQ(has(played, s), e.sound && std::string(e.sound) == s) << s;
    ASSERT_TRUE(g["player"].is_object());
    EXPECT_TRUE(g["player"]["gunReady"].get<bool>());
  }
  // A shot is on the scene right after it is fired.
  for (size_t i : {0u, 2u, 3u, 4u, 6u, 8u}) EXPECT_GE(dumps[i]["game"]["counts"]["playerBullets"], 1) << i;
  EXPECT_EQ(dumps[7]["game"]["counts"]["playerBullets"], 0) << "the bomb's sprite went with its blast";
  // The bomb fell 282 points above the ship, inside its range of 350: the ship takes 7 of its own. A
  // falling meteor may scratch it too, 0.4 for each frame of contact.
  const double beyond =
      dumps[6]["game"]["player"]["hp"].get<double>() - 7 - dumps[7]["game"]["player"]["hp"].get<double>();
  EXPECT_GE(beyond, -1e-3);
  EXPECT_NEAR(beyond / 0.4, std::round(beyond / 0.4), 1e-2);
}

}  // namespace
