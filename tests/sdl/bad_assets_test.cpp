// One table of bad names and bad files, run against every loader: each gives its placeholder or empty
// result and one warning naming the file; none crashes or waits.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "engine/file_utils.h"
#include "engine/store.h"
#include "fixtures.h"
#include "mixer_audio.h"
#include "sdl_font.h"
#include "sdl_texture.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;
using ::testing::HasSubstr;

// Samples climb in steps of 37 across both channels: frame 0 holds 0 and 37, frame 1 holds 74 and
// 111. The 4410 frames asked for below last a tenth of a second; late values pass 16 bits and wrap
// when wavBytes() narrows them.
std::string wav(int frames) {
  return sdlt::wavBytes(frames, [](int i) { return std::pair<int, int>{2 * i * 37, (2 * i + 1) * 37}; });
}

// The seed is fixed, so random.dat holds the same bytes on each run and a failure can be repeated.
std::string randomBytes(size_t n) {
  std::mt19937 rng(12345);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A loader under test: the good file it reads, and a check that a name gave the loader's "nothing".
struct Loader {
  const char* kind;
  std::string good;  // the bytes of a file this loader accepts
  // Each check asks for the same name more than once, so a loader that forgets a failure shows up
  // as a second warning.
  std::function<bool(const std::string& dir, const std::string& name)> givesNothing;
  bool sound = false;  // silence cannot be seen: the one warning is the result
};

// The good files are kept as bytes: the folder they are built in goes away when this function
// returns, and the test writes them out again for each loader.
std::vector<Loader> loaders() {
  std::vector<Loader> all;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF336699);
  TempDir tmp;
  IMG_SavePNG(s, tmp.file("a.png").c_str());
  SDL_FreeSurface(s);
  all.push_back({"image", readAll(tmp.file("a.png")), [](const std::string& dir, const std::string& name) {
                   sdlb::SdlTextureCache cache(dir);
                   eng::Texture* t = cache.addImage(name);
                   // A refused image still gives a texture, the placeholder 32 pixels wide (the
                   // good image is 40). The second request must return the same pointer: the
                   // failure is cached like a success.
                   return t && t->isPlaceholder() && t->getPixelsWide() == 32 && cache.addImage(name) == t;
                 }});
  // Decoded later (as in a window): the warning comes when the image is first used.
  all.push_back({"image decoded later", all.back().good, [](const std::string& dir, const std::string& name) {
                   // These jobs are never started, so no worker gets to the image. surface()
                   // counts as the first use and stands before isPlaceholder(), because the
                   // image's fate is settled only then.
                   sdlb::SdlTextureCache cache(dir, sdlb::kDecodedImageBudget,
                                               std::make_shared<sdlb::BackgroundJobs>());
                   auto* t = static_cast<sdlb::SdlTexture*>(cache.addImage(name));
                   return t && t->surface() && t->isPlaceholder() && cache.addImage(name) == t;
                 }});
  all.push_back({"font", readAll(sdlb::kSystemFont), [](const std::string& dir, const std::string& name) {
                   // No fallback font: a refused font leaves text measured by estimate, never drawn.
                   sdlb::SdlFontCache fonts(dir, 8, dir + "/no-fallback.ttf");
                   // Two texts in two sizes ask for one font name: both must come back null, yet
                   // together they may warn only once.
                   return fonts.render("Zentrova", name, 20) == nullptr &&
                          fonts.render("again", name, 30) == nullptr;
                 }});
  all.push_back({"sound", wav(4410),
                 [](const std::string& dir, const std::string& name) {
                   sdlb::MixerAudio audio(dir, true);
                   // Without a device this returns false, which fails the bad-file cases instead
                   // of letting them pass unheard.
                   if (!audio.hasDevice()) return false;
                   audio.preload(name);
                   audio.playEffect(name);
                   audio.playEffect(name, 1.5f);
                   return true;
                 },
                 true});
  all.push_back({"sound loaded later", wav(4410),
                 [](const std::string& dir, const std::string& name) {
                   auto jobs = std::make_shared<sdlb::BackgroundJobs>();
                   sdlb::MixerAudio audio(dir, true, jobs);
                   if (!audio.hasDevice()) return false;
                   audio.preload(name);
                   // The worker starts only after preload() has asked, so the first playEffect()
                   // may race it. Whoever gets to the file first, the three requests share one
                   // warning.
                   jobs->start();
                   audio.playEffect(name);
                   audio.playEffect(name, 1.5f);
                   return true;
                 },
                 true});
  all.push_back({"plist",
                 "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>speed</key><real>2</real>"
                 "</dict></plist>",
                 [](const std::string& dir, const std::string& name) {
                   // The asset root belongs to the class, not to an object, so it is set again
                   // before returning; left alone, it would keep naming a temporary folder that is
                   // soon removed.
                   eng::FileUtils::setAssetRoot(dir);
                   const bool empty = eng::FileUtils::getValueMapFromFile(name).empty() &&
                                      eng::FileUtils::getValueMapFromFile(name).empty();
                   eng::FileUtils::setAssetRoot("");
                   return empty;
                 }});
  return all;
}

