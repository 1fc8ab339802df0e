// The bot's report: one whole game (menu to results screen) for each of 20 seeds, headless, from an empty
// store. Prints each game, then the median level, kills and score and how many games killed a boss.
// Goals: the median game reaches level 8 or later, and most games kill at least one boss.
// Usage: bench_play_bot [SEEDS [FIRST_SEED]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "bot_driver.h"
#include "game/game_scene.h"
#include "runner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLevelGoal = 8;
// A game that lasts longer than this is reported as it stands.
constexpr double kGameCap = 3600;

struct Game {
  uint64_t seed;
  int level = 0;
  int64_t score = 0, kills = 0, bosses = 0;
  double seconds = 0;
  bool over = false;
};

Game play(uint64_t seed) {
  Game result{.seed = seed};
  const fs::path dir = fs::temp_directory_path() / ("zentrova-bot-" + std::to_string(seed));
  fs::create_directories(dir);
  {
    desk::Driver driver;
    startBotDriver(driver, seed, dir, "bench_play_bot");
    desk::RunPlan plan;
    plan.until = kGameCap;
    plan.bot = true;
    desk::Session session(driver, std::move(plan));
    double began = -1;
    while (session.beforeFrame()) {
      driver.frame();
      const zen::GameScene* g = driver.gameScene();
      if (!g) continue;
      if (g->gameRunning && began < 0) began = driver.time();
      if (g->gameRunning) {
        result.level = std::max<int>(result.level, g->level);
        result.score = std::max<int64_t>(result.score, g->score);
      }
      if (g->replayButton) {
        result.over = true;
        break;
      }
    }
    const zen::StoreDump store = driver.capture().game.store;
    result.kills = store.enemiesKilled;
    result.bosses = store.bossesKilled;
    result.seconds = driver.time() - std::max(0.0, began);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return result;
}

template <class T>
double median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  const size_t h = v.size() / 2;
  return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

}  // namespace

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 20;
  const uint64_t first = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  std::vector<int> levels;
  std::vector<int64_t> kills, scores;
  int withBoss = 0;
  for (int i = 0; i < seeds; ++i) {
    const Game g = play(first + i);
    std::printf("seed %3llu: level %2d, %4lld kills, %2lld bosses, score %7lld, %6.1f s%s\n",
                static_cast<unsigned long long>(g.seed), g.level, static_cast<long long>(g.kills),
                static_cast<long long>(g.bosses), static_cast<long long>(g.score), g.seconds,
                g.over ? "" : " (still playing at the cap)");
    std::fflush(stdout);
    levels.push_back(g.level);
    kills.push_back(g.kills);
    scores.push_back(g.score);
    withBoss += g.bosses > 0;
  }
  const double level = median(levels);
  std::printf(
      "bot over %d seeds: median level %.1f (goal >= %d) %s; median kills %.1f; median score %.1f; "
      "%d of %d games killed a boss (goal: most) %s\n",
      seeds, level, kLevelGoal, level >= kLevelGoal ? "ok" : "BELOW GOAL", median(kills), median(scores),
      withBoss, seeds, withBoss * 2 > seeds ? "ok" : "BELOW GOAL");
  return 0;
}
