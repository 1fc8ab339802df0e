#include <gtest/gtest.h>

#include <limits>

#include "engine/value.h"

namespace eng {
namespace {

TEST(Value, ConversionsBetweenKinds) {
  struct Case {
    Value v;
    double asDouble;
    int asInt;
    bool asBool;
    const char* asString;
  };
  const Case cases[] = {
      {Value(true), 1, 1, true, "true"},
      {Value(42), 42, 42, true, "42"},
      {Value(2.5), 2.5, 2, true, "2.5"},
      {Value("3.25"), 3.25, 3, true, "3.25"},
      {Value(" 7 "), 7, 7, true, " 7 "},
      {Value("7up"), -1, -1, true, "7up"},  // not all a number: the fallback; but not "false" either
      {Value("false"), -1, -1, false, "false"},
      {Value(1e300), 1e300, -1, true, "1e+300"},  // too big for an int: the fallback, no overflow
      {Value(), -1, -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asString);
    EXPECT_EQ(c.v.asDouble(-1), c.asDouble);
    EXPECT_EQ(c.v.asInt(-1), c.asInt);
    EXPECT_EQ(c.v.asBool(c.asBool), c.asBool);
    EXPECT_EQ(c.v.asString(), c.asString);
  }
  EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(-5), -5);
}

TEST(Value, MapsAndVectorsNestAndOtherKindsReadAsEmpty) {
  ValueMap inner{{"x", Value(1)}};
  Value v(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value(1), Value("two")})}});
  EXPECT_TRUE(v.isMap());
  EXPECT_EQ(v.asValueMap().at("inner").asValueMap().at("x").asInt(), 1);
  EXPECT_EQ(v.asValueMap().at("list").asValueVector().size(), 2u);
  EXPECT_TRUE(Value(3).asValueMap().empty());
  EXPECT_TRUE(Value("s").asValueVector().empty());
  // Copies share the nested data and stay valid after the original goes.
  Value copy;
  {
    Value tmp(ValueVector{Value(5)});
    copy = tmp;
  }
  EXPECT_EQ(copy.asValueVector().at(0).asInt(), 5);
}

}  // namespace
}  // namespace eng
