// A falling meteor.
#pragma once

#include "engine/sprite.h"
#include "game/finishable.h"

namespace zen {

class meteor : public Finishable {
 public:
  meteor() = default;
  ~meteor();
  meteor(const meteor&) = delete;
  meteor& operator=(const meteor&) = delete;

  eng::RefPtr<eng::Sprite> sprite;
};

}  // namespace zen
