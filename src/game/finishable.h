// Game objects carry this flag: a check or call-back that ends an object only sets it, and the sweep at
// the frame's clean-up erases the object, so no loop or call-back of the same frame sees it freed.
#pragma once

namespace zen {

struct Finishable {
  bool finished = false;
};

}  // namespace zen
