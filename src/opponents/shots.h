// Projectiles of the opponents' kinds, made as the projectile's own constructor will make them.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/value.h"
#include "player/pocisk.h"

namespace zen {

std::unique_ptr<pocisk> makeShot(int32_t speed, eng::Vec2 position, eng::Node* parent,
                                 const std::string& kind, const eng::ValueMap& effect, float value);

}  // namespace zen
