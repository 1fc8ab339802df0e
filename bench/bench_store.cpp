// What one store change costs the frame: setting a value while the writer thread puts the store on disk,
// beside the same change followed by waiting for the disk, which is what every change cost before.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

// Compared with the 99th percentile, not the maximum, so a few slow outliers do not put the run
// over budget.
constexpr double kBudgetMicros = 5;

// A store on the real disk (the temporary folder), holding the game's keys.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "zen-bench-store-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so dir_ is set only on success;
    // otherwise it stays empty and the store gets an empty path.
    if (mkdtemp(pattern.data())) dir_ = pattern;
    store_ = std::make_unique<eng::KeyValueStore>(dir_.empty() ? "" : (fs::path(dir_) / "store").string());
    for (const char* key : {"highscore", "isFirstTime", "enemiesKilled", "bossesKilled"})
      store_->setIntegerForKey(key, 1);
    // Puts the setup writes on disk now, so they do not run into the timed changes.
    store_->flush();
  }
  ~BenchStore() {
    // The store goes before its folder, so nothing still writes there during removal; the
    // error_code overload keeps a failed removal from throwing out of the destructor.
    store_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  eng::KeyValueStore& store() { return *store_; }

 private:
  std::string dir_;
  std::unique_ptr<eng::KeyValueStore> store_;
};

struct Figures {
  double median, p99, max;
  size_t over;  // changes past the budget
};

// Times each call by itself, because percentiles need the single samples and not an average. The
// calls receive 1, 2, 3 and so on.
template <typename Change>
Figures timeEach(benchmark::State& state, Change change) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  int value = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    change(++value);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  // A benchmark skipped with an error runs no iterations, and back() on an empty vector would be
  // undefined.
  if (micros.empty()) return {0, 0, 0, 0};
  // Relies on the sort above: with 300 samples the median is index 150 and the 99th percentile
  // index 297. upper_bound finds the first sample strictly past the budget, so one of exactly 5 us
  // is not counted.
  Figures f{
      micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back(),
      static_cast<size_t>(micros.end() - std::upper_bound(micros.begin(), micros.end(), kBudgetMicros))};
  state.counters["median_us"] = f.median;
  state.counters["p99_us"] = f.p99;
  state.counters["max_us"] = f.max;
  return f;
}

void BM_StoreChange(benchmark::State& state) {
  BenchStore b;
  if (!b.store().isPersistent()) state.SkipWithError("no temporary folder for the store");
  const Figures f = timeEach(state, [&b](int v) { b.store().setIntegerForKey("highscore", v); });
  // Waits for the remaining disk work outside the timed loop.
  b.store().flush();
  std::printf(
      "store change on the frame thread, %lld changes: median %.3f us, 99th percentile %.3f us, "
      "max %.1f us, %zu past %.0f us (budget: 99th percentile < %.0f us) %s\n",
      static_cast<long long>(state.iterations()), f.median, f.p99, f.max, f.over, kBudgetMicros,
      kBudgetMicros, f.p99 < kBudgetMicros ? "ok" : "OVER BUDGET");
}
BENCHMARK(BM_StoreChange)->Unit(benchmark::kMicrosecond)->Iterations(200000);

void BM_StoreChangeThenWaitForDisk(benchmark::State& state) {
  BenchStore b;
  if (!b.store().isPersistent()) state.SkipWithError("no temporary folder for the store");
  // The flush sits inside the timed call, so each sample includes the wait for the disk.
  const Figures f = timeEach(state, [&b](int v) {
    b.store().setIntegerForKey("highscore", v);
    b.store().flush();
  });
  std::printf(
      "store change waiting for the disk (every change before the writer thread), %lld changes: median "
      "%.1f us, 99th percentile %.1f us, max %.1f us\n",
      static_cast<long long>(state.iterations()), f.median, f.p99, f.max);
}
BENCHMARK(BM_StoreChangeThenWaitForDisk)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
