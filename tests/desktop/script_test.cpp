/*
 * Checks the desktop script reader: text goes through parseScript or loadScript into a list of
 * commands, and the tests look at the kinds, numbers, ids and line numbers that come out, or at
 * the error text. parseOk is the shared way in for scripts that should be accepted; rejected ones
 * call the parser directly to see its error and its empty output. Two further tests feed parsed
 * commands to linesAfterWarning and send hand-built ones through formatCommand and back. The tests
 * share no state, and the one that needs a FIFO makes its own temporary directory.
 */
#include "script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>

namespace desk {
namespace {

using ::testing::HasSubstr;

// EXPECT_TRUE is used because gtest's fatal ASSERT macros cannot stand in a function that returns
// a value. After a failed parse the caller still goes on with whatever out holds, so callers that
// index the result assert its size first.
std::vector<Command> parseOk(std::string_view text) {
  std::vector<Command> out;
  std::string error;
  EXPECT_TRUE(parseScript(text, "t.script", &out, &error)) << error;
  return out;
}

TEST(Script, EveryCommandParses) {
  // The text mixes in what a hand-written script may hold: comments on their own line and after a
  // command, runs of spaces, a CRLF ending, a signed number and a last line without a newline.
  auto cs = parseOk(
      "# a header comment\n"
      "\n"
      "0.0 tilt 0 -0.583\n"
      "0.5   tap 320 568   # fire\n"
      "0.5 taps 1 2 3 4\r\n"
      "1 drag 10.5 +20\n"
      "2 dump\n"
      "3 screenshot shots/a.png\n"
      "4 background\n"
      "4 foreground\n"
      "5 set MAX_SPEED_BULLET 1500\n"
      "5 spawn addon REDUCE_GETTING_DAMAGE_10%\n"
      "9 quit");
  ASSERT_EQ(cs.size(), 11u);
  const CommandKind kinds[] = {CommandKind::Tilt,       CommandKind::Tap,        CommandKind::Taps,
                               CommandKind::Drag,       CommandKind::Dump,       CommandKind::Screenshot,
                               CommandKind::Background, CommandKind::Foreground, CommandKind::Set,
                               CommandKind::SpawnAddon, CommandKind::Quit};
  for (size_t i = 0; i < cs.size(); ++i) EXPECT_EQ(cs[i].kind, kinds[i]) << i;
  EXPECT_EQ(cs[0].line, 3);
  EXPECT_EQ(cs[0].points[0].y, -0.583);
  EXPECT_EQ(cs[1].time, 0.5);
  EXPECT_EQ(cs[1].points[0].x, 320);
  ASSERT_EQ(cs[2].points.size(), 2u);
  EXPECT_EQ(cs[2].points[1].y, 4);
  EXPECT_EQ(cs[3].points[0].y, 20);
  EXPECT_EQ(cs[5].text, "shots/a.png");
  EXPECT_EQ(cs[8].text, "MAX_SPEED_BULLET");
  EXPECT_EQ(cs[8].value, 1500);
  EXPECT_EQ(cs[9].text, "REDUCE_GETTING_DAMAGE_10%");
  EXPECT_EQ(cs[10].line, 13);
  // Touch commands take triples of id, x and y, split into two parallel lists: "0 10 20 3 30 40"
  // gives ids 0 and 3 with points (10, 20) and (30, 40), so points[1].y is 40.
  auto touches = parseOk("1 press 0 10 20 3 30 40\n1 move 3 31 41\n2 release 0 11 21");
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].kind, CommandKind::Press);
  EXPECT_EQ(touches[0].ids, (std::vector<int>{0, 3}));
  EXPECT_EQ(touches[0].points[1].y, 40);
  EXPECT_EQ(touches[1].kind, CommandKind::Move);
  EXPECT_EQ(touches[2].kind, CommandKind::Release);
  EXPECT_EQ(touches[2].points[0].x, 11);
  EXPECT_TRUE(parseOk("").empty());
  EXPECT_TRUE(parseOk("  # nothing\n\n\t\n").empty());
}

