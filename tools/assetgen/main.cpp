// assetgen: writes every image, sound, font and particle definition of the game into one folder, the same
// bytes on every run, and a contact sheet of all images for review.
#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

#include "assetgen.h"
#include "manifest.h"

// Turns the job lists for images, sounds and particles into files in one output folder and copies
// the fonts beside them. Images and sounds are computed on threads but collected in job order.
// Each step adds its file names to one set and clears a shared success flag on a reported failure,
// so a single bad asset does not stop the run. At the end that set is compared with the manifest
// in both directions, and the flag decides the exit status. The finished canvases are kept in
// memory because the optional contact sheet and previews are drawn from them.
extern char** environ;

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Closing before the test flushes the buffered bytes, so an error that appears only at the final
// write still gives false. A failed open also ends as false, because the stream stays in its
// failed state.
bool writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  f.close();
  return bool(f);
}

// Builds a mono 16-bit PCM file in memory. Integers are pushed low byte first by shifting, so the
// result does not depend on the byte order of the machine.
std::string wavBytes(const std::vector<float>& s) {
  std::string out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 255));
  };
  auto u16 = [&](uint16_t v) { out.push_back(char(v & 255)), out.push_back(char(v >> 8)); };
  // Two bytes per sample. The RIFF size below leaves out its own 8-byte header but counts the
  // other 36 header bytes: 1000 samples give data = 2000, a RIFF size of 2036 and a file of 2044
  // bytes.
  uint32_t data = uint32_t(s.size() * 2);
  out += "RIFF";
  u32(36 + data);
  out += "WAVEfmt ";
  // In order: length of the format block, PCM, one channel, sample rate, bytes per second, bytes
  // per frame, bits per sample. The doubled rate and the 2 follow from mono 16-bit, so they must
  // change together with the channel count or sample width.
  u32(16), u16(1), u16(1), u32(kSampleRate), u32(kSampleRate * 2), u16(2), u16(16);
  out += "data";
  u32(data);
  // Clamping first keeps loud samples from wrapping round to the opposite sign. For example, -0.5
  // scales to -16383.5, rounds to -16384 and is stored as the bytes 00 C0.
  for (float x : s) u16(uint16_t(int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
  return out;
}

// Runs lame with fixed options; returns false (with its exit status printed) on failure.
bool encodeMp3(const fs::path& wav, const fs::path& mp3) {
  // The argument array holds pointers into these two strings, so they must stay alive and
  // unchanged until the process has been spawned.
  std::string in = wav.string(), out = mp3.string();
  const char* argv[] = {"lame",  "--silent",       "-b",       "96",        "-m",   "m", "--resample",
                        "22.05", "--noreplaygain", in.c_str(), out.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "lame", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    std::fprintf(stderr, "assetgen: cannot run lame (install the Debian package 'lame')\n");
    return false;
  }
  int status = 0;
  // Waiting makes the MP3 complete before the caller deletes the WAV. An encoder killed by a
  // signal has no exit code, so WIFEXITED is tested before WEXITSTATUS.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "assetgen: lame failed on %s\n", in.c_str());
    return false;
  }
  return true;
}

bool saveJpg(const ag::Canvas& c, const fs::path& p) {
  std::vector<uint8_t> px = c.rgba8();
  // The surface uses the pixels in px without copying them, so px must outlive it. The pitch is
  // four bytes per pixel with no padding between rows.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), c.width(), c.height(), 32, c.width() * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SaveJPG(s, p.string().c_str(), 90) == 0;
  SDL_FreeSurface(s);
  return ok;
}

void contactSheet(const std::vector<MadeImage>& images, const fs::path& path) {
  const int cols = 9, cell = 180, thumb = 150, labelH = 20;
  // Rounds up so a partly filled last row gets its space: 9 images need (9 + 8) / 9 = 1 row, 10
  // need 18 / 9 = 2.
  int rows = int((images.size() + cols - 1) / cols);
  ag::Canvas sheet(cols * cell, rows * (cell + labelH));
  sheet.clear(ag::hex(0x1a1d24));
  for (size_t i = 0; i < images.size(); ++i) {
    // Cells fill from left to right, then down. Image 10 is in column 1 of row 1, so its corner is
    // at (180, 200).
    int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + labelH);
    // a dark checkerboard shows what is transparent
    for (int y = 0; y < thumb; ++y)
      for (int x = 0; x < thumb; ++x)
        sheet.blend(cx + 15 + x, cy + 10 + y, ((x / 10 + y / 10) % 2) ? ag::hex(0x262a36) : ag::hex(0x20232c),
                    1);
    const ag::Canvas& c = images[i].canvas;
    // The smaller ratio makes the whole image fit the square with its shape kept. A 300 x 100
    // image gets k = 0.5 and becomes 150 x 50, placed 50 pixels down inside the square. The lower
    // bound of 1 keeps very thin images from shrinking to nothing.
    float k = std::min(float(thumb) / c.width(), float(thumb) / c.height());
    int w = std::max(1, int(c.width() * k)), h = std::max(1, int(c.height() * k));
    sheet.blit(c, cx + 15 + (thumb - w) / 2, cy + 10 + (thumb - h) / 2, w);
    std::string size = std::to_string(c.width()) + " x " + std::to_string(c.height());
    ag::Mask name = ag::Fonts::text(kSansFont, 13, images[i].name),
             dims = ag::Fonts::text(kSansFont, 11, size);
    sheet.mask(name, cx + cell * 0.5f - name.w * 0.5f, float(cy + cell - 14), ag::hex(0xe0e6f0));
    sheet.mask(dims, cx + cell * 0.5f - dims.w * 0.5f, float(cy + cell + 3), ag::hex(0x8a94a8));
  }
  if (!sheet.savePng(path.string()))
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.string().c_str());
}

