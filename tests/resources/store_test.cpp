/*
 * Exercises the integer key-value store on real files, pipes and folders, together with the text
 * format it is saved in. A test changes values through the setters, gets the pending write
 * finished with flush() or by destroying the store, and then compares the bytes on disk with an
 * expected text or opens a second store on the same path. Warnings are counted by a LogCapture
 * that is created before the calls expected to warn. A saved file is one header line followed by
 * key=value lines in key order, each ended by a newline.
 */
#include "engine/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fakes.h"
#include "resources/store_format.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A path that cannot be opened gives the same empty string as an empty file.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces whatever the file held but makes no folders. The stream closes on return, so the bytes
// are in the file before a store is opened on it.
void spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Expected files are built on this line. If the format's header changes, the exact comparisons
// fail, and the damaged texts that begin with it would be rejected for their header instead of for
// the fault each one names.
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
    // Nothing in this scope calls flush(), so destroying the store has to finish the pending
    // write.
    eng::KeyValueStore store(path);
    store.setIntegerForKey("highscore", 120);
    store.setIntegerForKey("enemiesKilled", -3);
    store.setIntegerForKey("highscore", 2147483647);
  }
  // Lines follow key order, not the order of the calls, and the second highscore has replaced the
  // 120 instead of adding a line.
  EXPECT_EQ(slurp(path), kHeader + "enemiesKilled=-3\nhighscore=2147483647\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  eng::KeyValueStore again(path);
  EXPECT_EQ(again.getIntegerForKey("highscore"), 2147483647);
  EXPECT_EQ(again.getIntegerForKey("enemiesKilled"), -3);
}

