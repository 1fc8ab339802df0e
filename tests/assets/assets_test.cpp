/*
 * Checks the asset files listed in the manifest by loading them with real decoders or reading
 * their bytes. The Media tests share one SDL setup, opened before the first of them and closed
 * after the last; the music loop, particle and source tests work on plain file contents and need
 * none of it. Most tests walk a manifest list under SCOPED_TRACE, so a failure names its file. A
 * failed ASSERT leaves the whole test, so the files after it in the list go unchecked, while a
 * failed EXPECT lets the loop go on.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "manifest.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = ZEN_ASSET_DIR;
// Samples per second of the opened device; the length of each decoded sound is worked out from it.
constexpr int kRate = 22050;

// A file that cannot be opened gives an empty string, not an error, so callers check the size or
// content themselves.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The dot is kept and the case is unchanged: "menu.mp3" gives ".mp3".
std::string ext(std::string_view name) {
  return fs::path(std::string(name)).extension().string();
}

class Media : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before SDL_Init, which picks the driver. The dummy one needs no sound hardware,
    // and the final 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    Mix_Init(MIX_INIT_MP3);
    // No format changes allowed: chunks come out as 16-bit mono at kRate, which the durations below assume.
    ASSERT_EQ(Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0), 0) << Mix_GetError();
  }
  // Closes in the reverse order of the setup, with SDL itself last because the other libraries
  // rest on it.
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

TEST_F(Media, EveryImageDecodes) {
  for (std::string_view name : assetgen::kImages) {
    SCOPED_TRACE(std::string(name));
    SDL_Surface* s = IMG_Load((kAssets / std::string(name)).c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_GT(s->w, 0);
    EXPECT_GT(s->h, 0);
    SDL_FreeSurface(s);
  }
}

// The game's layout relies on these pixel sizes (the names say so, or the image is stretched from one pixel).
TEST_F(Media, ImagesWithFixedSizes) {
  struct Case {
    const char* name;
    // A height of 0 is not checked: ship500px.png only has to be 500 wide.
    int w, h;
  } cases[] = {{"ship500px.png", 500, 0}, {"Rocket100X250.png", 100, 250}, {"menuColor.png", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s = IMG_Load((kAssets / c.name).c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.w);
    if (c.h) {
      EXPECT_EQ(s->h, c.h);
    }
    SDL_FreeSurface(s);
  }
}

// Sprites are drawn over the scene, so any alpha left on their outer pixels shows as the outline of their
// square. Glows must fade out before the edge, not be cut one pixel in. Only pictures that run past an
// edge on screen keep alpha there.
TEST_F(Media, SoftContentFadesOutBeforeTheImageEdge) {
  // One bit per side, so sides combine by OR and kAll is 1 + 2 + 4 + 8 = 15. A set bit means the
  // picture may keep alpha on that side.
  enum : unsigned { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kAll = 15 };
  struct Open {
    const char* name;
    unsigned edges;
    const char* why;
  };
  const Open open[] = {
      {"gameOverBg.png", kAll, "full-screen backdrop"},
      {"aboutAuthorPage.png", kAll, "full-screen backdrop"},
      {"banner_twitter.jpg", kAll, "a JPEG banner, opaque by nature"},
      {"bg_front_spacedust.png", kAll, "screen-filling dust layer"},
      {"menuColor.png", kAll, "one pixel stretched over the screen"},
      {"pauseColor.png", kAll, "tint stretched over the screen"},
      {"notification_bar.png", kAll, "band across the screen width"},
      {"upperInfo.png", kTop, "hangs from the top of the screen"},
      {"upperInfoPlay.png", kTop, "hangs from the top of the screen"},
      {"upperInfoPaused.png", kTop, "hangs from the top of the screen"},
  };
  // Catches entries left behind when an asset is renamed or dropped, since the new name would then
  // be checked without its exemption.
  for (const Open& o : open) {
    EXPECT_NE(std::find(std::begin(assetgen::kImages), std::end(assetgen::kImages), o.name),
              std::end(assetgen::kImages))
        << o.name << " is no longer an asset";
  }
  for (std::string_view name : assetgen::kImages) {
    SCOPED_TRACE(std::string(name));
    // An image without an entry keeps 0, so all four of its sides are checked.
    unsigned edges = 0;
    for (const Open& o : open)
      if (name == o.name) edges = o.edges;
    if (edges == kAll) continue;
    SDL_Surface* loaded = IMG_Load((kAssets / std::string(name)).c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which is why alpha can be read
    // at offset 3 below. A picture without alpha comes out opaque.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    const int w = s->w, h = s->h;
    auto alpha = [&](int x, int y) {
      // Rows are pitch bytes apart, which may be more than w * 4. With a pitch of 48, pixel (2, 1)
      // has its alpha at 48 + 8 + 3 = 59.
      return int(static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]);
    };
    // The largest alpha on ring r (0 = outermost) over the closed edges.
    auto ringMax = [&](int r) {
      int m = 0;
      for (int i = r; i < w - r; ++i) {
        if (!(edges & kTop)) m = std::max(m, alpha(i, r));
        if (!(edges & kBottom)) m = std::max(m, alpha(i, h - 1 - r));
      }
      // The corners belong to both loops, so with only the top open, the ends of the top row still
      // count through the left and right sides.
      for (int j = r; j < h - r; ++j) {
        if (!(edges & kLeft)) m = std::max(m, alpha(r, j));
        if (!(edges & kRight)) m = std::max(m, alpha(w - 1 - r, j));
      }
      return m;
    };
    // At least 5 pixels each way keeps rings 0 and 1 apart: at width 5 they use columns 0 and 4,
    // then 1 and 3.
    ASSERT_GT(std::min(w, h), 4);
    EXPECT_LE(ringMax(0), 4) << "alpha on the outermost pixels";
    // Catches a glow whose border was merely blanked: alpha 0 outside and 120 just inside passes
    // the check above and fails here.
    EXPECT_LE(ringMax(1), 32) << "alpha cut off one pixel inside the edge";
    SDL_FreeSurface(s);
  }
}

TEST_F(Media, EverySoundDecodesIsAudibleAndMusicLasts20To60Seconds) {
  for (std::string_view name : assetgen::kSounds) {
    SCOPED_TRACE(std::string(name));
    std::string bytes = slurp(kAssets / std::string(name));
    // A plain WAV header takes 44 bytes, so a file must hold more than that; it also keeps the
    // fixed offsets below in range.
    ASSERT_GT(bytes.size(), 44u);
    if (ext(name) == ".wav") {
      EXPECT_EQ(bytes.substr(0, 4), "RIFF");
      // Bytes 4 to 7 hold the RIFF size and are skipped. The format chunk has to come straight
      // after "WAVE".
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    } else {  // a real MP3: a frame sync at the start (no ID3 tag is written)
      EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
      // A frame sync is eleven set bits: the whole first byte and the top three of the second, so
      // 0xFB passes because 0xFB & 0xE0 is 0xE0.
      EXPECT_EQ(uint8_t(bytes[1]) & 0xE0, 0xE0);
    }
    // Despite its name it decodes MP3 as well, and converts to the format of the open device.
    Mix_Chunk* chunk = Mix_LoadWAV((kAssets / std::string(name)).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // Two bytes per mono sample make 44100 bytes a second, so 882000 bytes last 20 s.
    double seconds = double(chunk->alen) / (kRate * 2);
    const int16_t* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    int peak = 0;
    for (size_t i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(int(pcm[i])));
    EXPECT_GT(peak, 8000) << "nearly silent";
    Mix_FreeChunk(chunk);
    // The name decides which limits apply: a new track without "music" in its name has to be added
    // here, or it is held to the 3 s of an effect.
    bool music = name.find("music") != std::string_view::npos || name == "menu.mp3" || name == "low_hp.mp3";
    if (music) {
      EXPECT_GE(seconds, 20.0);
      EXPECT_LE(seconds, 60.0);
    } else {
      EXPECT_GT(seconds, 0.03);
      EXPECT_LT(seconds, 3.0);
    }
  }
}

// A looping WAV track must not click where it wraps: the step from its last sample to its first is no
// larger than the largest step inside it.
TEST(Music, WavLoopsWrapWithoutAJump) {
  for (std::string_view name : assetgen::kSounds) {
    if (ext(name) != ".wav" || name.find("music") == std::string_view::npos) continue;
    SCOPED_TRACE(std::string(name));
    std::string bytes = slurp(kAssets / std::string(name));
    // The samples start 8 bytes on, after the tag and its 32-bit size: with "data" at 36 they
    // begin at 44. All that follows is read as 16-bit samples, so this has to be the last chunk.
    size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::vector<int16_t> s((bytes.size() - data - 8) / 2);
    std::copy_n(bytes.data() + data + 8, s.size() * 2, reinterpret_cast<char*>(s.data()));
    ASSERT_GT(s.size(), 1000u);
    int inside = 0;
    for (size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::abs(s[i] - s[i - 1]));
    // With a first sample of 120 and a last of -80 the wrap is a step of 200, which passes only if
    // some step inside is at least as large.
    EXPECT_LE(std::abs(s.front() - s.back()), inside);
  }
}

TEST_F(Media, FontsOpenAndHaveTheGlyphsTheGameWrites) {
  for (std::string_view name : assetgen::kFonts) {
    SCOPED_TRACE(std::string(name));
    TTF_Font* f = TTF_OpenFont((kAssets / std::string(name)).c_str(), 40);
    ASSERT_NE(f, nullptr) << TTF_GetError();
    // Only these characters are looked up, so a character that new text brings in has to be added
    // here to be covered.
    for (char ch : std::string("LEVEL 0123456789 POINTS +%!:"))
      EXPECT_TRUE(TTF_GlyphIsProvided32(f, Uint32(ch))) << ch;
    if (name == "Arial.ttf") {
      EXPECT_TRUE(TTF_GlyphIsProvided32(f, 0x221E));  // the normal gun's "∞"
    }
    TTF_CloseFont(f);
  }
}

TEST(Particles, EveryDefinitionIsADictionaryWithTheEngineKeysAndAnExistingTexture) {
  const char* keys[] = {"maxParticles",
                        "duration",
                        "particleLifespan",
                        "angle",
                        "speed",
                        "sourcePositionVariancex",
                        "sourcePositionVariancey",
                        "gravityx",
                        "gravityy",
                        "startColorRed",
                        "startColorAlpha",
                        "finishColorAlpha",
                        "startParticleSize",
                        "finishParticleSize",
                        "emitterType",
                        "maxRadius",
                        "minRadius",
                        "rotatePerSecond",
                        "blendFuncSource",
                        "blendFuncDestination",
                        "textureFileName"};
  for (std::string_view name : assetgen::kParticles) {
    SCOPED_TRACE(std::string(name));
    std::string xml = slurp(kAssets / std::string(name));
    ASSERT_FALSE(xml.empty());
    // Starts as null so that a file that does not parse is caught by the check after the call.
    plist_t root = nullptr;
    plist_from_memory(xml.data(), uint32_t(xml.size()), &root);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(plist_get_node_type(root), PLIST_DICT);
    // The items found still belong to root and are released with it, not one by one.
    for (const char* k : keys) EXPECT_NE(plist_dict_get_item(root, k), nullptr) << k;
    char* texture = nullptr;
    // Hands back a copy that the test must free; a missing key or a value that is not a string
    // leaves texture null.
    if (plist_t t = plist_dict_get_item(root, "textureFileName")) plist_get_string_val(t, &texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(fs::exists(kAssets / texture)) << texture;
    std::free(texture);
    plist_free(root);
  }
}

// Game code can never name an asset that is not there.
TEST(Sources, EveryAssetNameInTheGameCodeExists) {
  const fs::path src = ZEN_SOURCE_DIR;
  if (!fs::is_directory(src)) GTEST_SKIP() << "no game sources yet";
  // Takes a quoted name ending in one of these extensions, with group 1 the name without quotes. A
  // bare ".png" matches too, so code that joins a name from parts is reported: names have to be
  // written whole.
  const std::regex literal(R"re("([^"\\\n]*\.(png|jpg|mp3|wav|plist|ttf))")re");
  // A set lists a name once per source file, however often that file uses it.
  std::set<std::string> missing;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    std::string x = e.path().extension().string();
    if (!e.is_regular_file() || (x != ".cpp" && x != ".h" && x != ".hpp" && x != ".cc")) continue;
    std::string text = slurp(e.path());
    for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
      if (!fs::exists(kAssets / (*m)[1].str()))
        missing.insert((*m)[1].str() + " (" + fs::relative(e.path(), src).string() + ")");
  }
  // Reported after the scan, so one run shows all missing names together.
  for (const std::string& m : missing) ADD_FAILURE() << "missing asset " << m;
}

}  // namespace
