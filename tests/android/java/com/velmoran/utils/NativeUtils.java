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

  public static void initAds() {
    record("initAds()V", null, null);
  }

  public static void startSharingLogIn() {
    record("startSharingLogIn()V", null, null);
  }

  public static void startSharing() {
    record("startSharing()V", null, null);
  }

  // What the share dialog answers; the test sets it.
  public static boolean canPresent = true;

  public static boolean canPresentShareDialog(String link, String description) {
    record("canPresentShareDialog(Ljava/lang/String;Ljava/lang/String;)Z", link, null);
    keep(description);
    return canPresent;
  }

  public static void shareDialog(String link, String description) {
    record("shareDialog(Ljava/lang/String;Ljava/lang/String;)V", link, description);
    keep(description);
  }

  public static void feedDialog(String link, String description, String to) {
    record("feedDialog(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", link, description + " " + to);
    keep(description);
    keep(to);
  }

  public static void tweet(String text, String image) {
    record("tweet(Ljava/lang/String;Ljava/lang/String;)V", text, image);
    keep(image);
  }

  public static void showInterstitial(String location) {
    record("showInterstitial(Ljava/lang/String;)V", location, null);
  }

  // Every call since the last take, one a line: "name(signature) arguments..." (blank-separated).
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

  private static void keep(String argument) {
    arguments.add(new WeakReference<>(argument));
  }

  private static void record(String method, String text, String rest) {
    StringBuilder line = new StringBuilder(method);
    if (text != null) {
      line.append(' ').append(text);
      arguments.add(new WeakReference<>(text));
    }
    if (rest != null) line.append(' ').append(rest);
    calls.add(line.toString());
  }
}
