// Any bytes: no crash, no leak, and a result only when nothing was wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resources/plist_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  eng::ValueMap map = eng::plist::parse({reinterpret_cast<const char*>(data), size}, &why);
  if (!map.empty() && !why.empty()) __builtin_trap();
  return 0;
}
