/*
 * Checks the arithmetic that turns window pixels into scene points and held directions into a tilt
 * reading. Both are tables of inputs and expected results, with no window opened.
 */
#include <gtest/gtest.h>

#include "sdlbackend/backend.h"

namespace {

// Window pixels count down from the top left, scene points up from the bottom left.
struct MapCase {
  const char* what;
  eng::Size window;
  eng::Vec2 windowPx;
  eng::Vec2 scene;
};

TEST(WindowToScene, MapsThroughTheLetterboxForEveryWindowShape) {
  const eng::Size logical{640, 1136};
  // The smaller of the two side ratios is the scale. A quarter into the half-size window, 80 / 0.5
  // gives x = 160 and 1136 - 142 / 0.5 gives y = 852. A point in a bar is not clamped: 90 - 180
  // gives -90.
  const MapCase cases[] = {
      {"same size, top-left", {640, 1136}, {0, 0}, {0, 1136}},
      {"same size, bottom-right", {640, 1136}, {640, 1136}, {640, 0}},
      {"double size, centre", {1280, 2272}, {640, 1136}, {320, 568}},
      {"half size, a quarter in", {320, 568}, {80, 142}, {160, 852}},
      // 1000 wide: the picture is 640 wide between bars of 180.
      {"wide window, left edge of the picture", {1000, 1136}, {180, 0}, {0, 1136}},
      {"wide window, right edge of the picture", {1000, 1136}, {820, 1136}, {640, 0}},
      {"wide window, in the left bar", {1000, 1136}, {90, 568}, {-90, 568}},
      // 640 by 2000: the picture is 1136 high between bars of 432.
      {"tall window, top of the picture", {640, 2000}, {320, 432}, {320, 1136}},
      {"tall window, bottom of the picture", {640, 2000}, {320, 1568}, {320, 0}},
      // Landscape 1920x1080: scale 1080/1136, picture 608.45 wide.
      {"landscape full screen, centre", {1920, 1080}, {960, 540}, {320, 568}},
  };
  for (const auto& c : cases) {
    const eng::Vec2 got = sdlb::windowToScene(c.windowPx, c.window, logical);
    EXPECT_NEAR(got.x, c.scene.x, 0.01f) << c.what;
    EXPECT_NEAR(got.y, c.scene.y, 0.01f) << c.what;
  }
}

// An empty window has no meaningful scene point, so only finite numbers are asked for.
TEST(WindowToScene, DegenerateWindowDoesNotDivideByZero) {
  const eng::Vec2 got = sdlb::windowToScene({10, 10}, {0, 0}, {640, 1136});
  EXPECT_TRUE(std::isfinite(got.x) && std::isfinite(got.y));
}

// Full deflection moves an axis by 0.5: up takes y from -0.583 to -0.083. The axes clamp
// separately, so a diagonal keeps the full 0.5 on both.
TEST(TiltFor, HeldDirectionsMoveTheReadingAroundRest) {
  struct Case {
    double right, up, x, y;
  } cases[] = {
      {0, 0, 0.0, -0.583},  {1, 0, 0.5, -0.583}, {-1, 0, -0.5, -0.583}, {0, 1, 0.0, -0.083},
      {0, -1, 0.0, -1.083}, {1, 1, 0.5, -0.083}, {5, -5, 0.5, -1.083},  // a stick past its range clamps
  };
  for (const auto& c : cases) {
    const eng::Acceleration a = sdlb::tiltFor(c.right, c.up);
    EXPECT_NEAR(a.x, c.x, 1e-9) << c.right << "," << c.up;
    EXPECT_NEAR(a.y, c.y, 1e-9) << c.right << "," << c.up;
  }
}

}  // namespace
