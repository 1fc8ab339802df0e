// The window's clipboard through SDL: the one file of the program's services that knows SDL.
#include <SDL.h>

#include "desktop_services.h"

namespace desk {

namespace {

class SdlClipboard : public Clipboard {
 public:
  bool setText(const std::string& text) override { return SDL_SetClipboardText(text.c_str()) == 0; }
};

}  // namespace

std::unique_ptr<Clipboard> makeSdlClipboard() {
  return std::make_unique<SdlClipboard>();
}

}  // namespace desk
