// The shield's bounce mark on an enemy's or the boss's projectile.
#pragma once

#include "engine/node.h"

namespace zen {

// Set when the projectile bounced off the shield; never cleared.
bool isBounced(const eng::Node* projectile);
void markBounced(eng::Node* projectile);

}  // namespace zen
