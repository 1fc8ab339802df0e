// Each game object takes its sprite off the scene when it goes.
#include "combat/addon.h"
#include "combat/meteor.h"

namespace zen {

namespace {
void takeOff(const eng::RefPtr<eng::Sprite>& sprite) {
  if (sprite) sprite->removeFromParent();
}
}  // namespace

addon::~addon() {
  takeOff(sprite);
}
meteor::~meteor() {
  takeOff(sprite);
}

}  // namespace zen
