/*
 * Checks how window input turns into the commands that a script can also give. inputToCommands
 * gets one event and a Targets value, which says where the pause bar and weapon buttons are and
 * which weapon is selected, and it appends commands to a vector. Finger events keep their points
 * and ids, while pause, weapon and fire input becomes taps at screen points. Where Targets has no
 * point for an action, no command comes out.
 */
#include "input_map.h"

#include <gtest/gtest.h>

namespace desk {
namespace {

eng::Touch at(int id, float x, float y) {
  eng::Touch t;
  t.id = id;
  t.location = {x, y};
  return t;
}

// Touches default to none, which serves the kinds that carry no fingers and also the case of a
// touch event with an empty list.
sdlb::InputEvent event(sdlb::InputEvent::Kind kind, std::vector<eng::Touch> touches = {}) {
  sdlb::InputEvent e(kind);
  e.touches = std::move(touches);
  return e;
}
// The weapon field has two meanings: for Weapon it is a button index counted from 0, for
// CycleWeapon it is the step, which may be negative.
sdlb::InputEvent numbered(sdlb::InputEvent::Kind kind, int n) {
  sdlb::InputEvent e(kind);
  e.weapon = n;
  return e;
}
sdlb::InputEvent aimed(eng::Vec2 p) {
  sdlb::InputEvent e(sdlb::InputEvent::Fire);
  e.at = p;
  return e;
}

TEST(InputMap, WindowInputBecomesTheScriptCommandsThatMeanTheSame) {
  using E = sdlb::InputEvent;
  // Only finger commands are expected to carry ids. For the taps, the tilt and the kinds without
  // points the id list must be empty.
  struct Expected {
    CommandKind kind;
    std::vector<Point> points;
    std::vector<int> ids;
  };
  struct Case {
    const char* name;
    E event;
    std::vector<Expected> commands;
  };
  E tiltEvent(E::Tilt);
  tiltEvent.tilt.x = 0.25;
  tiltEvent.tilt.y = -0.1;
  // Weapon indices count from 0, so key 3 arrives as 2 and taps the button at 400. Index 4 lies
  // past the four buttons and gives nothing. A cycle step of 1 from selected weapon 0 reaches
  // index 1, the button at 240.
  const Case cases[] = {
      {"the mouse goes down",
       event(E::TouchesBegan, {at(0, 10, 20)}),
       {{CommandKind::Press, {{10, 20}}, {0}}}},
      {"two fingers down",
       event(E::TouchesBegan, {at(1, 1, 2), at(2, 3, 4)}),
       {{CommandKind::Press, {{1, 2}, {3, 4}}, {1, 2}}}},
      {"no finger", event(E::TouchesBegan), {}},
      {"every finger moves",
       event(E::TouchesMoved, {at(0, 5, 6), at(1, 7, 8)}),
       {{CommandKind::Move, {{5, 6}, {7, 8}}, {0, 1}}}},
      {"a touch's end is kept",
       event(E::TouchesEnded, {at(3, 5, 6)}),
       {{CommandKind::Release, {{5, 6}}, {3}}}},
      {"tilt", tiltEvent, {{CommandKind::Tilt, {{0.25, -0.1}}, {}}}},
      {"background", event(E::Background), {{CommandKind::Background, {}, {}}}},
      {"foreground", event(E::Foreground), {{CommandKind::Foreground, {}, {}}}},
      {"quit", event(E::Quit), {{CommandKind::Quit, {}, {}}}},
      {"pause taps the top bar", event(E::Pause), {{CommandKind::Tap, {{320, 1030}}, {}}}},
      {"key 3 taps the third button", numbered(E::Weapon, 2), {{CommandKind::Tap, {{400, 60}}, {}}}},
      {"a fifth weapon key has no button", numbered(E::Weapon, 4), {}},
      {"the right shoulder taps the next button",
       numbered(E::CycleWeapon, 1),
       {{CommandKind::Tap, {{240, 60}}, {}}}},
      {"fire taps where the player aims", aimed({50, 700}), {{CommandKind::Tap, {{50, 700}}, {}}}},
  };
  Targets targets;
  targets.pauseTap = Point{320, 1030};
  targets.weaponButtons = {{80, 60}, {240, 60}, {400, 60}, {560, 60}};
  targets.selectedWeapon = 0;
  for (const Case& c : cases) {
    // A fresh vector for each case, so that the size check counts this event's commands alone.
    std::vector<Command> got;
    inputToCommands(c.event, targets, &got);
    // The sizes are asserted rather than expected because the loops below index both lists by
    // position.
    ASSERT_EQ(got.size(), c.commands.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.commands[i].kind) << c.name;
      EXPECT_EQ(got[i].ids, c.commands[i].ids) << c.name;
      ASSERT_EQ(got[i].points.size(), c.commands[i].points.size()) << c.name;
      for (size_t k = 0; k < got[i].points.size(); ++k) {
        EXPECT_EQ(got[i].points[k].x, c.commands[i].points[k].x) << c.name;
        EXPECT_EQ(got[i].points[k].y, c.commands[i].points[k].y) << c.name;
      }
    }
  }
}

// Weapon buttons cycle round; with no game on show the keys and the pad tap nothing.
TEST(InputMap, WeaponCyclingWrapsAndNeedsButtons) {
  using E = sdlb::InputEvent;
  Targets t;
  t.weaponButtons = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  // Four buttons with x equal to index plus 1. From 3 a step of 1 wraps to index 0, and from 0 a
  // step of -1 wraps to index 3. With nothing selected (-1), a step of 1 taps the second button,
  // just as it would from the first.
  struct Case {
    int selected, step;
    double x;  // the button tapped
  } cases[] = {{3, 1, 1}, {0, -1, 4}, {1, -1, 1}, {-1, 1, 2}};
  for (const Case& c : cases) {
    t.selectedWeapon = c.selected;
    std::vector<Command> got;
    inputToCommands(numbered(E::CycleWeapon, c.step), t, &got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].points[0].x, c.x) << c.selected << " " << c.step;
  }
  // The minigun fires from a moving touch: fire is a tap and a move at the same point.
  t.firesByMoving = true;
  std::vector<Command> burst;
  inputToCommands(aimed({7, 8}), t, &burst);
  ASSERT_EQ(burst.size(), 2u);
  // The second command is a Drag, a different kind from the Move that real finger movement gives.
  EXPECT_EQ(burst[1].kind, CommandKind::Drag);
  EXPECT_EQ(burst[1].points[0].y, 8);
  // Default Targets have neither a pause point nor buttons, so these events have nothing to tap.
  const Targets none;
  for (E e : {numbered(E::Weapon, 0), numbered(E::CycleWeapon, 1), event(E::Pause)}) {
    std::vector<Command> got;
    inputToCommands(e, none, &got);
    EXPECT_TRUE(got.empty());
  }
}

}  // namespace
}  // namespace desk
