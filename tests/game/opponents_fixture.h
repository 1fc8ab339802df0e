// A plain running scene for opponents made one by one, with a 640 by 1136 screen and 64 by 64 images.
#pragma once

#include <algorithm>
#include <limits>

#include "engine/draw_node.h"
#include "engine/node.h"
#include "fixture.h"

namespace zen::test {

class OpponentsFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    scene_ = runEmptyScene();
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  // Seconds of game time, as the director steps them.
  void run(float seconds) { steps(static_cast<int>(seconds * 60.f + 0.5f)); }

  // The width of what a bar node draws, border included.
  static float barWidth(const eng::DrawNode* bar) {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const auto& v : bar->getTriangles()) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return bar->getTriangles().empty() ? 0.f : hi - lo;
  }

  eng::RefPtr<eng::Scene> scene_;
};

}  // namespace zen::test
