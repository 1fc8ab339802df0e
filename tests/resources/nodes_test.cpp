// Sprites, menus, labels and drawn polygons: what each submits to the renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/draw_node.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "fakes.h"

namespace {

using eng::Vec2;

// Points that went through a rotation or a scale carry float rounding, so each coordinate is
// compared within 1e-4 instead of exactly.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
}

TEST(Sprite, TakesItsSizeFromTheTextureAndFollowsTextureChanges) {
  fakes::Engine e;
  e.textures.add("ship500px.png", 500, 380);
  e.textures.add("boss.png", 200, 100);
  auto s = eng::Sprite::create("ship500px.png");
  EXPECT_EQ(s->getContentSize(), eng::Size(500, 380));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  s->setTexture("boss.png");
  EXPECT_EQ(s->getContentSize(), eng::Size(200, 100));
  // The fake cache does not know this name and hands back a 32x32 placeholder, so the sprite still
  // holds a texture; only the null texture below gives the empty size.
  auto missing = eng::Sprite::create("nothing.png");
  ASSERT_NE(missing->getTexture(), nullptr);
  EXPECT_TRUE(missing->getTexture()->isPlaceholder());
  EXPECT_EQ(eng::Sprite::createWithTexture(nullptr)->getContentSize(), eng::Size());
}

TEST(Sprite, DrawsWithItsWorldTransformTintAndCombinedOpacity) {
  fakes::Engine e;
  e.textures.add("a.png", 40, 20);
  auto parent = eng::Node::create();
  parent->setPosition(100, 200);
  parent->setOpacity(127);
  auto s = eng::Sprite::create("a.png");
  s->setPosition(10, 0);
  s->setRotation(90);
  s->setColor({255, 0, 10});
  s->setOpacity(255);
  s->setBlendMode(eng::BlendMode::Additive);
  parent->addChild(s.get());
  e.scene->addChild(parent.get());

  // This refers to the renderer's own list, which the next frame() clears and fills again, so read
  // what you need before drawing another frame.
  const auto& calls = e.frame();
  ASSERT_EQ(calls.size(), 1u);
  const fakes::Call& c = calls[0];
  EXPECT_EQ(c.kind, fakes::Call::Texture);
  EXPECT_EQ(c.contentSize, eng::Size(40, 20));
  // The parent's opacity scales the sprite's: 255 * 127 / 255 = 127. The colour passes through as
  // set.
  EXPECT_EQ(c.tint, (eng::Color4B{255, 0, 10, 127}));
  EXPECT_EQ(c.blend, eng::BlendMode::Additive);
  // The content centre lands on the sprite's position in the scene, and x turns clockwise to -y.
  expectNear(c.world.apply({20, 10}), {110, 200});
  // (40, 10) lies 20 to the right of the content centre. The centre is at (100 + 10, 200), and the
  // quarter turn makes those 20 point down: 200 - 20 = 180.
  expectNear(c.world.apply({40, 10}), {110, 180});
}

TEST(Sprite, FullyTransparentOrHiddenDrawsNothing) {
  fakes::Engine e;
  auto visibleParent = eng::Node::create();
  // The name is not registered, but a placeholder draws like any other texture, which the last
  // check relies on.
  auto s = eng::Sprite::create("a.png");
  visibleParent->addChild(s.get());
  e.scene->addChild(visibleParent.get());
  s->setOpacity(0);
  EXPECT_TRUE(e.frame().empty());
  s->setOpacity(255);
  // The sprite itself is opaque again here, so an empty frame now can only come from the parent's
  // opacity.
  visibleParent->setOpacity(0);
  EXPECT_TRUE(e.frame().empty());
  visibleParent->setOpacity(255);
  EXPECT_EQ(e.frame().size(), 1u);
}

TEST(ResourcesWithoutServices, SpritesAndLabelsAreEmptyAfterOneWarningEach) {
  fakes::Engine e(false);
  // Capturing starts after the engine is up, so the count below covers just the sprites and the
  // label.
  fakes::LogCapture log;
  auto a = eng::Sprite::create("x.png");
  auto b = eng::Sprite::create("y.png");
  auto l = eng::Label::createWithSystemFont("Points", "Arial.ttf", 40);
  l->setString("More");
  EXPECT_EQ(a->getContentSize(), eng::Size());
  EXPECT_EQ(b->getContentSize(), eng::Size());
  EXPECT_EQ(l->getContentSize(), eng::Size());
  // Two sprites and a label whose text changes once give two warnings in all: one for textures,
  // one for fonts, however often each is asked for.
  EXPECT_EQ(log.warnings.size(), 2u);
}

