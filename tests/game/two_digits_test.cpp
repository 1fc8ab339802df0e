#include "game/two_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zen {
namespace {

std::string printed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", v);
  return text;
}

// Equal keys must mean equal texts, also right beside the midpoints where rounding turns and at the
// decades where the notation changes.
TEST(TwoDigitKey, EqualKeysPrintTheSameText) {
  std::vector<double> values;
  // The level timer's own values: twelve seconds counted down a frame at a time in float.
  for (float t = 12.f; t > 0.f; t -= 1.f / 60.f) values.push_back(t);
  const size_t timerValues = values.size();
  const double edges[] = {0.00995, 0.0105, 0.095, 0.0995, 0.125, 0.95, 0.995, 1.05, 1.25, 1.35,
                          2.5,     9.5,    9.95,  9.96,   10,    10.5, 12.5,  95,   99.5, 100};
  for (double e : edges)
    for (int decade = -2; decade <= 2; ++decade) {
      double v = e * std::pow(10.0, decade);
      values.push_back(v);
      values.push_back(static_cast<float>(v));
      for (int i = 0; i < 3; ++i) {
        v = std::nextafter(v, 0.0);
        values.push_back(v);
      }
      v = e * std::pow(10.0, decade);
      for (int i = 0; i < 3; ++i) {
        v = std::nextafter(v, 1e9);
        values.push_back(v);
      }
    }
  std::map<int32_t, std::string> seen;
  size_t told = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    const int32_t key = twoDigitKey(v);
    if (key < 0) continue;
    if (i < timerValues) ++told;
    auto [it, fresh] = seen.emplace(key, printed(v));
    EXPECT_EQ(it->second, printed(v)) << "value " << v << " shares its key with one printed " << it->second;
  }
  EXPECT_GT(told, timerValues * 99 / 100) << "the timer's values need no formatter";
}

TEST(TwoDigitKey, LeavesTheDoubtfulToTheFormatter) {
  for (double v : {0.0, -1.0, 1.25, 0.125, 2.25, 1e-9, 1e9, std::nan("")}) EXPECT_EQ(twoDigitKey(v), -1) << v;
}

}  // namespace
}  // namespace zen
