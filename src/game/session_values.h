// Values that live once per process rather than once per game: owned by the application and handed to the
// game scene, so that each test can start from fresh ones.
#pragma once

#include <cstdint>

namespace zen {

struct SessionValues {
  // Sums frame time toward the next enemy wave; carried from one game into the next.
  float spawnAccumulator = 0.f;
  // Base speed of the player's projectiles; raised by power-ups, 1100 again at every game over.
  float MAX_SPEED_BULLET = 1100.0f;
  // Counts minigun shots so that only every few of them plays the sound.
  int32_t minigunSoundCounter = 0;
  // Set by the first explosion that destroys an ordinary enemy ship, never cleared: from then on every
  // explosion asks for the tutorial's weapon goals.
  bool explosionKilledShip = false;
  // Set by the first rocket that hits any boss; from then on every boss check asks for the rocket goal.
  bool rocketHitABoss = false;
};

}  // namespace zen
