// The whole program on damaged assets: one file of each kind missing, cut in half or replaced by random
// bytes. The game still reaches a running game, with one warning naming the file and no crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Damage {
  const char* file;
  const char* how;  // "missing", "halved" or "random"
  bool warns;       // false: nothing reads the file far enough to tell, so nothing can be said
};

// Headless runs decode no sound, so only a sound that cannot be read at all is noticed; cut and random
// sounds are told apart by the window's mixer (see the loader table).
const Damage kDamages[] = {
    {"normalGunChart.png", "missing", true}, {"normalGunChart.png", "halved", true},
    {"normalGunChart.png", "random", true},  {"Arial.ttf", "missing", true},
    {"Arial.ttf", "halved", true},           {"Arial.ttf", "random", true},
    {"smoke.plist", "missing", true},        {"smoke.plist", "halved", true},
    {"smoke.plist", "random", true},         {"game_music.mp3", "missing", true},
    {"game_music.mp3", "halved", false},     {"game_music.mp3", "random", false},
};

using testrun::slurp;

class DamagedAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zentrova-damaged-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // An asset folder of links to the real files, with one file damaged.
  fs::path damagedCopy(const Damage& d, const std::string& name) {
    const fs::path assets = dir_ / name;
    fs::create_directory(assets);
    for (const auto& e : fs::directory_iterator(ZEN_ASSET_DIR))
      if (e.path().filename() != d.file) fs::create_symlink(e.path(), assets / e.path().filename());
    const std::string original = slurp(fs::path(ZEN_ASSET_DIR) / d.file);
    const std::string how = d.how;
    std::string bytes;
    if (how == "halved") bytes = original.substr(0, original.size() / 2);
    if (how == "random") {
      std::mt19937 rng(7);
      bytes.resize(original.size());
      for (char& c : bytes) c = static_cast<char>(rng());
    }
    if (how != "missing") std::ofstream(assets / d.file, std::ios::binary) << bytes;
    return assets;
  }

  using Result = testrun::RunResult;

  // Starts a game from the menu and dumps once it runs.
  Result play(const fs::path& assets, const std::string& tag) {
    const fs::path script = dir_ / (tag + ".script");
    std::ofstream(script) << "1.0 tap 320 700\n2.5 dump\n";
    return testrun::runProgram(ZENTROVA_BIN, dir_,
                               {"--headless", "--seed", "5", "--until", "2.5", "--assets", assets.string(),
                                "--script", script.string()});
  }

  fs::path dir_;
};

size_t countLines(const std::string& text, const std::string& part) {
  size_t n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) n += line.find(part) != std::string::npos;
  return n;
}

TEST_F(DamagedAssets, TheGameRunsWithOneWarningNamingTheFile) {
  {
    const Result intact = play(ZEN_ASSET_DIR, "intact");
    ASSERT_EQ(intact.status, 0) << intact.err;
    EXPECT_THAT(intact.out, HasSubstr(R"("gameRunning":true)"));
    ASSERT_EQ(countLines(intact.err, "warning"), 0u) << intact.err;
  }
  int n = 0;
  for (const Damage& d : kDamages) {
    const std::string tag = std::to_string(n++);
    SCOPED_TRACE(std::string(d.file) + " " + d.how);
    const Result r = play(damagedCopy(d, tag), tag);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr(R"("scene":"game")"));
    EXPECT_THAT(r.out, HasSubstr(R"("gameRunning":true)"));
    const size_t naming = countLines(r.err, d.file);
    EXPECT_EQ(naming, d.warns ? 1u : 0u) << r.err;
    EXPECT_EQ(countLines(r.err, "warning"), naming) << "no other warning: " << r.err;
  }
}

}  // namespace
