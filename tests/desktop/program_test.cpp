// Runs the built zentrova program headless, as the outside tests do, and reads its dumps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;
using testrun::slurp;

// The outcome of one run. Standard output is kept apart from standard error because the tests read
// it as dumps, one JSON document to a line.
struct Result {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    // getline drops the line ends, and a final newline does not add an empty last line that would
    // then fail to parse.
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  // The dumps, parsed.
  std::vector<Json> dumps() const {
    std::vector<Json> v;
    // parse throws on anything that is not JSON, so a stray message on standard output fails the
    // test that reads the dumps.
    for (const std::string& l : lines()) v.push_back(Json::parse(l));
    return v;
  }
};

// Gives each test its own temporary folder, so scripts, stores, screenshots and recordings of one
// test cannot be picked up by another.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters with the name it chose, so this has to be a writable
    // array and not a pointer to a literal. If it fails, the assertion keeps the test body from
    // running.
    char templ[] = "/tmp/zentrova-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is started on it.
    std::ofstream(path) << text;
    return path;
  }

  // Runs the program with these arguments; stdinText goes to its standard input.
  Result run(std::vector<std::string> args, const std::string& stdinText = "",
             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    // The arguments are taken by value and moved on, so a test can pass the same vector to two
    // runs.
    testrun::RunResult r = testrun::runProgram(ZENTROVA_BIN, dir_, std::move(args), env, stdinText);
    return {r.status, std::move(r.out), std::move(r.err)};
  }

  fs::path dir_;
};

// Reduces dumps to their frame numbers, so that a test can compare both how many there were and
// when they came.
std::vector<int64_t> framesOf(const std::vector<Json>& dumps) {
  std::vector<int64_t> frames;
  for (const Json& d : dumps) frames.push_back(d["frame"].get<int64_t>());
  return frames;
}

