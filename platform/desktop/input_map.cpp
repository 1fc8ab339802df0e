/*
 * Translates one window event into no, one or two script commands, using the tap places the caller
 * supplies in Targets. It keeps nothing between calls. Cases that tap push their own commands and
 * return; the remaining ones fill a shared command that the last line appends.
 */
#include "input_map.h"

namespace desk {

namespace {
Command tapAt(Point p) {
  Command c;
  c.kind = CommandKind::Tap;
  c.points = {p};
  return c;
}
}  // namespace

void inputToCommands(const sdlb::InputEvent& e, const Targets& targets, std::vector<Command>* out) {
  Command c;
  const auto& buttons = targets.weaponButtons;
  const int n = static_cast<int>(buttons.size());
  switch (e.kind) {
    case sdlb::InputEvent::Pause:
      if (targets.pauseTap) out->push_back(tapAt(*targets.pauseTap));
      return;
    case sdlb::InputEvent::TouchesBegan:
    case sdlb::InputEvent::TouchesMoved:
    case sdlb::InputEvent::TouchesEnded:
      if (e.touches.empty()) return;
      c.kind = e.kind == sdlb::InputEvent::TouchesBegan   ? CommandKind::Press
               : e.kind == sdlb::InputEvent::TouchesMoved ? CommandKind::Move
                                                          : CommandKind::Release;
      // Ids and points grow together, so ids[i] belongs to points[i].
      for (const eng::Touch& t : e.touches) {
        c.ids.push_back(t.id);
        c.points.push_back({t.location.x, t.location.y});
      }
      out->push_back(std::move(c));
      return;
    case sdlb::InputEvent::Weapon:
      // A number with no button is dropped, not wrapped.
      if (e.weapon >= 0 && e.weapon < n) out->push_back(tapAt(buttons[e.weapon]));
      return;
    case sdlb::InputEvent::CycleWeapon:
      if (n > 0) {
        // With nothing selected the count starts at button 0, so a step of 1 taps button 1.
        const int from = targets.selectedWeapon >= 0 ? targets.selectedWeapon : 0;
        // The remainder of a negative sum is negative in C++, hence the second one: 4 buttons,
        // from 0, step -1 gives -1, then 3.
        out->push_back(tapAt(buttons[((from + e.weapon) % n + n) % n]));
      }
      return;
    case sdlb::InputEvent::Fire: {
      const Point at{e.at.x, e.at.y};
      out->push_back(tapAt(at));
      // A weapon that fires from movement gets the move too, so that one press is one burst.
      if (targets.firesByMoving) {
        c.kind = CommandKind::Drag;
        c.points = {at};
        out->push_back(std::move(c));
      }
      return;
    }
    case sdlb::InputEvent::Tilt:
      c.kind = CommandKind::Tilt;
      c.points.push_back({e.tilt.x, e.tilt.y});
      break;
    case sdlb::InputEvent::Background:
      c.kind = CommandKind::Background;
      break;
    case sdlb::InputEvent::Foreground:
      c.kind = CommandKind::Foreground;
      break;
    case sdlb::InputEvent::Quit:
      c.kind = CommandKind::Quit;
      break;
  }
  out->push_back(std::move(c));
}

}  // namespace desk