TEST(Label, MeasuresWithTheFontCacheAndRemeasuresOnChange) {
  fakes::Engine e;
  auto l = eng::Label::createWithSystemFont("LEVEL", "Arial.ttf", 40);
  // The fake font makes each character half the font size wide: 5 * 40 * 0.5 = 100, and one line
  // is 40 high.
  EXPECT_EQ(l->getContentSize(), eng::Size(100, 40));
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
  l->setString("12");
  EXPECT_EQ(l->getContentSize(), eng::Size(40, 40));
  l->setSystemFontSize(72);
  EXPECT_EQ(l->getContentSize(), eng::Size(72, 72));
  // The fake would measure empty text as 0 wide but 72 high, so an empty label must not take its
  // size from the font cache.
  l->setString("");
  EXPECT_EQ(l->getContentSize(), eng::Size());
}

// A score label changes its text far more often than anything asks its size.
TEST(Label, MeasuresOnlyWhenItsSizeIsNeeded) {
  fakes::Engine e;
  auto l = eng::Label::createWithSystemFont("LEVEL", "Arial.ttf", 40);
  for (int i = 0; i < 5; ++i) l->setString(std::to_string(i));
  // Creating the label and changing its text five times must only mark the size as out of date.
  EXPECT_EQ(e.fonts.measured, 0);
  l->setPosition(100, 100);
  // The anchor sits in the middle of the text, so the box and the transform need its size.
  EXPECT_EQ(l->getBoundingBox(), eng::Rect(90, 80, 20, 40));
  // The box forced the first measurement, of the last text "4": 20 by 40, which centred on (100,
  // 100) starts at (90, 80).
  EXPECT_EQ(e.fonts.measured, 1);
  l->setString("10");
  // "10" measures 40 by 40, so the lower-left corner lies 20 from the position both ways. The
  // transform has to measure by itself here, since nothing has asked for the size since the text
  // changed.
  expectNear(l->getNodeToParentTransform().apply({0, 0}), {80, 80});
  EXPECT_EQ(l->getContentSize(), eng::Size(40, 40));
  EXPECT_EQ(e.fonts.measured, 2);
  // A size set by hand stands until the text changes.
  l->setContentSize({7, 7});
  // The font size is already 40. Setting the same value must not count as a change, or the next
  // query would measure and lose the 7x7.
  l->setSystemFontSize(40);
  EXPECT_EQ(l->getContentSize(), eng::Size(7, 7));
  l->setString("abc");
  EXPECT_EQ(l->getContentSize(), eng::Size(60, 40));
  // "abc" cost the third measurement; the size set by hand cost none.
  EXPECT_EQ(e.fonts.measured, 3);
}

TEST(Label, DrawsTheRenderedTextWithItsColourAndOpacity) {
  fakes::Engine e;
  auto l = eng::Label::createWithSystemFont("Points", "HoboStd.ttf", 120);
  l->setOpacity(100);
  l->setColor({100, 100, 255});
  l->setPosition(320, 600);
  e.scene->addChild(l.get());
  const auto& calls = e.frame();
  ASSERT_EQ(calls.size(), 1u);
  // The fake font cache stores the text as the path of the texture it makes, so the path tells
  // which text was rendered.
  EXPECT_EQ(calls[0].texture->getPath(), "Points");
  EXPECT_EQ(calls[0].tint, (eng::Color4B{100, 100, 255, 100}));
  EXPECT_EQ(calls[0].contentSize, eng::Size(360, 120));
  // (180, 60) is the middle of the 360x120 text and must land on the label's position.
  expectNear(calls[0].world.apply({180, 60}), {320, 600});
}

TEST(Label, RendersItsTextOnceUntilTheTextChanges) {
  fakes::Engine e;
  auto l = eng::Label::createWithSystemFont("Points", "HoboStd.ttf", 120);
  e.scene->addChild(l.get());
  for (int i = 0; i < 3; ++i) e.frame();
  // The fake keeps no rendered text for reuse, so this list grows with each request; one entry
  // after three frames means the label held on to its texture.
  EXPECT_EQ(e.fonts.rendered.size(), 1u);
  l->setString("12");
  const auto& calls = e.frame();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].texture->getPath(), "12");
  l->setSystemFontSize(40);
  e.frame();
  // The three are "Points", "12" at 120 and "12" at 40: a new font size needs a new texture as
  // much as a new text does.
  EXPECT_EQ(e.fonts.rendered.size(), 3u);
}