TEST_F(Program, MenuDumpsAtEachInterval) {
  // Both ends of the run get a dump: times 0, 1 and 2 give three dumps, at frames 0, 60 and 120
  // with 60 frames to the second.
  Result r = run({"--headless", "--until", "2", "--dump-every", "1", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 3u) << r.out;
  EXPECT_EQ(framesOf(dumps), (std::vector<int64_t>{0, 60, 120}));
  for (size_t i = 0; i < dumps.size(); ++i) {
    const Json& d = dumps[i];
    EXPECT_EQ(d["t"], static_cast<double>(i));
    EXPECT_EQ(d["seed"], 7);
    EXPECT_EQ(d["scene"], "menu");
    EXPECT_EQ(d["aboutShown"], false);
    EXPECT_TRUE(d["game"].is_null());
  }
  // The menu's music starts at launch and shows in the first dump's events.
  EXPECT_EQ(dumps[0]["events"][0], Json::parse(R"({"t":0,"type":"music","file":"menu.mp3","loop":true})"));
}

TEST_F(Program, PeriodicDumpsLandOnTheirFrames) {
  struct Case {
    const char *every, *until;
    std::vector<int64_t> frames;
  };
  // A dump lands on the first frame at or after its time. With 0.025 the times are 1.5 frames
  // apart, so 1.5 becomes frame 2, 3 stays 3 and 4.5 becomes 5. The run's last frame is included,
  // as 0.05 seconds is frame 3.
  const Case cases[] = {
      {"0.1", "0.5", {0, 6, 12, 18, 24, 30}},  // 3 * 0.1 is a hair above 0.3: still frame 18
      {"0.001", "0.05", {0, 1, 2, 3}},         // finer than a frame: one dump a frame
      {"0.025", "0.2", {0, 2, 3, 5, 6, 8, 9, 11, 12}},
  };
  for (const Case& c : cases) {
    Result r = run({"--headless", "--until", c.until, "--dump-every", c.every});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(framesOf(r.dumps()), c.frames) << c.every;
  }
}

// Times written as decimals that are exact frame starts (111 / 60 = 1.85) land on that frame, for script
// lines and the end of the run alike; 111 * (1 / 60.0) falls a hair short of 1.85.
TEST_F(Program, DecimalFrameTimesLandOnTheirFrame) {
  // At 60 frames a second these times are frames 111, 222 and 399. The last line, at 6.66, falls
  // between frames 399 and 400, after the end of the run, so it must not give a dump.
  const std::string script = file("frames.script", "1.85 dump\n3.7 dump\n6.65 dump\n6.66 dump\n");
  Result r = run({"--headless", "--until", "6.65", "--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(framesOf(r.dumps()), (std::vector<int64_t>{111, 222, 399}));
}

TEST_F(Program, TapOnTheMenuStartsAGameWithItsStartValues) {
  // Lines with the same time run in file order, so the dump at 2.0 already shows both values set
  // just above it.
  const std::string script = file("start.script",
                                  "1.0 tap 320 700\n"
                                  "1.5 dump\n"
                                  "2.0 set score 50\n"
                                  "2.0 set MAX_SPEED_BULLET 1500\n"
                                  "2.0 dump\n");
  Result r = run({"--headless", "--until", "2", "--seed", "3", "--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  // Asserted, because the checks that follow read keys of the game object, which is null on the
  // menu.
  ASSERT_EQ(dumps[0]["scene"], "game");
  const Json& g = dumps[0]["game"];
  // Only values that still stand at their start half a second after the tap are listed. The level
  // count-down, for one, is left out because it is already running.
  const Json start = Json::parse(R"({
      "gameRunning": true, "isPaused": false, "level": 1, "score": 0, "levelDuration": 12,
      "spawnInterval": 1.29999995, "enemyMoveDuration": 2, "enemiesPerSpawn": 2, "addonsPerSpawn": 1,
      "addonChance": 15, "enemiesActive": true, "laserPairActive": false, "aimAtTopCentre": true,
      "normalGunSelected": true, "minigunSelected": false, "minigunAmmo": 0, "bulletBar": 100,
      "bombsInFlight": 0, "MAX_SPEED_BULLET": 1100, "boss": null, "results": null})");
  // Loops over the expected keys only, so other keys in the dump are not compared.
  for (const auto& [key, value] : start.items()) EXPECT_EQ(g[key], value) << key << " in " << g;
  // Either of two tracks may be playing, and the test does not tie the choice to the seed.
  EXPECT_THAT(g["currentMusic"].get<std::string>(), testing::AnyOf("background_music.mp3", "game_music.mp3"));
  bool musicStopped = false;
  // The first dump carries the events since launch, so the stop of the menu's music must be
  // somewhere among them, at no fixed position.
  for (const Json& e : dumps[0]["events"]) musicStopped |= e["type"] == "musicStop";
  EXPECT_TRUE(musicStopped);
  EXPECT_EQ(dumps[1]["game"]["score"], 50);
  EXPECT_EQ(dumps[1]["game"]["MAX_SPEED_BULLET"], 1500);
}

TEST_F(Program, TopBarPausesAndThePlayIconResumes) {
  // 640x1136: the top bar is centred at the top edge, the play icon in the middle of the screen.
  const std::string script = file("pause.script",
                                  "1.0 tap 320 700\n"
                                  "3.0 tap 320 1100\n"
                                  "3.5 dump\n"
                                  "4.5 dump\n"
                                  "5.0 tap 320 568\n"
                                  "5.5 dump\n"
                                  "6.0 dump\n");
  Result r = run({"--headless", "--until", "6", "--seed", "3", "--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 4u) << r.out;
  // Two dumps one second apart, both taken during the pause, so the comparison below can show that
  // nothing moved between them.
  for (int i : {0, 1}) {
    EXPECT_EQ(dumps[i]["game"]["isPaused"], true) << i;
    EXPECT_EQ(dumps[i]["game"]["gameRunning"], false) << i;
  }
  // Frozen: the level count-down does not move while paused, and runs on after the resume.
  EXPECT_EQ(dumps[0]["game"]["timeToNextLevel"], dumps[1]["game"]["timeToNextLevel"]);
  EXPECT_EQ(dumps[2]["game"]["isPaused"], false);
  EXPECT_EQ(dumps[2]["game"]["gameRunning"], true);
}

TEST_F(Program, BackgroundStopsTheGameButNotTheClock) {
  // The two dumps in the background and the one after the return let the test compare standing
  // still with running on.
  const std::string script = file("bg.script",
                                  "1.0 tap 320 700\n"
                                  "3.0 background\n"
                                  "3.5 dump\n"
                                  "4.5 dump\n"
                                  "5.0 foreground\n"
                                  "6.0 dump\n");
  Result r = run({"--headless", "--until", "6", "--seed", "3", "--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 3u) << r.out;
  // 4.5 seconds is frame 270, so frames are still counted while the game is in the background.
  EXPECT_EQ(dumps[1]["frame"], 270);
  // The clock and the events since the dump before differ; the rest stands still.
  auto withoutClock = [](Json d) {
    // The dump is passed by value, so erasing keys here leaves the dumps used further down
    // complete.
    for (const char* key : {"t", "frame", "events"}) d.erase(key);
    return d;
  };
  EXPECT_EQ(withoutClock(dumps[0]), withoutClock(dumps[1]));
  // Coming back to the foreground is enough to run on: the script has no tap to resume, unlike in
  // the pause test.
  EXPECT_EQ(dumps[2]["game"]["gameRunning"], true);
  EXPECT_NE(dumps[1]["game"]["timeToNextLevel"], dumps[2]["game"]["timeToNextLevel"]);
}

TEST_F(Program, SameSeedAndScriptGiveTheSameDumps) {
  // Script lines are mixed with the bot's own play, so both sources of input have to repeat
  // exactly.
  const std::string script = file("bot.script", "0.5 tilt 0.2 -0.5\n2.0 tap 100 500\n");
  std::vector<std::string> args = {"--headless", "--bot",  "--until", "8",        "--dump-every",
                                   "0.5",        "--seed", "12345",   "--script", script};
  Result a = run(args), b = run(args);
  ASSERT_EQ(a.status, 0) << a.err;
  // Two empty outputs would be equal too, so the output must first be shown to hold something.
  EXPECT_FALSE(a.out.empty());
  EXPECT_EQ(a.out, b.out);
  // The bot has started a game.
  EXPECT_EQ(a.dumps().back()["scene"], "game");
}

TEST_F(Program, ScreenshotsAreWritten) {
  const fs::path menu = dir_ / "menu.png", game = dir_ / "game.png";
  // One shot is asked for on the command line and one by a script line, so both ways are covered
  // in a single run, on the menu and in a game.
  const std::string script = file("shot.script", "1.0 tap 320 700\n2.5 screenshot " + game.string() + "\n");
  Result r = run({"--headless", "--until", "3", "--size", "360x640", "--screenshot-at",
                  "0.5:" + menu.string(), "--script", script});
  ASSERT_EQ(r.status, 0) << r.err;
  // A PNG file starts with the byte 0x89 and the letters PNG. The escape in the literal ends at
  // the P, which is not a hexadecimal digit.
  for (const fs::path& p : {menu, game}) EXPECT_EQ(slurp(p).substr(0, 4), "\x89PNG") << p;
  // A shot that cannot be written ends with status 1, not with the 2 used for bad input.
  Result bad = run({"--headless", "--until", "1", "--screenshot-at", "0:/nonexistent/dir/x.png"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_THAT(bad.err, HasSubstr("/nonexistent/dir/x.png"));
  const fs::path late = dir_ / "late.png";
  // A shot planned for after the end of the run also counts as a failure, so a caller is told that
  // the picture does not exist.
  Result missed = run({"--headless", "--until", "1", "--screenshot-at", "2:" + late.string()});
  EXPECT_EQ(missed.status, 1);
  EXPECT_THAT(missed.err, HasSubstr("no screenshot " + late.string() + ": the run ended at 1, before 2"));
}

TEST_F(Program, BadInputExitsWithStatusTwoAndSimulatesNothing) {
  struct Case {
    std::string script;  // empty: no script
    std::vector<std::string> args;
    std::string message;
  };
  // A valid first line that dumps at time 0. If the program ran a script up to the line with the
  // fault, this dump would show on standard output.
  const std::string ok = "0 dump\n";
  const Case cases[] = {
      {"", {"--frobnicate"}, "'--frobnicate': unknown option"},
      {"", {"--until", "soon"}, "--until 'soon'"},
      {ok + "1 fly 3 4\n", {}, "bad.script:2: unknown command 'fly'"},
      {ok + "1 tap 3\n", {}, "bad.script:2: tap takes 2 arguments"},
      {ok + "1 tilt x 0\n", {}, "bad.script:2: 'x' is not a number"},
      {ok + "-1 dump\n", {}, "bad.script:2: time -1 is negative"},
      {ok + "2 dump\n1 dump\n", {}, "bad.script:3: time 1 is earlier than the line before"},
      {ok + "1 set lives 3\n", {}, "bad.script:2: unknown set field 'lives'"},
      {"", {"--script", "/nonexistent/x.script"}, "/nonexistent/x.script: cannot read the script"},
      {"", {"--assets", "/nonexistent/assets"}, "--assets '/nonexistent/assets': no such folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--until", "1", "--dump-every", "0.5"};
    if (!c.script.empty()) args.insert(args.end(), {"--script", file("bad.script", c.script)});
    // The case's own arguments come after the common ones, so the second --until is refused for
    // its value "soon" and not as a repeat.
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = run(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out, "") << c.message;  // not one dump: nothing ran
  }
  // A script read from standard input goes by the name "-" in messages, with the same line count.
  Result fromStdin = run({"--headless", "--script", "-"}, "0 dump\n0.5 tap 1\n");
  EXPECT_EQ(fromStdin.status, 2);
  EXPECT_THAT(fromStdin.err, HasSubstr("-:2: tap takes 2 arguments"));
  EXPECT_EQ(fromStdin.out, "");
}

TEST_F(Program, ScriptFromStandardInputAndLinesWithoutEffect) {
  Result r =
      run({"--headless", "--until", "1", "--script", "-"}, "0.5 set hp 5\n0.5 dump\n0.75 quit\n1 dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("-:1: warning: set hp has no effect"));
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 1u) << r.out;  // quit came before the second dump
  // 0.5 seconds is frame 30.
  EXPECT_EQ(dumps[0]["frame"], 30);
}

// From the frame the dump first shows the game, script lines act on it too.
TEST_F(Program, LinesActOnTheGameFromTheFrameTheDumpShowsIt) {
  Result r = run({"--headless", "--until", "1.5", "--script", "-"},
                 "1.0 tap 320 700\n1.5 set level 5\n1.5 set score 40\n1.5 dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Empty standard error shows that neither set line was warned about as having no effect.
  EXPECT_EQ(r.err, "");
  auto dumps = r.dumps();
  ASSERT_EQ(dumps.size(), 1u) << r.out;
  EXPECT_EQ(dumps[0]["scene"], "game");
  EXPECT_EQ(dumps[0]["game"]["level"], 5);
  EXPECT_EQ(dumps[0]["game"]["score"], 40);
}

TEST_F(Program, AWindowGameIsRecordedAndReplaysHeadlessTheSame) {
  // The recorded half needs a real window, so without a display the test is skipped and not
  // failed.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::vector<std::string> common = {"--until", "3", "--dump-every", "1", "--seed", "77"};
  std::vector<std::string> windowArgs = common;
  windowArgs.insert(windowArgs.end(), {"--bot", "--store", (dir_ / "store").string()});
  // The state folder is moved into the test's own folder, where the recording is looked for below.
  // The dummy audio driver lets SDL run without a sound device.
  Result window = run(windowArgs, "", {{"XDG_STATE_HOME", dir_.string()}, {"SDL_AUDIODRIVER", "dummy"}});
  // A display can be named and still refuse a window, which also counts as a reason to skip.
  if (window.err.find("did not open") != std::string::npos) GTEST_SKIP() << window.err;
  ASSERT_EQ(window.status, 0) << window.err;
  const fs::path recording = dir_ / "zentrova" / "last-game.script";
  EXPECT_THAT(slurp(recording), HasSubstr("# zentrova recording: seed 77 size 640x1136"));
  std::vector<std::string> replayArgs = common;
  // The bot is not switched on for the replay, as its input must come out of the recording. The
  // seed, end time and dump interval are passed again through the common arguments.
  replayArgs.insert(replayArgs.end(), {"--headless", "--script", recording.string()});
  Result replay = run(replayArgs);
  ASSERT_EQ(replay.status, 0) << replay.err;
  // Byte for byte the same output, so windowed and headless play have to step the game alike.
  EXPECT_EQ(replay.out, window.out);
}

// A game played on a store with values replays on a copy of that store as the game found it.
TEST_F(Program, AWindowGameOnAFilledStoreReplaysOnItsCopy) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::vector<std::string> common = {"--until", "2", "--dump-every", "1", "--seed", "78"};
  // The store is a text file with a heading line and key=value lines. Only two of the four values
  // are given here.
  const std::string store = file("store", "# zentrova store 1\nhighscore=500\nisFirstTime=1\n");
  std::vector<std::string> windowArgs = common;
  windowArgs.insert(windowArgs.end(), {"--bot", "--store", store});
  Result window = run(windowArgs, "", {{"XDG_STATE_HOME", dir_.string()}, {"SDL_AUDIODRIVER", "dummy"}});
  if (window.err.find("did not open") != std::string::npos) GTEST_SKIP() << window.err;
  ASSERT_EQ(window.status, 0) << window.err;
  // The first dump shows that the store was really read before play began. at() throws if there
  // was no output at all.
  const Json first = Json::parse(window.lines().at(0));
  EXPECT_EQ(first["store"]["highscore"], 500);
  EXPECT_EQ(first["store"]["isFirstTime"], 1);
  const fs::path recording = dir_ / "zentrova" / "last-game.script";
  const fs::path copy = dir_ / "zentrova" / "last-game.store";
  // The recording mentions the option because its seed and input alone are not enough when the
  // store had values.
  EXPECT_THAT(slurp(recording), HasSubstr("--store"));
  // Asserted, because the replay below makes sense only if it starts from the same values as the
  // window game did.
  ASSERT_EQ(slurp(copy), slurp(store));
  const fs::path replayStore = dir_ / "replay.store";
  // The replay gets a further copy to work on, so the saved last-game.store is not the file it
  // plays on.
  fs::copy_file(copy, replayStore);
  std::vector<std::string> replayArgs = common;
  replayArgs.insert(replayArgs.end(),
                    {"--headless", "--store", replayStore.string(), "--script", recording.string()});
  Result replay = run(replayArgs);
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, window.out);
}

TEST_F(Program, HelpAndVersion) {
  Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Each option is looked for with its placeholder, so the help must show what kind of value it
  // takes, not just its name.
  for (const char* o : {"--size WxH", "--seed N", "--store PATH", "--assets DIR", "--script PATH|-",
                        "--until SECONDS", "--bot", "--dump-every SECONDS", "--screenshot-at T:PATH"})
    EXPECT_THAT(help.out, HasSubstr(o));
  Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Only the program's name and the space after it are fixed, so a new version number does not
  // break the test.
  EXPECT_THAT(version.out, HasSubstr("zentrova "));
}

}  // namespace
