// The golden game: a recorded whole game (the bot's input from the menu to the results screen) replayed
// headless must print the dumps recorded with it, field by field. A change that alters play on purpose
// records it again (tools/golden: `cmake --build build --target golden`) and says why in its commit.
// Also: the bot's whole games, run twice with the same seed, give the same dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The program's standard output for these arguments, and its exit status.
std::string run(std::vector<std::string> args, int* status) {
  char templ[] = "/tmp/zentrova-golden-XXXXXX";
  if (!mkdtemp(templ)) return {};
  const fs::path dir = templ;
  testrun::RunResult r = testrun::runProgram(ZENTROVA_BIN, dir, std::move(args));
  *status = r.status;
  fs::remove_all(dir);
  return std::move(r.out);
}

std::vector<json> parseLines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

// The path of the first field where got differs from want, with both values; none when they are equal.
std::optional<std::string> firstDifference(const json& want, const json& got, const std::string& path) {
  auto show = [&] { return path + ": want " + want.dump() + ", got " + got.dump(); };
  if (want.type() != got.type()) return show();
  if (want.is_object()) {
    for (auto it = want.begin(); it != want.end(); ++it) {
      if (!got.contains(it.key())) return path + "." + it.key() + ": missing";
      if (auto d = firstDifference(*it, got[it.key()], path + "." + it.key())) return d;
    }
    for (auto it = got.begin(); it != got.end(); ++it)
      if (!want.contains(it.key()))
        return path + "." + it.key() + ": not in the golden dump, got " + it->dump();
    return std::nullopt;
  }
  if (want.is_array()) {
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
      if (auto d = firstDifference(want[i], got[i], path + "[" + std::to_string(i) + "]")) return d;
    if (want.size() != got.size())
      return path + ": want " + std::to_string(want.size()) + " elements, got " + std::to_string(got.size());
    return std::nullopt;
  }
  if (want != got) return show();
  return std::nullopt;
}

TEST(Golden, TheRecordedGameReplaysToItsDumps) {
  const fs::path dir = ZEN_GOLDEN_DIR;
  std::ifstream script(dir / "game.script");
  std::string header;
  ASSERT_TRUE(std::getline(script, header)) << "no tests/golden/game.script";
  std::smatch m;
  ASSERT_TRUE(std::regex_search(header, m, std::regex("seed (\\d+) size (\\d+x\\d+)"))) << header;
  int status = -1;
  const std::string out = run({"--headless", "--seed", m[1], "--size", m[2], "--dump-every", "5", "--until",
                               "1200", "--script", (dir / "game.script").string()},
                              &status);
  ASSERT_EQ(status, 0);
  std::ifstream wantFile(dir / "game.dumps");
  std::stringstream wantText;
  wantText << wantFile.rdbuf();
  const std::vector<json> want = parseLines(wantText.str()), got = parseLines(out);
  ASSERT_FALSE(want.empty());
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    const auto d =
        firstDifference(want[i], got[i], "dump " + std::to_string(i) + " (t " + want[i]["t"].dump() + ")");
    ASSERT_FALSE(d) << "first difference: " << *d
                    << "\nIf play changed on purpose, record again: cmake --build build --target golden";
  }
  ASSERT_EQ(got.size(), want.size()) << "dumps printed";
  // The recording ends on the results screen of its one game.
  const json& last = want.back();
  ASSERT_TRUE(last["game"].is_object());
  EXPECT_TRUE(last["game"]["results"].is_object());
  EXPECT_GE(last["game"]["level"].get<int>(), 2) << "the game got past its first boss";
}

// The bot's whole games (several game overs and replays each), run twice: the same dumps to the byte.
TEST(Golden, TheSameSeedPlaysTheSameGames) {
  for (const char* seed : {"1", "20", "34"}) {
    SCOPED_TRACE(seed);
    const std::vector<std::string> args = {"--headless", "--bot", "--seed",       seed,
                                           "--until",    "240",   "--dump-every", "1"};
    int s1 = -1, s2 = -1;
    const std::string a = run(args, &s1), b = run(args, &s2);
    ASSERT_EQ(s1, 0);
    ASSERT_EQ(s2, 0);
    const std::vector<json> da = parseLines(a), db = parseLines(b);
    ASSERT_EQ(da.size(), 241u);
    for (size_t i = 0; i < da.size() && i < db.size(); ++i) {
      const auto d = firstDifference(da[i], db[i], "dump " + std::to_string(i));
      ASSERT_FALSE(d) << "first difference: " << *d;
    }
  }
}

}  // namespace
