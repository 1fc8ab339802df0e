// packimages ASSETS OUT: every PNG in ASSETS decoded as a window's texture cache decodes it, packed into
// OUT (see packed_image.h). A PNG that does not decode is left out: the game then decodes it, and warns.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "packed_image.h"
#include "sdl_texture.h"

namespace fs = std::filesystem;

namespace {
// Unpacking speed hardly depends on the level; higher ones only cost build time for smaller files.
constexpr int kLevel = 9;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: packimages ASSETS OUT\n");
    return 2;
  }
  const fs::path in = argv[1], out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "packimages: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  int packed = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(in)) {
    if (!e.is_regular_file() || e.path().extension() != ".png") continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << f.rdbuf();
    const std::string png = bytes.str();
    const std::string p = sdlb::packed::pack(sdlb::decodeImage(png), png, kLevel);
    const fs::path target = out / (e.path().filename().string() + std::string(sdlb::packed::kSuffix));
    if (p.empty()) {
      std::fprintf(stderr, "packimages: %s does not decode; left to the game\n", e.path().c_str());
      fs::remove(target, ec);
      continue;
    }
    // Whole or not at all: a reader never meets half a file.
    const fs::path part = target.string() + ".part";
    std::ofstream(part, std::ios::binary) << p;
    fs::rename(part, target, ec);
    if (ec) {
      std::fprintf(stderr, "packimages: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
      return 1;
    }
    ++packed;
  }
  std::ofstream(out / "packed.stamp") << packed << " images\n";
  return 0;
}
