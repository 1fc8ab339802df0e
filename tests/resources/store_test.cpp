#include "engine/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "fakes.h"
#include "resources/store_format.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

const std::string kHeader = "# zentrova store 1\n";

TEST(KeyValueStore, AbsentKeyReadsZeroOrTheFallback) {
  fakes::TempDir dir;
  eng::KeyValueStore store(dir.file("store"));
  EXPECT_EQ(store.getIntegerForKey("highscore"), 0);
  EXPECT_EQ(store.getIntegerForKey("highscore", 5), 5);
  EXPECT_FALSE(fs::exists(dir.file("store"))) << "reading alone writes nothing";
}

TEST(KeyValueStore, ValuesSurviveAReopenAndTheFileIsReplacedWhole) {
  fakes::TempDir dir;
  const std::string path = dir.file("deep/er/store");  // folders are made on the first write
  {
    eng::KeyValueStore store(path);
    store.setIntegerForKey("highscore", 120);
    store.setIntegerForKey("enemiesKilled", -3);
    store.setIntegerForKey("highscore", 2147483647);
  }
  EXPECT_EQ(slurp(path), kHeader + "enemiesKilled=-3\nhighscore=2147483647\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  eng::KeyValueStore again(path);
  EXPECT_EQ(again.getIntegerForKey("highscore"), 2147483647);
  EXPECT_EQ(again.getIntegerForKey("enemiesKilled"), -3);
}

TEST(KeyValueStore, CrashBetweenWriteAndRenameKeepsTheOldValue) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  eng::KeyValueStore(path).setIntegerForKey("highscore", 10);
  // What a crash after the temporary file was written, before the rename, leaves behind.
  spit(path + ".tmp", kHeader + "highscore=99\n");
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  EXPECT_EQ(store.getIntegerForKey("highscore"), 10);
  EXPECT_TRUE(log.warnings.empty());
  store.setIntegerForKey("bossesKilled", 1);
  EXPECT_EQ(slurp(path), kHeader + "bossesKilled=1\nhighscore=10\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(KeyValueStore, DamagedFileIsSetAsideWithOneWarningAndTheStoreStartsEmpty) {
  const std::string longFile = kHeader + std::string(70 * 1024, '#') + "\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"bad header", "# some other program\nhighscore=1\n"},
      {"empty file", ""},
      {"line without '='", kHeader + "highscore\n"},
      {"empty key", kHeader + "=4\n"},
      {"not an integer", kHeader + "highscore=12x\n"},
      {"empty value", kHeader + "highscore=\n"},
      {"spaces", kHeader + "highscore= 12\n"},
      {"above int range", kHeader + "highscore=2147483648\n"},
      {"below int range", kHeader + "highscore=-2147483649\n"},
      {"cut short", kHeader + "highscore=12"},
      {"repeated key", kHeader + "a=1\na=2\n"},
      {"oversized", longFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::TempDir dir;
    const std::string path = dir.file("store");
    spit(path, c.text);
    fakes::LogCapture log;
    eng::KeyValueStore store(path);
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.getIntegerForKey("highscore"), 0);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_THAT(log.warnings[0], HasSubstr(path + ".damaged-1"));
    EXPECT_EQ(slurp(path + ".damaged-1"), c.text);
    EXPECT_FALSE(fs::exists(path));
    store.setIntegerForKey("highscore", 7);
    EXPECT_EQ(eng::KeyValueStore(path).getIntegerForKey("highscore"), 7);
    EXPECT_EQ(slurp(path + ".damaged-1"), c.text) << "the set-aside copy is never touched";
  }
}

TEST(KeyValueStore, SecondDamagedFileDoesNotOverwriteTheFirst) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  spit(path, "first damage\n");
  { eng::KeyValueStore store(path); }
  spit(path + ".damaged-2", "someone else's\n");  // taken names are skipped, not replaced
  spit(path, "second damage\n");
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_THAT(log.warnings[0], HasSubstr(path + ".damaged-3"));
  EXPECT_EQ(slurp(path + ".damaged-1"), "first damage\n");
  EXPECT_EQ(slurp(path + ".damaged-2"), "someone else's\n");
  EXPECT_EQ(slurp(path + ".damaged-3"), "second damage\n");
}

TEST(KeyValueStore, BadKeysAreRefusedAndTheFileStaysReadable) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  eng::KeyValueStore store(path);
  store.setIntegerForKey("good", 1);
  fakes::LogCapture log;
  for (const char* key : {"a=b", "line\nbreak", "cr\r", ""}) store.setIntegerForKey(key, 5);
  store.setIntegerForKey(std::string(201, 'k'), 5);
  EXPECT_EQ(log.warnings.size(), 5u);
  EXPECT_EQ(store.values().size(), 1u);
  fakes::LogCapture reopenLog;
  EXPECT_EQ(eng::KeyValueStore(path).values().size(), 1u);
  EXPECT_TRUE(reopenLog.warnings.empty());
}

TEST(KeyValueStore, UnwritableFolderKeepsValuesInMemoryWithOneWarning) {
  fakes::TempDir dir;
  spit(dir.file("plain-file"), "x");
  eng::KeyValueStore store(dir.file("plain-file/sub/store"));
  fakes::LogCapture log;
  store.setIntegerForKey("highscore", 3);
  store.setIntegerForKey("highscore", 4);
  EXPECT_EQ(store.getIntegerForKey("highscore"), 4);
  EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(KeyValueStore, UnreadablePathIsNeitherSetAsideNorReplaced) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  fs::create_directory(path);
  spit(path + "/inside", "keep");
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  store.setIntegerForKey("highscore", 9);
  EXPECT_EQ(store.getIntegerForKey("highscore"), 9);
  EXPECT_FALSE(store.isPersistent());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_THAT(log.warnings[0], HasSubstr(path));
  EXPECT_EQ(slurp(path + "/inside"), "keep");
  EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST(KeyValueStore, PipeInPlaceOfTheFileIsNotWaitedOnNorReplaced) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  fakes::LogCapture log;
  eng::KeyValueStore store(path);  // must not block until someone writes into the pipe
  store.setIntegerForKey("highscore", 9);
  EXPECT_EQ(store.getIntegerForKey("highscore"), 9);
  EXPECT_FALSE(store.isPersistent());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_THAT(log.warnings[0], HasSubstr(path));
  EXPECT_TRUE(fs::is_fifo(path));
}

TEST(KeyValueStore, DefaultPathFollowsTheDataFolderConvention) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    std::string expected;
  } cases[] = {
      {"/data", "/home/u", "/data/zentrova/store"},
      {nullptr, "/home/u", "/home/u/.local/share/zentrova/store"},
      {"", "/home/u", "/home/u/.local/share/zentrova/store"},
      {"relative/dir", "/home/u", "/home/u/.local/share/zentrova/store"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(eng::KeyValueStore::defaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST(StoreFormat, WhatIsWrittenParsesBack) {
  std::map<std::string, int> values{{"a", -2147483647 - 1}, {"b c", 0}, {"#x", 9}};
  std::map<std::string, int> back;
  std::string why;
  ASSERT_TRUE(eng::store_format::parse(eng::store_format::format(values), back, &why)) << why;
  EXPECT_EQ(back, values);
}

}  // namespace
