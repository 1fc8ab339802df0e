/*
 * Reads one variant, v_, as whichever type the caller asks for. The as... methods convert between
 * booleans, integers, floating-point numbers and strings; when nothing fits they give the caller's
 * fallback, an empty string or a shared empty container, so a wrong type is not an error. asInt
 * and asBool settle their own cases first and pass the rest to asDouble, with NaN as the sign that
 * no number was found.
 */
#include "engine/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {

namespace {

const ValueMap kEmptyMap;
const ValueVector kEmptyVector;

// A string that is all a number (surrounding blanks allowed), as a double.
bool parseNumber(const std::string& s, double& out) {
  size_t b = s.find_first_not_of(" \t\r\n");
  size_t e = s.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  const char* first = s.data() + b;
  const char* last = s.data() + e + 1;
  // from_chars takes a leading minus but no plus, so "+5" is read from the 5.
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, last, out);
  // Stopping early means trailing text: "12px" stops at the p and is refused.
  return ec == std::errc() && p == last;
}

}  // namespace

Value::Value(ValueVector v) : v_(std::make_shared<const ValueVector>(std::move(v))) {}
Value::Value(ValueMap m) : v_(std::make_shared<const ValueMap>(std::move(m))) {}

bool Value::isNumber() const {
  // Rests on the order of the variant's alternatives: moving one changes which values count as
  // numbers.
  return v_.index() >= 1 && v_.index() <= 3;
}
bool Value::isString() const {
  return std::holds_alternative<std::string>(v_);
}
bool Value::isMap() const {
  return std::holds_alternative<std::shared_ptr<const ValueMap>>(v_);
}
bool Value::isVector() const {
  return std::holds_alternative<std::shared_ptr<const ValueVector>>(v_);
}

double Value::asDouble(double fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  if (auto* i = std::get_if<long long>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* s = std::get_if<std::string>(&v_)) {
    double out;
    if (parseNumber(*s, out)) return out;
  }
  return fallback;
}

int Value::asInt(int fallback) const {
  if (auto* i = std::get_if<long long>(&v_)) {
    if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(*i);
  }
  const double d = asDouble(std::numeric_limits<double>::quiet_NaN());
  // Out-of-range and NaN values would make the conversion undefined.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) return fallback;
  // Fractions are cut toward zero: a stored 2.9 or the string "2.9" gives 2.
  return static_cast<int>(d);
}

bool Value::asBool(bool fallback) const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* s = std::get_if<std::string>(&v_)) {
    if (*s == "true" || *s == "YES" || *s == "yes") return true;
    if (*s == "false" || *s == "NO" || *s == "no") return false;
  }
  // Other strings are tried as numbers, so "0" is false and "2" true, while "maybe" leaves NaN and
  // gives the fallback.
  const double d = asDouble(std::numeric_limits<double>::quiet_NaN());
  if (std::isnan(d)) return fallback;
  return d != 0;
}

std::string Value::asString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
  if (auto* i = std::get_if<long long>(&v_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v_)) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    return ec == std::errc() ? std::string(buf, p) : std::string();
  }
  return {};
}

// The reference points into the shared map, so it is valid while some Value still holds that map.
const ValueMap& Value::asValueMap() const {
  if (auto* m = std::get_if<std::shared_ptr<const ValueMap>>(&v_)) return **m;
  return kEmptyMap;
}

const ValueVector& Value::asValueVector() const {
  if (auto* v = std::get_if<std::shared_ptr<const ValueVector>>(&v_)) return **v;
  return kEmptyVector;
}

}  // namespace eng