TEST(BadAssets, EveryLoaderGivesItsPlaceholderAndOneWarningNamingTheFile) {
  if (!std::filesystem::exists(sdlb::kSystemFont)) GTEST_SKIP() << "no " << sdlb::kSystemFont;
  const std::string saved = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const Loader& loader : loaders()) {
    SCOPED_TRACE(loader.kind);
    TempDir dir;
    const std::string good = "good.dat";
    sdlt::writeBytes(dir.file(good), loader.good);
    {
      // The good file itself loads: the cases below fail for their own fault alone.
      LogCatcher log;
      // A sound's check returns true for the good file too, so for sounds only the warning count
      // on the next line tells whether it loaded.
      EXPECT_FALSE(loader.givesNothing(dir.path(), good) && !loader.sound);
      EXPECT_TRUE(log.warnings.empty()) << log.warnings[0];
    }
    // If the folder is called sdl_tests_abc123, the name ../sdl_tests_abc123/good.dat leads out
    // and straight back to a readable file, so only the name rule can refuse it.
    const std::string folder = std::filesystem::path(dir.path()).filename().string();
    // The escape in the name is control character 7. The contents are good, so the name is the
    // sole fault, and the warning must spell it as the text \x07 instead of printing the raw
    // character.
    sdlt::writeBytes(dir.file("bell\a.dat"), loader.good);
    std::filesystem::create_directory(dir.file("folder.dat"));
    // No one writes to this pipe: a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0600), 0);
    // Sparse: a gigabyte on paper, nothing on disk.
    const int fd = ::open(dir.file("huge.dat").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
    ::close(fd);
    sdlt::writeBytes(dir.file("empty.dat"), "");
    sdlt::writeBytes(dir.file("halved.dat"), loader.good.substr(0, loader.good.size() / 2));
    sdlt::writeBytes(dir.file("random.dat"), randomBytes(4096));
    struct Case {
      std::string name, shown, reason;
    } cases[] = {
        {dir.file(good), dir.file(good), "refused name"},  // a good file, but not by an asset name
        {"../" + folder + "/" + good, "../" + folder, "refused name"},
        {"bell\a.dat", "bell\\x07.dat", "refused name"},
        {"folder.dat", "folder.dat", "a folder"},
        {"fifo.dat", "fifo.dat", "not a regular file"},
        {"huge.dat", "huge.dat", "larger than"},
        {"missing.dat", "missing.dat", "no such file"},
        {"empty.dat", "empty.dat", "empty file"},
        {"halved.dat", "halved.dat", ""},
        {"random.dat", "random.dat", ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.shown);
      // A new catcher for each file, so the count covers this file's requests alone.
      LogCatcher log;
      EXPECT_TRUE(loader.givesNothing(dir.path(), c.name));
      // A sound cut short is still a sound, only shorter: it plays what is there.
      if (loader.sound && c.name == "halved.dat" && log.warnings.empty()) continue;
      ASSERT_EQ(log.warnings.size(), 1u);
      EXPECT_THAT(log.warnings[0], HasSubstr(c.shown));
      EXPECT_THAT(log.warnings[0], HasSubstr(c.reason));
    }
  }
  SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST(BadAssets, TheStoreTakesTheSameFilesByPathAndStartsEmpty) {
  // A user data path, so no name rule; a missing file is a first start and says nothing.
  TempDir dir;
  const std::string good = "# zentrova store 1\nhighscore=12\nlevel=3\n";
  std::filesystem::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // 70 * 1024 is 71680 bytes, past the store's limit of 65536.
  sdlt::writeBytes(dir.file("huge"), std::string(70 * 1024, '#'));
  sdlt::writeBytes(dir.file("empty"), "");
  // The text is 40 bytes, so half is 20: the 19 of the header line and a lone h. The header is
  // intact and the fault is the unfinished line, hence "cut short" and not "header" as the reason.
  sdlt::writeBytes(dir.file("halved"), good.substr(0, good.size() / 2));
  sdlt::writeBytes(dir.file("random"), randomBytes(4096));
  struct Case {
    const char* name;
    const char* reason;  // empty: no warning
  } cases[] = {
      {"folder", "a folder"}, {"fifo", "not a regular file"}, {"huge", "larger than 65536 bytes"},
      {"missing", ""},        {"empty", "empty file"},        {"halved", "cut short"},
      {"random", "header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCatcher log;
    eng::KeyValueStore store(dir.file(c.name));
    EXPECT_TRUE(store.values().empty());
    if (!*c.reason) {
      EXPECT_TRUE(log.warnings.empty());
      continue;
    }
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_THAT(log.warnings[0], HasSubstr(dir.file(c.name)));
    EXPECT_THAT(log.warnings[0], HasSubstr(c.reason));
  }
}

TEST(BadAssets, DecodedImagesStopAtTheBudgetWithOneWarningEach) {
  TempDir dir;
  for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
    sdlt::writePng(dir.file(name), 64, 64, {255, 255, 255, 255});
  // 64 * 64 pixels at four bytes each are 16384 bytes; the cache below gets room for three, 49152.
  const size_t oneImage = 64 * 64 * 4;
  LogCatcher log;
  sdlb::SdlTextureCache cache(dir.path(), 3 * oneImage);
  // The three images fill the budget exactly, so the second a.png can succeed only if it spends
  // nothing.
  for (const char* name : {"a.png", "b.png", "c.png", "a.png"})
    EXPECT_FALSE(cache.addImage(name)->isPlaceholder());
  EXPECT_EQ(cache.decodedBytes(), 3 * oneImage) << "an image read again is not counted again";
  EXPECT_TRUE(log.warnings.empty());
  // A fourth image would bring the total to 65536 bytes, so it is refused; the loaded ones are not
  // evicted to make room. d.png is asked for twice but warns once, which makes two warnings for
  // three requests.
  for (const char* name : {"d.png", "e.png", "d.png"}) EXPECT_TRUE(cache.addImage(name)->isPlaceholder());
  ASSERT_EQ(log.warnings.size(), 2u);
  EXPECT_THAT(log.warnings[0], HasSubstr("\"d.png\""));
  EXPECT_THAT(log.warnings[0], HasSubstr("budget"));
  EXPECT_THAT(log.warnings[1], HasSubstr("\"e.png\""));
  EXPECT_EQ(cache.decodedBytes(), 3 * oneImage);
}

}  // namespace
