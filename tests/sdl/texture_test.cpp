/*
 * Checks how image files become textures: sizes read from headers, pixels decoded at once or
 * later, visible boxes and tiles found, and copies uploaded to renderers. Most tests write images
 * into a temporary folder, point a cache at it and follow one path: addImage gives a texture,
 * surface() its decoded pixels, textureFor() a renderer's own copy. With background jobs given,
 * decoding waits for the jobs or for the first use, so the order of those calls matters. Later
 * tests add a second folder of packed pixels, named after the image plus ".pixels". To show which
 * source was used, some of them pack one image's pixels as if they came from another's PNG.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures.h"
#include "packed_image.h"
#include "sdl_texture.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;

TEST(SdlTextureCache, ReadsTheRealSizeWithoutAWindow) {
  TempDir dir;
  // The sides differ, so a width and height read in the wrong order would show.
  sdlt::writePng(dir.file("ship.png"), 37, 81, {10, 20, 30, 255});
  sdlb::SdlTextureCache cache(dir.path());
  eng::Texture* t = cache.addImage("ship.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 37);
  EXPECT_EQ(t->getPixelsHigh(), 81);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(cache.addImage("ship.png"), t);
  EXPECT_EQ(cache.getTextureForKey("ship.png"), t);
  // A lookup by key does not load: a name that was not added gives null, where addImage would give
  // a placeholder.
  EXPECT_EQ(cache.getTextureForKey("other.png"), nullptr);
}

TEST(SdlTextureCache, BadFilesGiveOnePlaceholderAndOneWarningNamingThem) {
  TempDir dir;
  sdlt::writePng(dir.file("cut.png"), 64, 64, {255, 255, 255, 255});
  sdlt::truncateFile(dir.file("cut.png"), 0.5);
  sdlt::writeBytes(dir.file("text.png"), "this is not an image");
  sdlt::writeBytes(dir.file("empty.png"), "");
  // A real PNG whose header claims 100000 x 100000 pixels.
  sdlt::writePng(dir.file("giant.png"), 4, 4, {255, 255, 255, 255});
  {
    // Opening for both reading and writing keeps the rest of the file; opening for writing alone
    // would empty it.
    std::fstream f(dir.file("giant.png"), std::ios::in | std::ios::out | std::ios::binary);
    // Big-endian, as PNG stores its numbers: 0x000186A0 is 65536 + 34464 = 100000. The casts are
    // needed because 0x86 and 0xA0 do not fit a signed char, and braces refuse to narrow.
    const char side[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xA0)};
    // The width follows the 8-byte signature, the chunk's 4-byte length and its 4-byte type: 8 + 4
    // + 4 = 16. The height comes right after it, so the two writes set both.
    f.seekp(16);
    f.write(side, 4);
    f.write(side, 4);
  }
  ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);  // must not wait for a writer
  for (const char* name : {"cut.png", "text.png", "empty.png", "giant.png", "pipe.png", "absent.png",
                           "../escape.png", "/etc/passwd"}) {
    // A new catcher and a new cache for each name, so that the count of one warning below belongs
    // to this file alone.
    LogCatcher log;
    sdlb::SdlTextureCache cache(dir.path());
    eng::Texture* t = cache.addImage(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->isPlaceholder()) << name;
    EXPECT_EQ(t->getPixelsWide(), 32) << name;
    EXPECT_EQ(t->getPixelsHigh(), 32) << name;
    // The placeholder is cached under the bad name too. This second request must come before the
    // warnings are counted, to prove that it adds none.
    EXPECT_EQ(cache.addImage(name), t) << name;
    // An ASSERT, since the next lines read warnings[0] and must not run on an empty list.
    ASSERT_EQ(log.warnings.size(), 1u) << name;
    EXPECT_NE(log.warnings[0].find(name), std::string::npos) << log.warnings[0];
    if (std::string(name) == "giant.png") {
      EXPECT_NE(log.warnings[0].find("100000x100000"), std::string::npos) << log.warnings[0];
    }
  }
}

TEST(SdlTextureCache, PlaceholderIsAVisibleChecker) {
  SDL_Surface* s = sdlb::makePlaceholderSurface();
  ASSERT_NE(s, nullptr);
  // Eight pixels apart lands in the neighbouring square: the first is magenta, the second black.
  const SDL_Color a = sdlt::colourAt(s, 0, 0), b = sdlt::colourAt(s, 8, 0);
  EXPECT_EQ(a.r, 255);
  EXPECT_EQ(a.g, 0);
  EXPECT_EQ(a.b, 255);
  // The channels are unsigned, so their sum is 0 only when each of them is 0.
  EXPECT_EQ(b.r + b.g + b.b, 0);
  SDL_FreeSurface(s);
}

}  // namespace

namespace {

// A w by h texture whose pixel (x, y) is visible where inside(x, y) says so.
template <class F>
eng::RefPtr<sdlb::SdlTexture> shaped(int w, int h, F inside) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The pitch is in bytes and the pointer steps by four, hence the division. Pixels outside
      // the shape are white with alpha 0, so a box found from colour instead of alpha would come
      // out too large.
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = inside(x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    }
  }
  // The surface goes to the texture and is not freed here.
  return eng::makeRef<sdlb::SdlTexture>(s, "shaped", false);
}

// Whether (x, y) lies inside or on the convex polygon (any winding).
bool insideConvex(const SDL_FPoint* p, int n, float x, float y) {
  // The side of the first edge that decides; 0 until there is one. Taking it from the polygon
  // itself is what lets either winding work.
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint a = p[i], b = p[(i + 1) % n];
    // Positive on one side of the edge, negative on the other. For the edge (0,0) to (1,0) and the
    // point (0.5,0.5) it is 1 * 0.5 - 0 * 0.5 = 0.5.
    const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    // A point on the line through an edge has no side there, and rounding could give it either
    // sign, so the other edges decide.
    if (std::abs(cross) < 1e-6f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  // Also reached with no points at all, so the number of points has to be checked separately.
  return true;
}

TEST(SdlTexture, BoxHoldsEveryVisiblePixel) {
  struct Case {
    const char* what;
    eng::RefPtr<sdlb::SdlTexture> texture;
    int points;
  } cases[] = {
      {"opaque", shaped(10, 6, [](int, int) { return true; }), 4},
      {"centred square", shaped(20, 20, [](int x, int y) { return x >= 5 && x < 15 && y >= 5 && y < 15; }),
       4},
      {"disc", shaped(64, 64, [](int x, int y) { return std::hypot(x + 0.5 - 32, y + 0.5 - 32) < 32; }), 4},
      {"one pixel", shaped(9, 9, [](int x, int y) { return x == 8 && y == 0; }), 4},
      {"invisible", shaped(8, 8, [](int, int) { return false; }), 0},
  };
  for (const auto& c : cases) {
    sdlb::SdlTexture& t = *c.texture;
    // Checked before the pixels: the polygon test below accepts everything when there are no
    // points, and would hide a missing box.
    ASSERT_EQ(t.boxPoints(), c.points) << c.what;
    const SDL_Surface* s = t.surface();
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        // The top byte of an ARGB8888 pixel is its alpha; a pixel with none may lie outside the
        // box.
        if (!(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] >> 24)) continue;
        // The box is in fractions of the image, so pixel centres are scaled to match: column 5 of
        // 20 is 5.5 / 20 = 0.275.
        const float u = (x + 0.5f) / s->w, v = (y + 0.5f) / s->h;
        ASSERT_TRUE(insideConvex(t.box(), t.boxPoints(), u, v)) << c.what << " " << x << "," << y;
      }
    }
  }
  // The square covers columns 5 to 14. One texel further out on the left is 4 / 20 = 0.2; at the
  // bottom the edge at 15 moves to 16, and 16 / 20 = 0.8.
  EXPECT_NEAR(cases[1].texture->box()[0].x, 0.2f, 1e-6);  // one empty texel kept for filtering
  EXPECT_NEAR(cases[1].texture->box()[2].y, 0.8f, 1e-6);
}

}  // namespace

namespace {

// A PNG with a visible disc in a transparent field: pixels and a box worth comparing.
void writeDisc(const std::string& path, int side) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  // The divisions are whole numbers: a side of 48 gives the centre (24, 16) and the radius 12.
  // Being off centre, the disc shows a flipped or transposed image. Each opaque pixel's colour
  // comes from its place, x * 3 + y, so shifted pixels show as well.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      sdlt::setPixel(s, x, y,
                     std::hypot(x - side / 2, y - side / 3) < side / 4 ? 0xFF000000u | Uint32(x * 3 + y) : 0);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  // Two null surfaces count as different, so a failed decode on both sides cannot pass for a
  // match. The formats must agree because raw pixel values are compared.
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (sdlt::pixelAt(a, x, y) != sdlt::pixelAt(b, x, y)) return false;
  return true;
}

TEST(SdlTextureCache, DecodingLaterGivesTheSamePixelsAndBox) {
  TempDir dir;
  writeDisc(dir.file("disc.png"), 48);
  sdlb::SdlTextureCache now(dir.path());
  // This cache has no jobs and serves as the reference. It must outlive the loop, which reads its
  // pixels and box.
  auto* expected = static_cast<sdlb::SdlTexture*>(now.addImage("disc.png"));
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "decoded in the background" : "decoded on first use");
    LogCatcher log;
    // Nothing runs until start() is called, so the checks right after addImage see the image still
    // undecoded in both rounds.
    auto jobs = std::make_shared<sdlb::BackgroundJobs>();
    sdlb::SdlTextureCache later(dir.path(), sdlb::kDecodedImageBudget, jobs);
    auto* t = static_cast<sdlb::SdlTexture*>(later.addImage("disc.png"));
    EXPECT_FALSE(t->decoded());
    EXPECT_EQ(t->getPixelsWide(), 48);
    EXPECT_EQ(t->getPixelsHigh(), 48);
    EXPECT_EQ(later.decodedBytes(), now.decodedBytes());  // the budget holds the pixels to come
    if (background) {
      jobs->start();
      // Waits at most 500 * 2 ms, about a second, so that a stuck job fails the next check instead
      // of hanging the test.
      for (int i = 0; i < 500 && jobs->pending(); ++i) SDL_Delay(2);
      EXPECT_EQ(jobs->pending(), 0u);
    }
    // In the round without a started job, this call does the decoding, so it has to come before
    // decoded() and the box are checked.
    EXPECT_TRUE(samePixels(t->surface(), expected->surface()));
    EXPECT_TRUE(t->decoded());
    // Compared exactly, without a tolerance: the same pixels have to give the very same box,
    // whichever way they were decoded.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t->box()[i].x, expected->box()[i].x) << i;
      EXPECT_EQ(t->box()[i].y, expected->box()[i].y) << i;
    }
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_TRUE(log.warnings.empty());
  }
}

TEST(SdlTextureCache, AnImageCutShortWarnsOnceWhenFirstUsedAndDrawsTheChecker) {
  TempDir dir;
  writeDisc(dir.file("cut.png"), 64);
  sdlt::truncateFile(dir.file("cut.png"), 0.5);
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "decoded in the background" : "decoded on first use");
    LogCatcher log;
    auto jobs = std::make_shared<sdlb::BackgroundJobs>();
    sdlb::SdlTextureCache cache(dir.path(), sdlb::kDecodedImageBudget, jobs);
    auto* t = static_cast<sdlb::SdlTexture*>(cache.addImage("cut.png"));
    if (background) {
      jobs->start();
      for (int i = 0; i < 500 && jobs->pending(); ++i) SDL_Delay(2);
    }
    // Its header was whole: the size it declares stands, and nothing is known to be wrong yet.
    EXPECT_EQ(t->getPixelsWide(), 64);
    // True in the background round as well, where the decode has already been tried: the failure
    // stays unreported until the pixels are asked for.
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_TRUE(log.warnings.empty());
    // The turning point of the test: the first use of the pixels swaps in the checker and gives
    // the warning.
    SDL_Surface* s = t->surface();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(sdlt::pixelAt(s, 0, 0), 0xFFFF00FFu);  // the checker, stretched over the declared size
    EXPECT_EQ(t->getPixelsWide(), 64);
    // Neither a second use nor a second addImage may warn again; the count below covers both.
    t->surface();
    EXPECT_EQ(cache.addImage("cut.png"), t);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("cut.png"), std::string::npos) << log.warnings[0];
  }
}

TEST(SdlTextureCache, AnUploadedImageLetsItsPixelsGoAndReadsThemAgainForAnotherRenderer) {
  TempDir dir;
  writeDisc(dir.file("disc.png"), 32);
  sdlb::SdlTextureCache reference(dir.path());
  // The surface belongs to the reference cache's texture, so that cache has to live as long as the
  // comparisons. It is never uploaded, since an upload would let these pixels go.
  SDL_Surface* expected = static_cast<sdlb::SdlTexture*>(reference.addImage("disc.png"))->surface();
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "decoded later" : "decoded at once");
    sdlb::SdlTextureCache cache(dir.path(), sdlb::kDecodedImageBudget,
                                later ? std::make_shared<sdlb::BackgroundJobs>() : nullptr);
    auto* t = static_cast<sdlb::SdlTexture*>(cache.addImage("disc.png"));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    // The first round's upload drops the decoded pixels, so the second can only succeed by reading
    // the image again for its new renderer.
    for (int round = 0; round < 2; ++round) {
      SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
      // Stands for the renderer's life: it is handed over with the renderer and dropped just
      // before the renderer is destroyed. SDL destroys a renderer's textures with it, so a texture
      // kept from the first round must not be used in the second.
      auto alive = std::make_shared<int>();
      SDL_Texture* gpu = t->textureFor(r, alive);
      ASSERT_NE(gpu, nullptr) << round;
      EXPECT_EQ(t->surface(), nullptr) << round;  // the renderer holds its own copy
      SDL_FillRect(target, nullptr, 0);
      SDL_RenderCopy(r, gpu, nullptr, nullptr);
      // SDL queues its drawing commands; without the flush the target's pixels could be read
      // before the copy has been carried out.
      SDL_RenderFlush(r);
      EXPECT_TRUE(samePixels(target, expected)) << round;
      alive.reset();
      SDL_DestroyRenderer(r);
    }
    SDL_FreeSurface(target);
  }
}

}  // namespace

namespace {

// Binary mode keeps the bytes as they are on disk, which matters where they are compared with
// those a packed file was made from. A file that cannot be opened gives an empty string.
std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(PackedImage, UnpacksThePixelsAndBoxOnlyOfTheVeryPngItWasMadeFrom) {
  TempDir dir;
  writeDisc(dir.file("a.png"), 40);
  writeDisc(dir.file("b.png"), 41);
  const std::string png = readAll(dir.file("a.png")), other = readAll(dir.file("b.png"));
  const sdlb::DecodedImage decoded = sdlb::decodeImage(png);
  const std::string p = sdlb::packed::pack(decoded, png, 3);
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(sdlb::packed::madeFrom(p, png, 40, 40));
  std::string changed = png;
  // One bit in the middle: the length and the header stay the same, so only a check over the PNG's
  // contents can tell the two apart.
  changed[changed.size() / 2] ^= 1;
  EXPECT_FALSE(sdlb::packed::madeFrom(p, other, 40, 40));
  EXPECT_FALSE(sdlb::packed::madeFrom(p, changed, 40, 40));
  // The right bytes with the wrong size are refused too.
  EXPECT_FALSE(sdlb::packed::madeFrom(p, png, 41, 40));

  sdlb::DecodedImage u = sdlb::packed::unpack(p);
  EXPECT_TRUE(samePixels(u.surface, decoded.surface));
  EXPECT_EQ(u.visible, decoded.visible);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(u.box[i].x, decoded.box[i].x) << i;
    EXPECT_EQ(u.box[i].y, decoded.box[i].y) << i;
  }

  std::string flipped = p, wider = p;
  // One bit, 40 bytes before the end, so the header and the length stay valid and the damage must
  // be found in the pixel data itself.
  flipped[p.size() - 40] ^= 0x10;
  wider[4] += 1;  // the width
  const std::pair<const char*, std::string> damaged[] = {{"empty", ""},
                                                         {"header only", p.substr(0, 64)},
                                                         {"cut short", p.substr(0, p.size() - 9)},
                                                         {"a bit flipped in the pixels", flipped},
                                                         {"another size in the header", wider}};
  for (const auto& [what, bytes] : damaged) {
    // Damage is reported by a null surface, not by a partly filled image.
    sdlb::DecodedImage d = sdlb::packed::unpack(bytes);
    EXPECT_EQ(d.surface, nullptr) << what;
  }
}

// Two specks in opposite corners of an otherwise clear image: one with visible tiles.
void writeSpecks(const std::string& path, int side) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  // For a side of 256 the specks cover 0 to 4 and 251 to 255 both ways. Almost all of the image is
  // empty, which makes drawing by tiles worthwhile, and there is something to see in both the
  // first and the last band.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if ((x < 5 && y < 5) || (x >= side - 5 && y >= side - 5))
        sdlt::setPixel(s, x, y, 0xFF000000u | x << 8 | y);
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

TEST(PackedImage, GivesThePixelsBandByBandWithTheirTiles) {
  TempDir dir;
  constexpr int side = 256;  // two bands
  writeSpecks(dir.file("specks.png"), side);
  const std::string png = readAll(dir.file("specks.png"));
  const sdlb::DecodedImage decoded = sdlb::decodeImage(png);
  ASSERT_FALSE(decoded.tiles.empty());
  const std::string p = sdlb::packed::pack(decoded, png, 3);
  // The form of std::equal with both ends also compares the lengths, so a missing or an extra tile
  // fails. SDL_Rect has no operator==, hence the explicit comparison.
  const auto sameTiles = [&](const std::vector<SDL_Rect>& tiles) {
    return std::equal(tiles.begin(), tiles.end(), decoded.tiles.begin(), decoded.tiles.end(),
                      [](const SDL_Rect& a, const SDL_Rect& b) { return SDL_RectEquals(&a, &b); });
  };
  EXPECT_TRUE(sameTiles(sdlb::packed::unpack(p).tiles));
  sdlb::DecodedImage described;
  ASSERT_TRUE(sdlb::packed::describe(p, &described));
  EXPECT_TRUE(sameTiles(described.tiles));
  // Describing gives the tiles and the row information without unpacking the pixels, so no surface
  // is made.
  EXPECT_EQ(described.surface, nullptr);
  // Whether a row holds two colours is told without the pixels.
  EXPECT_TRUE(described.rowsDiffer);
  // The opposite case: an image of one colour, where no row holds two.
  sdlt::writePng(dir.file("plain.png"), 40, 40, {10, 20, 30, 255});
  const std::string plain = readAll(dir.file("plain.png"));
  sdlb::DecodedImage plainRows;
  ASSERT_TRUE(sdlb::packed::describe(sdlb::packed::pack(sdlb::decodeImage(plain), plain, 3), &plainRows));
  EXPECT_FALSE(plainRows.rowsDiffer);

  // Taken as one block, which relies on rows without padding: 256 * 4 = 1024 bytes each, 262144 in
  // all.
  const std::string whole(static_cast<const char*>(decoded.surface->pixels), side * side * 4);
  std::string got;
  int next = 0;
  // The callback gets the pixels, the first row and the number of rows. Following the next
  // expected row proves that the bands come in order, without gaps or overlaps; returning true
  // asks for more.
  EXPECT_TRUE(sdlb::packed::unpackBands(p, [&](const void* px, int y, int n) {
    EXPECT_EQ(y, next);
    next = y + n;
    got.append(static_cast<const char*>(px), size_t(n) * side * 4);
    return true;
  }));
  EXPECT_EQ(got, whole);
  std::string flipped = p;
  flipped[p.size() - 40] ^= 0x10;
  const std::pair<const char*, std::string> damaged[] = {{"empty", ""},
                                                         {"cut short", p.substr(0, p.size() - 9)},
                                                         {"a bit flipped in the pixels", flipped},
                                                         {"with more after it", p + "x"}};
  auto any = [](const void*, int, int) { return true; };
  for (const auto& [what, bytes] : damaged) EXPECT_FALSE(sdlb::packed::unpackBands(bytes, any)) << what;
  // A callback that refuses the second band makes the whole call fail, although the data is sound.
  EXPECT_FALSE(sdlb::packed::unpackBands(p, [](const void*, int y, int) { return y == 0; }));
}

// On OpenGL the packed pixels go up a band at a time; damaged ones give the PNG's pixels, unwarned.
TEST(SdlTextureCache, PackedPixelsUploadToOpenGlInBandsAndDamageGivesThePng) {
  constexpr int w = 1024, h = 72;  // three bands
  SDLT_OPEN_GL_CANVAS(canvas, gl, w, h);
  TempDir dir, packs;
  SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Green follows the column and blue the row, so a band drawn at the wrong height or a shifted
  // row shows. The remainder by 251 keeps green within its byte across all 1024 columns.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sdlt::setPixel(grey, x, y, 0xFF000000u | Uint32(x % 251) << 8 | Uint32(y));
  IMG_SavePNG(grey, dir.file("grey.png").c_str());
  sdlt::writePng(dir.file("red.png"), w, h, {255, 0, 0, 255});
  const std::string png = readAll(dir.file("grey.png"));
  // Red pixels that claim to come from grey.png show whether the packed file was used.
  const std::string claims = sdlb::packed::pack(sdlb::decodeImage(readAll(dir.file("red.png"))), png, 3);
  std::string flipped = claims;
  flipped[claims.size() - 40] ^= 0x10;
  const std::vector<Uint32> red(size_t(w) * h, 0xFFFF0000u);
  std::vector<Uint32> greyPixels;
  // Copied out before the surface is freed, as the expected result for the damaged case.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) greyPixels.push_back(sdlt::pixelAt(grey, x, y));
  SDL_FreeSurface(grey);
  const struct {
    const char* what;
    std::string packed;
    const std::vector<Uint32>& expected;
  } cases[] = {{"whole", claims, red}, {"a bit flipped in the pixels", flipped, greyPixels}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written before the cache is made and the image added, so that the packed file is there
    // whenever the cache looks for it.
    sdlt::writeBytes(packs.file("grey.png.pixels"), c.packed);
    LogCatcher log;
    auto jobs = std::make_shared<sdlb::BackgroundJobs>();
    sdlb::SdlTextureCache cache(dir.path(), sdlb::kDecodedImageBudget, jobs, packs.path());
    auto* t = static_cast<sdlb::SdlTexture*>(cache.addImage("grey.png"));
    jobs->start();
    auto alive = std::make_shared<int>();
    SDL_SetRenderDrawColor(gl, 0, 0, 0, 0);
    SDL_RenderClear(gl);
    // Asked for right after start(), without waiting: the result has to be the same whether or not
    // the job has finished. The canvas has the image's size, so each texel lands on one pixel and
    // the comparison can demand a difference of 0.
    SDL_RenderCopy(gl, t->textureFor(gl, alive), nullptr, nullptr);
    EXPECT_EQ(sdlt::worstChannelDifference(canvas.read(), c.expected), 0);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_EQ(t->surface(), nullptr);  // let go once uploaded
  }
}

// The packed pixels are used where, and only where, they were made from the PNG the cache reads; otherwise
// the PNG decodes (or warns) as it would without them.
TEST(SdlTextureCache, DecodesFromPackedPixelsOnlyWhereTheyWereMadeFromItsPng) {
  TempDir dir, packs;
  writeDisc(dir.file("disc.png"), 48);
  sdlt::writePng(dir.file("red.png"), 48, 48, {255, 0, 0, 255});
  const std::string disc = readAll(dir.file("disc.png")), red = readAll(dir.file("red.png"));
  // Both images must outlive the cases, which hold bare pointers to their surfaces.
  const sdlb::DecodedImage discPixels = sdlb::decodeImage(disc), redPixels = sdlb::decodeImage(red);
  // Red pixels that claim to come from the disc's PNG show whether the packed file was used.
  const std::string claimsDisc = sdlb::packed::pack(redPixels, disc, 3);
  // A null expected surface stands for the placeholder; the count of warnings is the one after the
  // first use of the pixels.
  struct Case {
    const char* what;
    std::string packed;
    bool cutPng;
    SDL_Surface* expected;
    size_t warnings;
  } cases[] = {
      {"made from it", sdlb::packed::pack(discPixels, disc, 3), false, discPixels.surface, 0},
      {"claims it", claimsDisc, false, redPixels.surface, 0},
      {"made from another PNG", sdlb::packed::pack(redPixels, red, 3), false, discPixels.surface, 0},
      {"damaged after the header", claimsDisc.substr(0, claimsDisc.size() - 9), false, discPixels.surface, 0},
      {"the PNG cut short since", claimsDisc, true, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written afresh in each round, so every case starts from a whole PNG and only the one that
    // asks for it is cut.
    sdlt::writeBytes(dir.file("disc.png"), disc);
    if (c.cutPng) sdlt::truncateFile(dir.file("disc.png"), 0.5);
    sdlt::writeBytes(packs.file("disc.png.pixels"), c.packed);
    LogCatcher log;
    auto jobs = std::make_shared<sdlb::BackgroundJobs>();
    sdlb::SdlTextureCache cache(dir.path(), sdlb::kDecodedImageBudget, jobs, packs.path());
    auto* t = static_cast<sdlb::SdlTexture*>(cache.addImage("disc.png"));
    jobs->start();
    SDL_Surface* s = t->surface();
    ASSERT_NE(s, nullptr);
    if (c.expected) {
      EXPECT_TRUE(samePixels(s, c.expected));
    }
    // In the cut case the packed pixels are intact but were made from the whole PNG. They must not
    // stand in for it, so the checker appears.
    EXPECT_EQ(t->isPlaceholder(), c.expected == nullptr);
    ASSERT_EQ(log.warnings.size(), c.warnings);
    if (c.warnings) {
      EXPECT_NE(log.warnings[0].find("disc.png"), std::string::npos) << log.warnings[0];
    }
  }
}

// After a scene change, images the new scene has not drawn leave an OpenGL renderer (SDL's software
// renderer keeps images prepared from its textures, so it keeps them all); one drawn again uploads anew,
// from its packed pixels where they match its PNG.
TEST(SdlTextureCache, ImagesNotDrawnSinceLeaveTheGpuAndUploadAgainFromTheirPackedPixels) {
  SDLT_OPEN_GL_CANVAS(canvas, gl, 8, 8);
  TempDir dir, packs;
  writeDisc(dir.file("kept.png"), 8);
  writeDisc(dir.file("gone.png"), 8);
  sdlt::writePng(dir.file("red.png"), 8, 8, {255, 0, 0, 255});
  auto jobs = std::make_shared<sdlb::BackgroundJobs>();
  sdlb::SdlTextureCache cache(dir.path(), sdlb::kDecodedImageBudget, jobs, packs.path());
  auto* kept = static_cast<sdlb::SdlTexture*>(cache.addImage("kept.png"));
  auto* gone = static_cast<sdlb::SdlTexture*>(cache.addImage("gone.png"));
  auto alive = std::make_shared<int>();
  // The disc's pixel (4, 2) as drawn: a dark red, where the red image is bright red.
  auto drawn = [&](sdlb::SdlTexture* t) {
    SDL_SetRenderDrawColor(gl, 0, 0, 0, 0);
    SDL_RenderClear(gl);
    SDL_RenderCopy(gl, t->textureFor(gl, alive), nullptr, nullptr);
    // Row 2, column 4 of a canvas 8 pixels wide: index 2 * 8 + 4 = 20.
    return canvas.read()[2 * 8 + 4];
  };
  // In a disc of side 8 the centre is (4, 2), and its colour is 4 * 3 + 2 = 14, or 0x0E.
  EXPECT_EQ(drawn(gone), 0xFF00000Eu);
  ASSERT_NE(kept->textureFor(gl, alive), nullptr);
  // Red pixels that claim to come from gone.png, written after its first decode, show its second.
  const sdlb::DecodedImage red = sdlb::decodeImage(readAll(dir.file("red.png")));
  sdlt::writeBytes(packs.file("gone.png.pixels"), sdlb::packed::pack(red, readAll(dir.file("gone.png")), 3));

  // Starts a new count of what has been drawn. Asking for a texture counts as drawing it, so the
  // next line keeps one image and leaves the other to be released.
  cache.forgetDrawn();
  kept->textureFor(gl, alive);
  EXPECT_EQ(cache.releaseUndrawn(), 1u);
  EXPECT_EQ(cache.releaseUndrawn(), 0u);  // already gone
  // Bright red proves that the image was read again after its release, and from the packed file
  // written in the meantime.
  EXPECT_EQ(drawn(gone), 0xFFFF0000u);

  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* software = SDL_CreateSoftwareRenderer(target);
  sdlb::SdlTextureCache other(dir.path());
  ASSERT_NE(static_cast<sdlb::SdlTexture*>(other.addImage("kept.png"))->textureFor(software, alive), nullptr);
  other.forgetDrawn();
  // The image has not been drawn since forgetDrawn(), yet with a software renderer nothing is
  // released.
  EXPECT_EQ(other.releaseUndrawn(), 0u);
  alive.reset();
  SDL_DestroyRenderer(software);
  SDL_FreeSurface(target);
}
