// Window input as the script command that means the same, so that a window game is applied, recorded and
// replayed through one path. Keys and the gamepad speak through the same touches the game already
// understands: a weapon key taps its button, a fire button taps where the player aims.
#pragma once

#include <optional>
#include <vector>

#include "script.h"
#include "sdlbackend/backend.h"

namespace desk {

// Where the screen on show can be tapped for what the keys and the pad ask.
struct Targets {
  std::optional<Point> pauseTap;     // the top bar, or whatever closes the screen on show
  std::vector<Point> weaponButtons;  // the buttons' centres, left to right
  int selectedWeapon = -1;           // index into weaponButtons, -1 when none is
  bool firesByMoving = false;        // the selected weapon fires from touches moving (the minigun)
};

// Touches become press, move and release lines with their ids, so that a replay holds and lets go as the
// player did; weapon keys, fire and pause become taps. Appends the commands to out; none for an empty touch
// list or a key with nothing to tap.
void inputToCommands(const sdlb::InputEvent& e, const Targets& targets, std::vector<Command>* out);

}  // namespace desk
