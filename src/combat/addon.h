// A power-up falling onto the field.
#pragma once

#include <string>

#include "engine/sprite.h"

namespace zen {

class addon {
 public:
  addon() = default;
  ~addon();
  addon(const addon&) = delete;
  addon& operator=(const addon&) = delete;

  eng::RefPtr<eng::Sprite> sprite;
  std::string type;
};

}  // namespace zen
