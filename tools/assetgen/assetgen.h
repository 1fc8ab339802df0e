// The generator's parts: each returns what it makes, the driver writes the files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

// The system fonts the generator draws text with and copies into assets/.
inline const std::string kDisplayFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline const std::string kSansFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const std::string kSansBoldFont = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

struct ImageJob {
  std::string name;
  std::function<ag::Canvas()> make;
};
std::vector<ImageJob> imageJobs();

// Mono samples in -1..1 at kSampleRate.
inline constexpr int kSampleRate = 22050;
struct SoundJob {
  std::string name;
  std::function<std::vector<float>()> make;
  bool music = false;  // loops: MP3 versions get short edge fades so encoder padding does not click
};
std::vector<SoundJob> soundJobs();

struct MadeImage {
  std::string name;
  ag::Canvas canvas;
};
// The images placed as the game places them on a 640 x 1136 screen, one picture per screen, for review.
std::vector<std::pair<std::string, ag::Canvas>> reviewScreens(const std::vector<MadeImage>& images);

struct ParticleJob {
  std::string name;
  std::string xml;
};
std::vector<ParticleJob> particleJobs();
// Each particle definition run for a moment as the game places it, one half-size screen each, for review.
std::vector<std::pair<std::string, ag::Canvas>> particlePreviews(const std::vector<MadeImage>& images);

}  // namespace assetgen
