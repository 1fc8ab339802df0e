package com.velmoran.utils;

import java.lang.ref.WeakReference;
import java.util.ArrayList;

// The bridge class as the application provides it, recording each call instead of reaching game services.
public class NativeUtils {
  private static final ArrayList<String> calls = new ArrayList<>();
  private static final ArrayList<WeakReference<String>> arguments = new ArrayList<>();

  public static void submitScore(String id, long score) {
    record("submitScore(Ljava/lang/String;J)V", id, Long.toString(score));
  }

  public static void unlockAchievement(String id) {
    record("unlockAchievement(Ljava/lang/String;)V", id, null);
  }

  public static void showAchievements() {
    record("showAchievements()V", null, null);
  }

  public static void showLeaderboards() {
    record("showLeaderboards()V", null, null);
  }

  // Every call since the last take, one a line: "name(signature) arguments...".
  public static String takeCalls() {
    String all = String.join("\n", calls);
    calls.clear();
    return all;
  }

  public static int callCount() {
    return calls.size();
  }

  // How many of the strings passed in are still reachable after a collection: only a local reference the
  // native side never released keeps one alive.
  public static int liveArguments() {
    int live = 0;
    for (int round = 0; round < 5; ++round) {
      System.gc();
      live = 0;
      for (WeakReference<String> r : arguments) {
        if (r.get() != null) ++live;
      }
      if (live == 0) break;
    }
    arguments.clear();
    return live;
  }

  private static void record(String method, String text, String number) {
    StringBuilder line = new StringBuilder(method);
    if (text != null) {
      line.append(' ').append(text);
      arguments.add(new WeakReference<>(text));
    }
    if (number != null) line.append(' ').append(number);
    calls.add(line.toString());
  }
}
