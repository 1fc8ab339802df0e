package zentrova.test;

// A bridge class that gets things wrong: a score of the wrong width, methods that throw, most missing.
public class IncompleteServices {
  public static int shown = 0;

  public static void submitScore(String id, int score) {}

  public static void unlockAchievement(String id) {
    throw new IllegalStateException("no game services client");
  }

  public static boolean canPresentShareDialog(String link, String description) {
    throw new IllegalStateException("no sharing package");
  }

  public static void showAchievements() {
    ++shown;
  }
}
