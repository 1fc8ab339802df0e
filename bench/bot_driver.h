// Starts the program's driver for a bot game on a store of its own, without recording events: a failure to
// start ends the benchmark, named by who.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_driver.h"

inline void startBotDriver(desk::Driver& driver, uint64_t seed, const std::filesystem::path& dir,
                           const char* who) {
  desk::DriverConfig config;
  config.seed = seed;
  config.storePath = (dir / "store").string();
  config.assetsDir = ZEN_ASSET_DIR;
  config.recordEvents = false;
  std::string error;
  if (!driver.start(config, &error)) {
    std::fprintf(stderr, "%s: %s\n", who, error.c_str());
    std::exit(1);
  }
}