TEST(Script, BadLinesNameFileLineAndFault) {
  struct Case {
    const char* text;
    // Matched as a substring, so a case may give just the start of a long message, but it should
    // keep the file and line prefix.
    const char* message;
  };
  const Case cases[] = {
      {"0 jump", "t.script:1: unknown command 'jump'"},
      {"\n# c\n1 tap 5", "t.script:3: tap takes 2 arguments (tap X Y), got 1"},
      {"1 tilt 1 2 3", "t.script:1: tilt takes 2 arguments"},
      {"1 dump now", "t.script:1: dump takes 0 arguments"},
      {"1 taps 1 2 3", "t.script:1: taps takes pairs of coordinates"},
      {"1 taps", "t.script:1: taps takes pairs"},
      {"1 screenshot", "t.script:1: screenshot takes 1 argument (screenshot PATH), got 0"},
      {"1 press 0 5", "t.script:1: press takes a touch id and a point per touch"},
      {"1 release", "t.script:1: release takes a touch id and a point per touch"},
      {"1 move 1.5 5 5", "t.script:1: touch id '1.5' is not a whole number from 0 to 1023"},
      {"1 press 1024 5 5", "t.script:1: touch id '1024' is not a whole number"},
      {"1 press -1 5 5", "t.script:1: touch id '-1' is not a whole number"},
      {"1 tap x 5", "t.script:1: 'x' is not a number"},
      {"1 tap 5 nan", "t.script:1: 'nan' is not a number"},
      {"1 tilt inf 0", "t.script:1: 'inf' is not a number"},
      {"1 set score 1e999", "t.script:1: '1e999' is not a number"},
      {"abc dump", "t.script:1: time 'abc' is not a number"},
      {"1s dump", "t.script:1: time '1s' is not a number"},
      {"-0.5 dump", "t.script:1: time -0.5 is negative"},
      {"2 dump\n1.5 dump", "t.script:2: time 1.5 is earlier than the line before (2)"},
      {"3", "t.script:1: a command must follow the time"},
      {"1 set lives 3", "t.script:1: unknown set field 'lives'"},
      {"1 set score", "t.script:1: set takes 2 arguments"},
      {"1 set level 2.5", "t.script:1: level takes a whole number from -32768 to 32767, not 2.5"},
      {"1 set bombAmmo 40000", "t.script:1: bombAmmo takes a whole number"},
      {"1 set score -2147483649", "t.script:1: score takes a whole number"},
      {"1 set hp 1e39", "t.script:1: hp 1e39 is out of range"},
      {"1 spawn enemy HP", "t.script:1: spawn takes 'addon KIND'"},
      {"1 spawn addon LASER", "t.script:1: unknown addon kind 'LASER'"},
      {"1 quit now", "t.script:1: quit takes 0 arguments"},
      {"1 dump\n2 du\x01mp", "t.script:2: the line holds a control character (byte 0x01)"},
      {"1 screenshot a\x7f.png", "t.script:1: the line holds a control character (byte 0x7f)"},
  };
  // Each case starts with fresh output and error strings, so a message left by the case before
  // cannot satisfy the check.
  for (const Case& c : cases) {
    std::vector<Command> out;
    std::string error;
    EXPECT_FALSE(parseScript(c.text, "t.script", &out, &error)) << c.text;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.text;
    // A script is taken whole or not at all: in "2 dump\n1.5 dump" the first line is good, yet no
    // command may be handed back.
    EXPECT_TRUE(out.empty());
  }
}

TEST(Script, EqualTimesAndEveryFieldAreAccepted) {
  std::string text;
  // The names come from the parser's own lists, so a newly added field or kind is covered here
  // without an edit. The value 1 suits whole-number and fractional fields alike, and the shared
  // time 7 shows that times may repeat, though they may not go back.
  for (auto f : settableFields()) text += "7 set " + std::string(f) + " 1\n";
  for (auto k : addonKinds()) text += "7 spawn addon " + std::string(k) + "\n";
  EXPECT_EQ(parseOk(text).size(), settableFields().size() + addonKinds().size());
}

TEST(Script, ByteOrderMarkIsSkippedOnlyAtTheStart) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows; joined up, \xBF would swallow the 1 of the time.
  auto cs = parseOk(
      "\xEF\xBB\xBF"
      "1 tap 2 3\n");
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0].time, 1);
  std::vector<Command> out;
  std::string error;
  EXPECT_FALSE(
      parseScript("1 dump\n\xEF\xBB\xBF"
                  "2 dump\n",
                  "t.script", &out, &error));
  EXPECT_THAT(error, HasSubstr("t.script:2: time"));
}

