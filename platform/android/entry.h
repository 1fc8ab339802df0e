// The entry hook the platform glue calls when the native library is loaded.
#pragma once

#include <string>

namespace zen {

class AndroidLog;
class GameEvents;
class GameRoot;

struct AndroidEntryOptions {
  std::string storePath;         // the store's file in the application's data folder
  GameEvents* events = nullptr;  // hears every event after the bridge; may be null
};

// Writes one debug line naming the hook under the tag "main", then makes the game's root (store, events,
// application) through which the glue launches and drives the game. env is the caller's JNIEnv (or null on
// the host): through it the game services reach the Java bridge class. The caller's object is not used.
// The root lives until the process ends; a second call returns the same one.
GameRoot* zen_android_app_init(void* env, void* thiz, AndroidLog& log,
                               const AndroidEntryOptions& options = {});

}  // namespace zen
