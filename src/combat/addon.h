// A power-up falling onto the field.
#pragma once

#include <string>

#include "engine/sprite.h"
#include "game/finishable.h"

namespace zen {

class addon : public Finishable {
 public:
  addon() = default;
  ~addon();
  addon(const addon&) = delete;
  addon& operator=(const addon&) = delete;

  eng::RefPtr<eng::Sprite> sprite;
  std::string type;
};

}  // namespace zen
