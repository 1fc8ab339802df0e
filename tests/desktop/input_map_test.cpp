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

TEST(InputMap, WindowInputBecomesTheScriptCommandThatMeansTheSame) {
  using E = sdlb::InputEvent;
  struct Case {
    const char* name;
    E event;
    std::optional<Point> pauseTapAt;
    std::optional<CommandKind> kind;  // none: no command
    std::vector<Point> points;
    std::vector<int> ids;
  };
  eng::Acceleration tilt;
  tilt.x = 0.25;
  tilt.y = -0.1;
  const Case cases[] = {
      {"the mouse goes down",
       {E::TouchesBegan, {at(0, 10, 20)}, {}},
       {},
       CommandKind::Press,
       {{10, 20}},
       {0}},
      {"two fingers down",
       {E::TouchesBegan, {at(1, 1, 2), at(2, 3, 4)}, {}},
       {},
       CommandKind::Press,
       {{1, 2}, {3, 4}},
       {1, 2}},
      {"no finger", {E::TouchesBegan, {}, {}}, {}, std::nullopt, {}, {}},
      {"every finger moves",
       {E::TouchesMoved, {at(0, 5, 6), at(1, 7, 8)}, {}},
       {},
       CommandKind::Move,
       {{5, 6}, {7, 8}},
       {0, 1}},
      {"a touch's end is kept",
       {E::TouchesEnded, {at(3, 5, 6)}, {}},
       {},
       CommandKind::Release,
       {{5, 6}},
       {3}},
      {"tilt", {E::Tilt, {}, tilt}, {}, CommandKind::Tilt, {{0.25, -0.1}}, {}},
      {"background", {E::Background, {}, {}}, {}, CommandKind::Background, {}, {}},
      {"foreground", {E::Foreground, {}, {}}, {}, CommandKind::Foreground, {}, {}},
      {"quit", {E::Quit, {}, {}}, {}, CommandKind::Quit, {}, {}},
      {"pause taps the top bar", {E::Pause, {}, {}}, Point{320, 1030}, CommandKind::Tap, {{320, 1030}}, {}},
      {"pause with no game does nothing", {E::Pause, {}, {}}, std::nullopt, std::nullopt, {}, {}},
  };
  for (const Case& c : cases) {
    Command cmd;
    cmd.points = {{99, 99}};  // a reused command starts clean
    cmd.ids = {99};
    const bool made = inputToCommand(c.event, c.pauseTapAt, &cmd);
    ASSERT_EQ(made, c.kind.has_value()) << c.name;
    if (!made) continue;
    EXPECT_EQ(cmd.kind, *c.kind) << c.name;
    ASSERT_EQ(cmd.points.size(), c.points.size()) << c.name;
    EXPECT_EQ(cmd.ids, c.ids) << c.name;
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(cmd.points[i].x, c.points[i].x) << c.name;
      EXPECT_EQ(cmd.points[i].y, c.points[i].y) << c.name;
    }
  }
}

}  // namespace
}  // namespace desk