// Half the absolute cross product of two edges, so the winding does not matter. v must point at
// three consecutive vertices.
float triangleArea(const eng::Vertex* v) {
  Vec2 a = v[1].position - v[0].position, b = v[2].position - v[0].position;
  return std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
}

TEST(DrawNode, QuadWithABorderIsAFanAndAClosedBand) {
  // The hit-point bar: (0, 0), (0, b), (a, b), (a, 0), a border of 1 in white.
  const float a = 100, b = 10, w = 1;
  const Vec2 quad[] = {{0, 0}, {0, b}, {a, b}, {a, 0}};
  auto d = eng::DrawNode::create();
  d->drawPolygon(quad, 4, {0, 0, 1, 1}, w, {1, 1, 1, 1});
  const auto& t = d->getTriangles();
  ASSERT_EQ(t.size(), 6u + 24u) << "two fill triangles, two per edge for the border";

  // The fill comes first in the list, as 6 vertices, and the border follows; both loops depend on
  // that order. The border should come to 101 * 11 - 99 * 9 = 220.
  float fillArea = 0, borderArea = 0;
  for (size_t i = 0; i < 6; i += 3) fillArea += triangleArea(&t[i]);
  for (size_t i = 6; i < t.size(); i += 3) borderArea += triangleArea(&t[i]);
  EXPECT_FLOAT_EQ(fillArea, a * b);
  // A band of width w centred on the outline, with mitred corners: no gap, no overlap.
  EXPECT_FLOAT_EQ(borderArea, (a + w) * (b + w) - (a - w) * (b - w));
  // The area alone would not show a band shifted off the outline, so its outer edges are checked
  // too: -0.5 to 100.5 across and -0.5 to 10.5 up.
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (size_t i = 6; i < t.size(); ++i) {
    minX = std::min(minX, t[i].position.x), maxX = std::max(maxX, t[i].position.x);
    minY = std::min(minY, t[i].position.y), maxY = std::max(maxY, t[i].position.y);
  }
  EXPECT_FLOAT_EQ(minX, -w / 2);
  EXPECT_FLOAT_EQ(maxX, a + w / 2);
  EXPECT_FLOAT_EQ(minY, -w / 2);
  EXPECT_FLOAT_EQ(maxY, b + w / 2);
  EXPECT_EQ(t[0].color, (eng::Color4B{0, 0, 255, 255}));
  EXPECT_EQ(t[6].color, (eng::Color4B{255, 255, 255, 255}));

  // The same band whichever way round the corners are given.
  const Vec2 reversed[] = {{a, 0}, {a, b}, {0, b}, {0, 0}};
  auto r = eng::DrawNode::create();
  r->drawPolygon(reversed, 4, {0, 0, 1, 1}, w, {1, 1, 1, 1});
  float reversedArea = 0;
  // Starts at 6 to skip the fill, as above.
  for (size_t i = 6; i < r->getTriangles().size(); i += 3)
    reversedArea += triangleArea(&r->getTriangles()[i]);
  EXPECT_FLOAT_EQ(reversedArea, borderArea);
}

TEST(DrawNode, ClearAndRedrawReusesItsBuffersAndDrawsInSceneCoordinates) {
  fakes::Engine e;
  auto d = eng::DrawNode::create();
  d->setPosition(10, 20);
  d->setScale(2);
  d->setOpacity(51);
  e.scene->addChild(d.get());
  const Vec2 quad[] = {{0, 0}, {0, 5}, {50, 5}, {50, 0}};
  d->drawPolygon(quad, 4, {1, 0, 0, 1}, 1, {1, 1, 1, 1});
  ASSERT_EQ(e.frame().size(), 1u);
  // Taken after one full draw, when the buffer has already grown to its 30 vertices; any later
  // growth or release would show as a different capacity.
  const size_t capacity = d->getTriangles().capacity();
  for (int i = 0; i < 50; ++i) {
    d->clear();
    d->drawPolygon(quad, 4, {1, 0, 0, 1}, 1, {1, 1, 1, 1});
    e.frame();
  }
  EXPECT_EQ(d->getTriangles().capacity(), capacity);
  const auto& calls = e.frame();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, fakes::Call::Triangles);
  EXPECT_EQ(calls[0].texture, nullptr);
  ASSERT_EQ(calls[0].vertices.size(), 30u);
  expectNear(calls[0].vertices[2].position, {110, 30});  // (50, 5) scaled by 2, moved by (10, 20)
  // Triangles reach the renderer without a tint, so the node's opacity has to be in the vertex
  // colours already: 255 * 51 / 255 = 51.
  EXPECT_EQ(calls[0].vertices[0].color, (eng::Color4B{255, 0, 0, 51}));
  d->clear();
  EXPECT_TRUE(e.frame().empty());
}

