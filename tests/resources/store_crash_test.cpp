// A process writing its store is killed at random moments; the file must always read back whole.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/store.h"
#include "fakes.h"
#include "resources/store_format.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 16;

std::string keyName(int i) {
  char name[8];
  std::snprintf(name, sizeof name, "k%02d", i);
  return name;
}

// Sets every key to the next generation, key by key, for ever, beginning with finishing the generation
// the last kill cut short. Every fourth generation is flushed and then told to the parent; the others
// reach the disk through the writer thread alone.
[[noreturn]] void writeForEver(const std::string& path, int tellFd) {
  eng::KeyValueStore store(path);
  if (!store.isPersistent()) _exit(3);
  for (int generation = store.getIntegerForKey(keyName(0));; ++generation) {
    for (int i = 0; i < kKeys; ++i) store.setIntegerForKey(keyName(i), generation);
    if (generation % 4 == 0) {
      if (!store.flush()) _exit(4);
      if (::write(tellFd, &generation, sizeof generation) != sizeof generation) _exit(5);
    }
  }
}

struct Seen {
  bool present = false;
  int newest = 0, oldest = 0;
};

// What the next start reads, without setting anything aside. A whole set is one the store held at some
// moment: the first keys already at a generation, the rest still at the one before (an absent key is
// at generation 0).
::testing::AssertionResult readWhole(const std::string& path, Seen* seen) {
  std::ifstream in(path, std::ios::binary);
  *seen = {};
  if (!in) return ::testing::AssertionSuccess();
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, int> values;
  std::string why;
  if (!eng::store_format::parse(text.str(), values, &why))
    return ::testing::AssertionFailure() << "the file does not read back: " << why;
  auto at = [&values](int i) {
    auto it = values.find(keyName(i));
    return it == values.end() ? 0 : it->second;
  };
  int known = 0;
  for (int i = 0; i < kKeys; ++i) known += values.count(keyName(i)) ? 1 : 0;
  if (known != static_cast<int>(values.size())) return ::testing::AssertionFailure() << "a stranger key";
  seen->present = true;
  seen->newest = at(0);
  seen->oldest = at(kKeys - 1);
  for (int i = 1; i < kKeys; ++i) {
    const int before = at(i - 1), v = at(i);
    if (v > before || v < seen->newest - 1)
      return ::testing::AssertionFailure()
             << "a mixed set: " << keyName(i - 1) << "=" << before << ", " << keyName(i) << "=" << v;
  }
  return ::testing::AssertionSuccess();
}

TEST(StoreCrash, KilledWriterLeavesAWholeOldOrNewSet) {
  const char* env = std::getenv("ZEN_STORE_KILLS");
  const int kills = env ? std::atoi(env) : 200;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Up to a few writes long: kills land in start-up, between writes and inside them.
  std::uniform_int_distribution<int> delayMicros(0, 20000);

  fakes::TempDir dir;
  const std::string path = dir.file("store");
  Seen last;
  int midWrite = 0, flushedTotal = 0;
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int tell[2];
    ASSERT_EQ(::pipe(tell), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(tell[0]);
      writeForEver(path, tell[1]);
    }
    ::close(tell[1]);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    int flushed = 0, generation = 0;
    while (::read(tell[0], &generation, sizeof generation) == sizeof generation) {
      flushed = generation;
      ++flushedTotal;
    }
    ::close(tell[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself with status " << status;

    Seen now;
    ASSERT_TRUE(readWhole(path, &now));
    if (flushed > 0) {
      ASSERT_TRUE(now.present);
      EXPECT_GE(now.oldest, flushed) << "a flushed generation was lost";
    }
    EXPECT_GE(now.newest, last.newest) << "the file went back to older values";
    ASSERT_FALSE(fs::exists(path + ".damaged-1")) << "a writer found its store damaged";
    midWrite += fs::exists(path + ".tmp");
    last = now;
  }
  std::cout << kills << " kills: " << midWrite << " inside a write, " << flushedTotal
            << " flushes acknowledged, last generation on disk " << last.newest << "\n";
}

}  // namespace