// A pipe in place of the temporary file holds the writer in its open until someone reads the pipe.
TEST(KeyValueStore, ChangesDoNotWaitForAStuckWrite) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  ASSERT_EQ(::mkfifo((path + ".tmp").c_str(), 0600), 0);
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  // On a thread of their own, so that changes written on the caller's thread fail here instead of hanging.
  auto changes = std::async(std::launch::async, [&store] {
    store.setIntegerForKey("highscore", 1);
    store.setIntegerForKey("highscore", 2);
    store.setIntegerForKey("bossesKilled", 3);
  });
  // An ASSERT would return here and destroy the future. The destructor of a std::async future
  // waits for its thread, which would hang if that thread were stuck on the pipe nobody has opened
  // yet.
  EXPECT_EQ(changes.wait_for(std::chrono::seconds(10)), std::future_status::ready)
      << "a change waited for the disk";
  EXPECT_EQ(store.getIntegerForKey("highscore"), 2) << "reads come from memory at once";
  // Let the stuck write through: a pipe cannot be synced, so that write fails.
  int fd = ::open((path + ".tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char buf[256];
  // read returns 0 once the writer has closed its end, so the loop drains the whole failed write
  // before the pipe is closed.
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
  changes.wait();
  // Succeeds only if the values of the failed write still count as unsaved and the pipe no longer
  // stands in the way of the temporary file.
  EXPECT_TRUE(store.flush()) << "the failed write is tried again";
  EXPECT_EQ(slurp(path), kHeader + "bossesKilled=3\nhighscore=2\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_THAT(log.warnings[0], HasSubstr(path + ".tmp"));
}

TEST(KeyValueStore, NeverWritesAFileTooLargeToReadBack) {
  namespace sf = eng::store_format;
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  size_t accepted = 0;
  for (int i = 0; i < 400; ++i) {
    std::string key = std::to_string(i);
    // The padding keeps keys distinct, because the number is followed by a letter. Values from
    // -2000000000 to -1999999601 all take eleven characters, so every line has the same length,
    // and once one is refused for lack of room the later ones are too.
    key.resize(sf::kMaxKeyBytes, 'k');
    accepted += store.setIntegerForKey(key, -2000000000 + i);
  }
  EXPECT_GT(accepted, 0u);
  EXPECT_LT(accepted, 400u);
  EXPECT_EQ(store.values().size(), accepted);
  EXPECT_EQ(log.warnings.size(), 1u) << "refusals are reported once";
  ASSERT_TRUE(store.flush());
  ASSERT_LE(fs::file_size(path), sf::kMaxBytes);
  // Fill the file to the byte: a value of the same width still fits, one digit more does not.
  const size_t slack = sf::kMaxBytes - fs::file_size(path);
  ASSERT_GT(slack, 3u);
  const std::string last(slack - 3, 'x');  // "xx..x=0\n"
  EXPECT_TRUE(store.setIntegerForKey(last, 0));
  EXPECT_TRUE(store.setIntegerForKey(last, 9));
  // The refused change must leave the earlier 9 in memory, and the file still holds it after the
  // next flush.
  EXPECT_FALSE(store.setIntegerForKey(last, 10));
  EXPECT_EQ(store.getIntegerForKey(last), 9);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(fs::file_size(path), sf::kMaxBytes);
  fakes::LogCapture reopenLog;
  // The size limit is inclusive: a file of exactly kMaxBytes has to load without a warning or
  // being set aside.
  EXPECT_EQ(eng::KeyValueStore(path).values(), store.values());
  EXPECT_TRUE(reopenLog.warnings.empty());
  EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

TEST(KeyValueStore, CrashBetweenWriteAndRenameKeepsTheOldValue) {
  fakes::TempDir dir;
  const std::string path = dir.file("store");
  // The temporary store dies at the end of this statement, which puts the 10 on disk before the
  // leftover file is planted.
  eng::KeyValueStore(path).setIntegerForKey("highscore", 10);
  // What a crash after the temporary file was written, before the rename, leaves behind.
  spit(path + ".tmp", kHeader + "highscore=99\n");
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  EXPECT_EQ(store.getIntegerForKey("highscore"), 10);
  EXPECT_TRUE(log.warnings.empty());
  store.setIntegerForKey("bossesKilled", 1);
  ASSERT_TRUE(store.flush());
  // The stale 99 appears nowhere: the next write starts the temporary file afresh from the values
  // in memory.
  EXPECT_EQ(slurp(path), kHeader + "bossesKilled=1\nhighscore=10\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(KeyValueStore, DamagedFileIsSetAsideWithOneWarningAndTheStoreStartsEmpty) {
  const std::string longFile = kHeader + std::string(70 * 1024, '#') + "\n";
  // One fault condemns the whole file. "cut short" lacks nothing but the last newline, yet its 12
  // could be the front of 120, so a final line without a newline cannot be believed.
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
    // Nothing is salvaged, not even the well-formed a=1 that comes before the repeated key.
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(store.getIntegerForKey("highscore"), 0);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_THAT(log.warnings[0], HasSubstr(path + ".damaged-1"));
    EXPECT_EQ(slurp(path + ".damaged-1"), c.text);
    // The damaged file is moved, not copied, which leaves the name free for the store's next
    // write.
    EXPECT_FALSE(fs::exists(path));
    store.setIntegerForKey("highscore", 7);
    ASSERT_TRUE(store.flush());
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
  // Created after the first store has come and gone, so only the second file's warning is counted.
  fakes::LogCapture log;
  eng::KeyValueStore store(path);
  ASSERT_EQ(log.warnings.size(), 1u);
  // The first free number is taken: 1 holds the first damage and 2 the foreign file, which leaves
  // 3.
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
  // The format has no escapes: '=' would end the key early and a line break would split the line.
  // An empty key is refused on reading as well.
  for (const char* key : {"a=b", "line\nbreak", "cr\r", ""}) EXPECT_FALSE(store.setIntegerForKey(key, 5));
  EXPECT_FALSE(store.setIntegerForKey(std::string(201, 'k'), 5));
  EXPECT_TRUE(store.setIntegerForKey(std::string(200, 'k'), 5));
  ASSERT_TRUE(store.flush());
  // Bad keys warn one by one, four from the loop and one for the key of 201 bytes, unlike the
  // refusals of a full store.
  EXPECT_EQ(log.warnings.size(), 5u);
  EXPECT_EQ(store.values().size(), 2u);
  fakes::LogCapture reopenLog;
  EXPECT_EQ(eng::KeyValueStore(path).values(), store.values());
  EXPECT_TRUE(reopenLog.warnings.empty());
}

TEST(KeyValueStore, UnwritableFolderKeepsValuesInMemoryWithOneWarningAndTriesAgain) {
  fakes::TempDir dir;
  // A regular file stands where a folder is needed, so making "sub" beneath it fails whatever the
  // user's permissions are.
  spit(dir.file("plain-file"), "x");
  const std::string path = dir.file("plain-file/sub/store");
  eng::KeyValueStore store(path);
  fakes::LogCapture log;
  // The result tells whether the value was accepted in memory. Trouble with the disk shows up in
  // flush() instead.
  EXPECT_TRUE(store.setIntegerForKey("highscore", 3));
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(store.setIntegerForKey("highscore", 4));
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(store.getIntegerForKey("highscore"), 4);
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_THAT(log.warnings[0], HasSubstr("cannot write the store " + path));
  // Once the folder can be made, the next try writes the newest values.
  fs::remove(dir.file("plain-file"));
  // No value has changed since the last failure, so this passes only if failed values stay
  // pending.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(slurp(path), kHeader + "highscore=4\n");
  EXPECT_EQ(log.warnings.size(), 1u);
}

// A folder in place of the file cannot be read at all, which is treated differently from damaged
// text: the store works in memory only and leaves the path alone.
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
  // A write that renamed its temporary file over the path would leave a regular file here.
  EXPECT_TRUE(fs::is_fifo(path));
}

TEST(KeyValueStore, DefaultPathFollowsTheDataFolderConvention) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv and unsetenv may invalidate what getenv returned. The old pointers are
  // afterwards only tested for null, to tell unset from empty.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  // XDG_DATA_HOME counts only when it is an absolute path. Empty and relative values fall back to
  // HOME, and with neither variable set the path is empty.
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
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal. The
  // other keys show that a space inside a key and a leading '#' after the header line are ordinary
  // characters.
  std::map<std::string, int> values{{"a", -2147483647 - 1}, {"b c", 0}, {"#x", 9}};
  std::map<std::string, int> back;
  std::string why;
  ASSERT_TRUE(eng::store_format::parse(eng::store_format::format(values), back, &why)) << why;
  EXPECT_EQ(back, values);
}

}  // namespace