TEST(DrawNode, DegenerateInputDrawsNothing) {
  auto d = eng::DrawNode::create();
  const Vec2 two[] = {{0, 0}, {1, 1}};
  d->drawPolygon(two, 2, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  d->drawPolygon(nullptr, 4, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  const Vec2 quad[] = {{0, 0}, {0, 5}, {5, 5}, {5, 0}};
  d->drawPolygon(quad, 4, {1, 1, 1, 0}, 0, {1, 1, 1, 1});  // invisible fill, no border
  // Triangles add up over calls, so this one check covers all three polygons above.
  EXPECT_TRUE(d->getTriangles().empty());
  d->drawSolidRect({0, 0}, {4, 2}, {1, 1, 1, 1});
  EXPECT_EQ(d->getTriangles().size(), 6u);
}

TEST(Menu, ATapOnAnItemActivatesItAndIsTakenFromOtherListeners) {
  fakes::Engine e;
  e.textures.add("leaderboard.png", 100, 100);
  e.textures.add("aboutAuthor.png", 100, 100);
  int leaderboard = 0, about = 0, sceneTaps = 0;
  auto lb =
      eng::MenuItemImage::create("leaderboard.png", "leaderboard.png", [&](eng::Node*) { ++leaderboard; });
  auto ab = eng::MenuItemImage::create("aboutAuthor.png", "aboutAuthor.png", [&](eng::Node*) { ++about; });
  lb->setPosition(200, 100);
  // Anchored at its lower right, the item covers x 390 to 490 and y 20 to 120.
  ab->setAnchorPoint({1, 0});
  ab->setPosition(490, 20);
  auto menu = eng::Menu::create({lb.get(), ab.get()});
  menu->setPosition(0, 0);
  e.scene->addChild(menu.get());
  auto all = eng::EventListenerTouchAllAtOnce::create();
  all->onTouchesBegan = [&](const std::vector<eng::Touch*>& t) { sceneTaps += static_cast<int>(t.size()); };
  e.director->getEventDispatcher().addEventListenerWithSceneGraphPriority(all.get(), e.scene.get());

  struct Tap {
    Vec2 at;
    // Expected running totals after the tap, not counts for that tap alone: the counters are not
    // reset between rows, so the order of the rows matters.
    int leaderboard, about, scene;
  } taps[] = {
      {{200, 100}, 1, 0, 0},  // centre of the leaderboard item
      {{150, 50}, 2, 0, 0},   // its lower-left corner: edges count
      {{420, 60}, 2, 1, 0},   // inside the about item, anchored at its lower right
      {{320, 600}, 2, 1, 1},  // elsewhere: the scene's listener gets it
  };
  for (const Tap& t : taps) {
    SCOPED_TRACE(testing::Message() << t.at.x << "," << t.at.y);
    eng::Touch touch;
    touch.location = touch.previousLocation = touch.startLocation = t.at;
    e.director->queueTouches(eng::TouchPhase::Began, {touch});
    e.director->queueTouches(eng::TouchPhase::Ended, {touch});
    // Queued touches are delivered by the director's step, so the counters are read after it.
    e.steps(1);
    EXPECT_EQ(leaderboard, t.leaderboard);
    EXPECT_EQ(about, t.about);
    EXPECT_EQ(sceneTaps, t.scene);
  }
}

TEST(Menu, ACallBackMayRemoveTheMenuItBelongsTo) {
  fakes::Engine e;
  e.textures.add("leaderboard.png", 100, 100);
  eng::RefPtr<eng::Menu> menu;
  int taps = 0;
  auto item = eng::MenuItemImage::create("leaderboard.png", "", [&](eng::Node*) {
    // Count first and touch no capture after the reset: dropping the menu may destroy the item and
    // this callback with it.
    ++taps;
    menu->removeFromParent();
    menu.reset();
  });
  item->setPosition(100, 100);
  menu = eng::Menu::create({item.get()});
  e.scene->addChild(menu.get());
  // The menu is now what keeps the item alive, so the callback lets go of both while the tap is
  // still being handled.
  item.reset();
  eng::Touch touch;
  touch.location = touch.previousLocation = touch.startLocation = {100, 100};
  for (int i = 0; i < 2; ++i) {
    // A touch that begins is enough to activate an item. The second one must find no menu, since
    // running the callback again would use the empty pointer.
    e.director->queueTouches(eng::TouchPhase::Began, {touch});
    e.steps(1);
  }
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(e.scene->getChildrenCount(), 0u);
}

}  // namespace