int usage() {
  std::fprintf(stderr,
               "usage: assetgen --out DIR [--sheet PNG]\n"
               "  writes every asset into DIR; --sheet also writes a contact sheet of the images\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path outDir, sheetPath;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--out" || a == "--sheet") && i + 1 < argc) {
      (a == "--out" ? outDir : sheetPath) = argv[++i];
    } else if (a == "--help") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "assetgen: unknown argument '%s'\n", a.c_str());
      return usage();
    }
  }
  if (outDir.empty()) return usage();
  std::error_code ec;
  fs::create_directories(outDir, ec);
  // Tests the result rather than the error code, so a folder that already exists is accepted and a
  // plain file of that name is refused.
  if (!fs::is_directory(outDir)) {
    std::fprintf(stderr, "assetgen: cannot create %s\n", outDir.string().c_str());
    return 1;
  }
  if (!ag::Fonts::init()) {
    std::fprintf(stderr, "assetgen: cannot start the font library\n");
    return 1;
  }
  // Checked before any job starts, so a missing font ends the run with a clear message before any
  // asset is written.
  for (const std::string& f : {kDisplayFont, kSansFont, kSansBoldFont})
    if (!fs::exists(f)) {
      std::fprintf(stderr, "assetgen: missing font %s (run scripts/bootstrap)\n", f.c_str());
      return 1;
    }

  std::set<std::string> written;
  bool ok = true;

  // Images: each job is independent, so they run in parallel and are written in a fixed order.
  std::vector<ImageJob> ijobs = imageJobs();
  std::vector<std::future<ag::Canvas>> pending;
  for (const ImageJob& j : ijobs) pending.push_back(std::async(std::launch::async, j.make));
  std::vector<MadeImage> made;
  for (size_t i = 0; i < ijobs.size(); ++i) {
    // Waits for this job, however the others finish, which keeps the writing order equal to the
    // list order.
    ag::Canvas c = pending[i].get();
    fs::path p = outDir / ijobs[i].name;
    bool saved = p.extension() == ".jpg" ? saveJpg(c, p) : c.savePng(p.string());
    if (!saved) std::fprintf(stderr, "assetgen: cannot write %s\n", p.string().c_str()), ok = false;
    // Recorded even when saving failed, so the manifest check does not report the same file a
    // second time as not made.
    written.insert(ijobs[i].name);
    made.push_back({ijobs[i].name, std::move(c)});
  }

  // Sounds.
  fs::path tmp = fs::temp_directory_path() / ("assetgen-" + std::to_string(getpid()));
  fs::create_directories(tmp, ec);
  std::vector<SoundJob> sjobs = soundJobs();
  std::vector<std::future<bool>> sounds;
  for (const SoundJob& j : sjobs)
    sounds.push_back(std::async(std::launch::async, [&, j] {
      std::vector<float> s = j.make();
      // Must come before the conversion to 16 bits: clamping lets a NaN through, and rounding one
      // gives no meaningful integer.
      if (!std::all_of(s.begin(), s.end(), [](float x) { return std::isfinite(x); })) {
        std::fprintf(stderr, "assetgen: %s has samples that are not numbers\n", j.name.c_str());
        return false;
      }
      fs::path target = outDir / j.name;
      // WAV targets leave here, before the fade, so their loops keep every sample as it was made.
      if (target.extension() == ".wav") return writeFile(target, wavBytes(s));
      if (j.music) {  // the encoder pads both ends with silence: meet it at zero, not mid-wave
        size_t n = size_t(0.008f * kSampleRate);
        // One index works inward from both ends with the same gain, which starts at 0, so the very
        // first and very last samples become exactly zero.
        for (size_t i = 0; i < n && i < s.size(); ++i) {
          s[i] *= float(i) / n;
          s[s.size() - 1 - i] *= float(i) / n;
        }
      }
      fs::path wav = tmp / (j.name + ".wav");
      bool done = writeFile(wav, wavBytes(s)) && encodeMp3(wav, target);
      fs::remove(wav, ec);
      return done;
    }));
  for (size_t i = 0; i < sjobs.size(); ++i) {
    if (!sounds[i].get())
      std::fprintf(stderr, "assetgen: cannot make %s\n", sjobs[i].name.c_str()), ok = false;
    written.insert(sjobs[i].name);
  }
  // Only after every sound has been collected, as the encoders read their input from this folder.
  fs::remove_all(tmp, ec);

  for (const ParticleJob& j : particleJobs()) {
    if (!writeFile(outDir / j.name, j.xml)) ok = false;
    written.insert(j.name);
  }

  // Fonts, copied under the names the game asks for, with their licences.
  struct Copy {
    std::string from, to;
  };
  const Copy copies[] = {{kDisplayFont, "Hobo.ttf"},
                         {kDisplayFont, "HoboStd.ttf"},
                         {kSansFont, "Arial.ttf"},
                         {"/usr/share/doc/fonts-comfortaa/copyright", "fonts-LICENSE-comfortaa.txt"},
                         {"/usr/share/doc/fonts-liberation2/copyright", "fonts-LICENSE-liberation.txt"}};
  for (const Copy& c : copies) {
    if (!fs::copy_file(c.from, outDir / c.to, fs::copy_options::overwrite_existing, ec)) {
      std::fprintf(stderr, "assetgen: cannot copy %s: %s\n", c.from.c_str(), ec.message().c_str());
      ok = false;
    }
    written.insert(c.to);
  }
  {
    std::string notes =
        "Fonts in this folder are copies of free fonts from Debian packages:\n"
        "  Hobo.ttf, HoboStd.ttf  Comfortaa Bold (fonts-comfortaa), see fonts-LICENSE-comfortaa.txt\n"
        "  Arial.ttf              Liberation Sans Regular (fonts-liberation2), see "
        "fonts-LICENSE-liberation.txt\n"
        "Every other file here is written by tools/assetgen; run the 'assets' build target to remake them.\n"
        "Music loops are a whole number of bars, rendered as a ring so the wrap has no seam. The WAV tracks\n"
        "loop sample-exact. The MP3 tracks carry the encoder's gapless tag (SDL_mixer decodes them to the\n"
        "exact length); for decoders that ignore it they fade over 8 ms at both ends, so the encoder's\n"
        "padding is heard as a short dip, not a click.\n";
    writeFile(outDir / "README.txt", notes);
    written.insert("README.txt");
  }

  // Everything the manifest lists must have been made, and nothing made may be missing from it.
  std::set<std::string> listed;
  for (std::string_view n : kImages) listed.insert(std::string(n));
  for (std::string_view n : kSounds) listed.insert(std::string(n));
  for (std::string_view n : kFonts) listed.insert(std::string(n));
  for (std::string_view n : kParticles) listed.insert(std::string(n));
  for (const std::string& n : listed)
    if (!written.count(n))
      std::fprintf(stderr, "assetgen: %s is listed but not made\n", n.c_str()), ok = false;
  // Licence texts, matched by prefix, and the README are the only files allowed without a manifest
  // entry.
  for (const std::string& n : written)
    if (!listed.count(n) && n.rfind("fonts-LICENSE", 0) != 0 && n != "README.txt")
      std::fprintf(stderr, "assetgen: %s is made but not listed\n", n.c_str()), ok = false;

  if (!sheetPath.empty()) {
    if (sheetPath.has_parent_path()) fs::create_directories(sheetPath.parent_path(), ec);
    contactSheet(made, sheetPath);
    std::vector<MadeImage> previews;
    for (auto& [name, canvas] : particlePreviews(made)) previews.push_back({name, std::move(canvas)});
    // The extra pictures go beside the sheet under its stem: out/sheet.png gives
    // out/sheet-particles.png.
    contactSheet(previews, sheetPath.parent_path() / (sheetPath.stem().string() + "-particles.png"));
    for (auto& [name, screen] : reviewScreens(made)) {
      fs::path p = sheetPath.parent_path() / (sheetPath.stem().string() + "-" + name + ".png");
      if (!screen.savePng(p.string()))
        std::fprintf(stderr, "assetgen: cannot write %s\n", p.string().c_str());
    }
  }
  // Comes after the contact sheets, because their labels are still drawn with the font library.
  ag::Fonts::quit();
  std::printf("assetgen: %zu files in %s%s\n", written.size(), outDir.string().c_str(),
              ok ? "" : " (with errors)");
  return ok ? 0 : 1;
}
