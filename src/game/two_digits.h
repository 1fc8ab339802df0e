// The level timer shows its seconds as "%.2g" prints them and asks every frame; formatting a float costs
// more than the rest of the frame's HUD, and the text changes a few times a second.
#pragma once

#include <cstdint>

namespace zen {

// The two significant digits "%.2g" rounds v to, with their decade, found without formatting: values with
// the same key print the same text. -1 where v is not positive, out of range, or so near a rounding
// midpoint that only the formatter can tell.
int32_t twoDigitKey(double v);

}  // namespace zen
