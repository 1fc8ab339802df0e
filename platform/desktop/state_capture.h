// Reads the game's public fields into the dump. The one place that knows where each dump key lives.
#pragma once

#include "dump.h"

namespace eng {
class Director;
class KeyValueStore;
}  // namespace eng

namespace desk {

// Everything but the clock, the seed and the events.
DumpState captureState(eng::Director& director, const eng::KeyValueStore& store);

}  // namespace desk
