// Review screens: the images placed by the game's own layout rules on a 640 x 1136 screen, with the labels
// the game writes over them, so that sizes and room for text can be judged by eye. Not part of assets/.
#include <algorithm>
#include <cmath>
#include <map>

#include "assetgen.h"

namespace assetgen {
namespace {

using namespace ag;

// Composes mock screens from the generated images and returns them as named canvases.
// reviewScreens() gives each layout function a fresh Screen, which finds images by name and
// converts scene coordinates, measured from the bottom left, to canvas rows, measured from the
// top. Layouts paint back to front, so a later call covers an earlier one and the order of the
// calls is part of the layout.
constexpr float W = 640, H = 1136;
const Col kWhiteText = hex(0xffffff);

// Keeps pointers to the canvases in the caller's vector, so that vector must outlive the Screen
// and must not be resized meanwhile. If two images share a name, the later one is used.
class Screen {
 public:
  explicit Screen(const std::vector<MadeImage>& images) : c_(int(W), int(H)) {
    for (const MadeImage& m : images) byName_[m.name] = &m.canvas;
  }
  // at() throws std::out_of_range for an unknown name, so a missing image stops the run instead of
  // leaving a gap.
  const Canvas& img(const std::string& n) const { return *byName_.at(n); }

  // A sprite at scene point p (origin bottom-left), anchor (ax, ay), scaled, turned clockwise by degrees.
  void sprite(const std::string& n, V2 p, float sx, float sy, float degrees = 0, float opacity = 1,
              float ax = 0.5f, float ay = 0.5f) {
    // Works backwards, from each screen pixel to the sprite pixel under it, so scaling up or
    // turning leaves no holes. Every call scans the whole canvas, however small the sprite.
    const Canvas& s = img(n);
    float sw = float(s.width()), sh = float(s.height());
    for (int y = 0; y < c_.height(); ++y)
      for (int x = 0; x < c_.width(); ++x) {
        V2 q{x + 0.5f - p.x, (H - y - 0.5f) - p.y};  // scene offset from the anchor point
        q = rotate(q, degrees);                      // undo the clockwise turn
        // Undoes the scale, then moves from the anchor to the sprite's corner; v is flipped
        // because image rows run down. Neither scale may be 0. With a centre anchor, a pixel at
        // the anchor reads the middle of the image.
        float u = q.x / sx + ax * sw, v = sh - (q.y / sy + ay * sh);
        if (u < 0 || v < 0 || u >= sw || v >= sh) continue;
        Col col = s.get(std::min(int(u), s.width() - 1), std::min(int(v), s.height() - 1));
        c_.blend(x, y, col, opacity);
      }
  }
  void scaledTo(const std::string& n, V2 p, float width, float degrees = 0, float ax = 0.5f,
                float ay = 0.5f) {
    // One factor for both axes keeps the proportions: a 500-pixel image asked for at width 128 is
    // scaled by 0.256.
    float k = width / img(n).width();
    sprite(n, p, k, k, degrees, 1, ax, ay);
  }
  void text(const std::string& t, float size, V2 p, Col col, const std::string& font = kSansFont) {
    // The size is rounded to whole pixels, and p marks the centre of the text, not its baseline.
    Mask m = Fonts::text(font, int(std::lround(size)), t);
    c_.mask(m, p.x - m.w * 0.5f, (H - p.y) - m.h * 0.5f, col);
  }
  // Measures in kSansFont, so the result fits labels drawn with the default font of text().
  float textWidth(const std::string& t, float size) { return float(Fonts::text(kSansFont, int(size), t).w); }
  Canvas& canvas() { return c_; }

