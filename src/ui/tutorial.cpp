#include "ui/tutorial.h"

#include "ui/message_bar.h"

namespace zen {

helper::helper() = default;
helper::~helper() = default;

}  // namespace zen
