// The entry hook the platform glue calls when the native library is loaded.
#pragma once

namespace zen {

class AndroidLog;
class AppDelegate;
class GameEvents;

// Writes one debug line naming the hook under the tag "main", then makes the application object. env is
// the caller's JNIEnv (or null on the host): through it the game services reach the Java bridge class;
// events, when given, hears every request as well. The caller's object is not used. The application lives
// until the process ends; a second call returns the same one.
AppDelegate* zen_android_app_init(void* env, void* thiz, AndroidLog& log, GameEvents* events = nullptr);

}  // namespace zen