 private:
  Canvas c_;
  std::map<std::string, const Canvas*> byName_;
};

// Vertical positions are given for a height of 960 and stretched by H / 960, so 530 becomes about
// 627.
void menu(Screen& s) {
  // W and H are scale factors here, not sizes: a single pixel of the image already spans the
  // screen.
  s.sprite("menuColor.png", {0, 0}, W, H, 0, 1, 0, 0);
  auto& lead = s.img("leaderboard.png");
  // The same factor scaledTo() will find. It is needed beforehand to move the centre by half the
  // scaled size, which puts the lower left corner at x = 150.
  float k = W / 5.33f / lead.width();
  s.scaledTo("leaderboard.png",
             {W / 640 * 150 + lead.width() * 0.5f * k, H / 960 * 20 + lead.height() * 0.5f * k}, W / 5.33f);
  s.scaledTo("aboutAuthor.png", {W / 640 * 490, H / 960 * 20}, W / 5.33f, 0, 1, 0);
  s.scaledTo("logo.png", {W * 0.5f, H / 960 * 530}, W / 1.8f);
  s.scaledTo("title.png", {W * 0.5f, H - 15}, W / 1.3f, 0, 0.5f, 1);
  s.scaledTo("TapTo.png", {W * 0.5f, H / 960 * 250}, W / 3.56f, 0, 0.5f, 0);
  s.scaledTo("Start.png", {W * 0.5f, H / 960 * 155}, W / 2.39f, 0, 0.5f, 0);
}

float topBar(Screen& s, bool paused) {
  const std::string bar = paused ? "upperInfoPaused.png" : "upperInfoPlay.png";
  // The axes are scaled separately, so the bar is 256 by about 213 pixels whatever the image's own
  // shape. The labels are placed relative to its centre, which is returned.
  float sx = (W / 2.5f) / s.img(bar).width(), sy = (W / 3) / s.img(bar).height();
  float y = H - s.img(bar).height() * sy * 0.5f;
  s.sprite(bar, {W * 0.5f, y}, sx, sy);
  s.text("LEVEL", W / 640 * 45, {W * 0.5f, y + 10}, kWhiteText);
  s.text("7", W / 640 * 60, {W * 0.5f, y - H / 1136 * 40}, kWhiteText);
  s.text("9.4", W / 640 * 35, {W * 0.5f, y + H / 1136 * 55}, kWhiteText);
  return y;
}

void weaponRow(Screen& s) {
  const char* names[] = {"normalGunChartActive.png", "minigunChart.png", "bombChartNonActive.png",
                         "rocketChart.png"};
  const char* counts[] = {"\xE2\x88\x9E", "240", "0", "12"};
  for (int i = 0; i < 4; ++i) {
    const Canvas& b = s.img(names[i]);
    float k = W * 0.25f / b.width(), rw = b.width() * k, rh = b.height() * k;
    // Each button is a quarter of the screen wide, 160 pixels, so the centres fall at 80, 240, 400
    // and 560.
    s.sprite(names[i], {rw * (i + 0.5f), rh * 0.5f}, k, k);
    // the count label sits at (content width / 2, rh / 2 - H * 35 / 1136) in the sprite's own units
    float lx = b.width() * 0.5f, ly = rh * 0.5f - H * 35 / 1136;
    // Multiplying by k brings the label into screen units along with its button. If a button image
    // were 320 wide, k would be 0.5 and the text size 30, centred 80 pixels into its cell.
    s.text(counts[i], W / 640 * 60 * k, {rw * i + lx * k, ly * k}, kWhiteText);
  }
}

// The backdrop has to come first, and the score is drawn before the ships so that they pass in
// front of it.
void play(Screen& s, bool paused) {
  s.canvas().paint(vertical(hex(0x060a22), hex(0x150b33), 0, H));
  const Canvas& dust = s.img("bg_front_spacedust.png");
  float k = (H / 0.3f) / dust.height();
  s.sprite("bg_front_spacedust.png", {0, H * 0.2f}, k, k, 0, 110 / 255.0f);
  s.text("1234", 120, {W * 0.5f, (H - 160) * 0.5f + 150}, withAlpha(hex(0x6464ff), 100 / 255.0f),
         kDisplayFont);
  topBar(s, paused);
  s.scaledTo("ship500px.png", {W * 0.5f, 300}, W / 5);
  s.scaledTo("pocisk_player_fast.png", {W * 0.5f, 470}, W / 45);
  s.scaledTo("pocisk_player_fast.png", {W * 0.5f + 40, 560}, W / 45, 12);
  s.scaledTo("Rocket100X250.png", {W * 0.3f, 520}, W / 18, -20);
  s.scaledTo("pocisk_player_minigun.png", {W * 0.62f, 500}, W / 20);
  s.scaledTo("bomb.png", {W * 0.75f, 420}, W / 18, 30);
  // Odd-numbered enemies sit 50 higher, giving a zigzag row at x = 100, 240, 380 and 520.
  for (int i = 0; i < 4; ++i) s.scaledTo("enemy.png", {100.0f + i * 140, 760.0f + (i % 2) * 50}, W / 10, 180);
  s.scaledTo("pocisk_enemy_normal.png", {240, 700}, W / 55, 180);
  s.scaledTo("ship3.png", {W * 0.5f, 880}, W / 3, 180);
  s.scaledTo("pocisk_boss_fast.png", {W * 0.5f, 760}, W / 35, 180);
  s.scaledTo("meteor_brown.png", {90, 600}, W * 0.125f);
  s.scaledTo("meteor_grey.png", {560, 380}, W * 0.125f, 40);
  s.scaledTo("shieldAddon.png", {520, 640}, W / 5);
  s.scaledTo("normalDamageAddon200.png", {130, 420}, W / 5);
  s.scaledTo("viewFinder.png", {W * 0.5f + 40, 620}, 256 * 0.4f);
  weaponRow(s);
  // Drawn last so that the tint covers the whole scene, weapon row included. The factors 160 and
  // 284 fill the screen if the image is at least 4 by 4 pixels.
  if (paused) {
    s.sprite("pauseColor.png", {W * 0.5f, H * 0.5f}, W / 4, H / 4);
    s.sprite("play.png", {W * 0.5f, H * 0.5f}, 1, 1);
  }
}

void results(Screen& s) {
  s.canvas().paint(vertical(hex(0x060a22), hex(0x150b33), 0, H));
  s.scaledTo("gameOverBg.png", {W * 0.5f, H * 0.5f}, W);
  for (auto [text, y] : {std::pair<std::string, float>{"HIGHSCORE: 48210", 705}, {"YOUR SCORE: 3120", 600}}) {
    // Measures the text at size 72 and scales inversely, so short and long lines end up about
    // equally wide: 640 * 65 / 72 is roughly 578 pixels.
    float size = (W * 65 / s.textWidth(text, W / 640 * 72)) * (W / 640);
    s.text(text, size, {W * 0.5f, H / 1136 * y}, hex(0x646464));
  }
  s.scaledTo("replay.png", {W * 0.5f + W / 640 * 150, H / 1136 * 405}, W / 3);
  s.scaledTo("facebook.png", {W * 0.5f - W / 640 * 185, H / 1136 * 460}, W / 6.3f);
  s.scaledTo("twitter.png", {W * 0.5f - W / 640 * 50, H / 1136 * 460}, W / 6.3f);
  s.scaledTo("leaderboard_over.png", {W * 0.5f - W / 640 * 50, H / 1136 * 340}, W / 6.3f);
  s.scaledTo("award.png", {W * 0.5f - W / 640 * 185, H / 1136 * 340}, W / 6.3f);
}

// Starts from the running game screen and lays the hints over it, so changes to play() show here
// too.
void tutorial(Screen& s) {
  play(s, false);
  const Canvas& bar = s.img("notification_bar.png");
  s.sprite("notification_bar.png", {W * 0.5f, H - bar.height() * 0.5f}, 1, 1);
  s.text("KILL AN ENEMY", W / 640 * 70, {W * 0.5f, H - bar.height() * 0.5f}, kWhiteText);
  s.scaledTo("pan.png", {W * 0.375f, 240}, W / 8, 180);
  s.scaledTo("icon.png", {W * 0.5f - 100, H * 0.5f + 200}, W / 6);
  s.sprite("ok.png", {W * 0.5f, H * 0.5f}, 1, 1, 0, 150 / 255.0f);
}

}  // namespace

std::vector<std::pair<std::string, Canvas>> reviewScreens(const std::vector<MadeImage>& images) {
  std::vector<std::pair<std::string, Canvas>> out;
  // draw is a plain function pointer, so the lambdas passed in must not capture; they fix the
  // paused flag as a constant instead. The canvas is moved out just before its Screen is
  // destroyed.
  auto make = [&](const char* name, void (*draw)(Screen&)) {
    Screen s(images);
    draw(s);
    out.emplace_back(name, std::move(s.canvas()));
  };
  make("menu", menu);
  make("play", [](Screen& s) { play(s, false); });
  make("paused", [](Screen& s) { play(s, true); });
  make("tutorial", tutorial);
  make("results", results);
  return out;
}

}  // namespace assetgen
