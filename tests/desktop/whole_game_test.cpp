// A whole game played by the built-in bot through the program: the menu, a game over, the replay tap, a
// second game over, and the store keeping the higher score.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(WholeGame, TheBotPlaysTwoGamesAndTheStoreKeepsTheHigherScore) {
  char templ[] = "/tmp/zentrova-whole-game-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path dir = templ, out = dir / "stdout", store = dir / "store", script = dir / "script";
  // The bot outlives any test's patience, so the script takes its hit points twice: at 100 s, and some 30 s
  // into the replayed game, which thus scores less than the first.
  std::ofstream(script) << "100 set hp 0\n135 set hp 0\n";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fe = open("/dev/null", O_WRONLY);
    dup2(fo, 1);
    dup2(fe, 2);
    execl(ZENTROVA_BIN, ZENTROVA_BIN, "--headless", "--bot", "--seed", "23", "--until", "150", "--dump-every",
          "0.5", "--store", store.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw));
  ASSERT_EQ(WEXITSTATUS(raw), 0);

  // Each results screen once, as the dumps saw it first.
  struct Screen {
    double t;
    int yourScore, highscore, stored;
  };
  std::vector<Screen> screens;
  bool onResults = false, sawMenu = false;
  int replays = 0, submissions = 0;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    const json d = json::parse(line);
    if (d["scene"] == "menu") sawMenu = true;
    for (const json& e : d["events"])
      if (e["type"] == "service" && e["call"] == "submitScore") ++submissions;
    const json& g = d["game"];
    const bool results = g.is_object() && g["results"].is_object();
    if (results && !onResults)
      screens.push_back({d["t"].get<double>(), g["results"]["yourScore"].get<int>(),
                         g["results"]["highscore"].get<int>(), d["store"]["highscore"].get<int>()});
    if (!results && onResults && g.is_object() && g["gameRunning"].get<bool>()) ++replays;
    onResults = results;
  }
  fs::remove_all(dir);

  EXPECT_TRUE(sawMenu);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_GE(replays, 1);
  int best = 0, newBests = 0;
  for (const Screen& s : screens) {
    SCOPED_TRACE(::testing::Message() << "results at " << s.t);
    if (s.yourScore > best) ++newBests;
    best = std::max(best, s.yourScore);
    EXPECT_GT(s.yourScore, 0);
    EXPECT_EQ(s.highscore, best) << "the screen shows the best score so far, this game's included";
    EXPECT_EQ(s.stored, best);
  }
  EXPECT_NE(screens[0].yourScore, screens[1].yourScore);
  EXPECT_LT(newBests, static_cast<int>(screens.size())) << "a later game scored lower than the best";
  EXPECT_EQ(submissions, newBests) << "only a new best is submitted";
}

}  // namespace
