// Any bytes: no crash; whatever parses is written back to text that parses to the same values.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "resources/store_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, int> values, again;
  std::string why;
  if (!eng::store_format::parse({reinterpret_cast<const char*>(data), size}, values, &why)) return 0;
  if (!eng::store_format::parse(eng::store_format::format(values), again, &why) || again != values) {
    __builtin_trap();
  }
  return 0;
}
