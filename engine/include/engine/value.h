// A dynamically typed value, as read from property-list files: the particle definitions' dictionaries.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<long long>(i)) {}
  Value(long long i) : v_(i) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(ValueVector v);
  Value(ValueMap m);

  bool isNull() const { return v_.index() == 0; }
  bool isNumber() const;  // bool, integer or real
  bool isString() const;
  bool isMap() const;
  bool isVector() const;
  // Numbers convert between each other; a string converts only if it is all a number; else the fallback.
  double asDouble(double fallback = 0) const;
  float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
  int asInt(int fallback = 0) const;
  bool asBool(bool fallback = false) const;
  // Strings as they are, numbers in decimal; empty otherwise.
  std::string asString() const;
  const ValueMap& asValueMap() const;        // an empty map unless a map
  const ValueVector& asValueVector() const;  // an empty vector unless a vector

 private:
  std::variant<std::monostate, bool, long long, double, std::string, std::shared_ptr<const ValueVector>,
               std::shared_ptr<const ValueMap>>
      v_;
};

}  // namespace eng