TEST(Script, FifoWithoutAWriterDoesNotBlock) {
  char dir[] = "/tmp/script_test_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const std::string fifo = std::string(dir) + "/in.script";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Run in a thread: a regression would hang here, so the test waits a bounded time instead.
  auto done = std::async(std::launch::async, [&] {
    std::vector<Command> out;
    std::string error;
    // With no writer the FIFO reads as an empty script, which is a success with no commands, not
    // an error.
    return loadScript(fifo, &out, &error) && out.empty();
  });
  const bool finished = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // The future from std::async waits for its thread when destroyed, and done.get() below waits
  // too, so a stuck reader would hang the test after the failure was noticed. Opening the write
  // end lets its open return, and closing it gives end of file.
  if (!finished) {
    // Unblock the reader so the test can end.
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    ::close(fd);
  }
  EXPECT_TRUE(finished) << "open waited for a writer";
  EXPECT_TRUE(done.get());
  // The FIFO has to go first, as rmdir removes only an empty directory.
  std::remove(fifo.c_str());
  ::rmdir(dir);
}

TEST(Script, LinesAfterTheEndAreNamedInOneWarning) {
  auto cs = parseOk("1 dump\n5 dump\n\n10 dump\n10.5 tap 1 2\n");
  EXPECT_EQ(linesAfterWarning(cs, "t.script", 10.5), "");
  EXPECT_EQ(linesAfterWarning(cs, "t.script", 7),
            "t.script: lines 4, 5 are timed after --until 7 and will not run");
  EXPECT_EQ(linesAfterWarning(cs, "t.script", 10.25),
            "t.script: line 5 is timed after --until 10.25 and will not run");
  std::string many;
  // At most ten line numbers are spelled out: of 25 late commands the first ten are listed and the
  // other 15 only counted.
  for (int i = 0; i < 25; ++i) many += "3 dump\n";
  EXPECT_THAT(linesAfterWarning(parseOk(many), "-", 2),
              HasSubstr("lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 15 more"));
}

TEST(Script, UnreadableFileIsReported) {
  std::vector<Command> out;
  std::string error;
  EXPECT_FALSE(loadScript("/nonexistent/dir/x.script", &out, &error));
  EXPECT_THAT(error, HasSubstr("/nonexistent/dir/x.script: cannot read the script: No such file"));
  // A directory exists but cannot be read as a script, so it must fail like a missing file; the
  // system's reason is left out of the check.
  EXPECT_FALSE(loadScript("/", &out, &error));
  EXPECT_THAT(error, HasSubstr("/: cannot read the script"));
}

TEST(Script, FormattedCommandsReadBackExactly) {
  // Times of frames that are not round decimals must land on the same frame when replayed.
  std::vector<Command> original;
  // Frames rise so that the times do too, as the parser rejects a time earlier than the line
  // before. Frame 61 is 61/60 s, which no finite decimal states exactly.
  for (int frame : {0, 1, 61, 3599, 100003}) {
    Command c;
    c.time = frame / 60.0;
    c.kind = CommandKind::Tap;
    c.points = {{1.0 / 3, 1136.0 * 2 / 3}};
    original.push_back(c);
  }
  Command press;
  press.time = 1999;
  press.kind = CommandKind::Release;
  // Ids out of numeric order show that the order of touches survives, and with it the pairing of
  // ids and points.
  press.ids = {2, 0};
  press.points = {{1.0 / 3, 7}, {8, 9}};
  original.push_back(press);
  Command set;
  set.time = 2000;
  set.kind = CommandKind::Set;
  set.text = "steeringFactor";
  set.value = 1.1;
  original.push_back(set);
  Command spawn = set;
  spawn.kind = CommandKind::SpawnAddon;
  spawn.text = "HP";
  // The copy of set brings 1.1 along; a spawn line has no number to carry it, and the value read
  // back is compared as well, so it is cleared to 0.
  spawn.value = 0;
  original.push_back(spawn);

  std::string text;
  for (const Command& c : original) text += formatCommand(c) + "\n";
  auto back = parseOk(text);
  ASSERT_EQ(back.size(), original.size());
  for (size_t i = 0; i < back.size(); ++i) {
    // Times, values and coordinates are compared with exact equality, so the text must carry
    // enough digits to give back the very same double.
    EXPECT_EQ(back[i].time, original[i].time) << text;
    EXPECT_EQ(back[i].kind, original[i].kind);
    EXPECT_EQ(back[i].text, original[i].text);
    EXPECT_EQ(back[i].value, original[i].value);
    EXPECT_EQ(back[i].ids, original[i].ids);
    ASSERT_EQ(back[i].points.size(), original[i].points.size());
    for (size_t k = 0; k < back[i].points.size(); ++k) {
      EXPECT_EQ(back[i].points[k].x, original[i].points[k].x);
      EXPECT_EQ(back[i].points[k].y, original[i].points[k].y);
    }
  }
}

}  // namespace
}  // namespace desk
