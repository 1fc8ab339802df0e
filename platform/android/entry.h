// The entry hook the platform glue calls when the native library is loaded.
#pragma once

namespace zen {

class AndroidLog;
class AppDelegate;
class GameEvents;

// Writes one debug line naming the hook under the tag "main", then makes the application object.
// The environment and object of the caller are not used. The object lives until the process ends; a second
// call returns the same one.
AppDelegate* zen_android_app_init(void* env, void* thiz, AndroidLog& log, GameEvents* events = nullptr);

}  // namespace zen
