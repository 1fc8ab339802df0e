/*
 * Steps a scene by hand, frame by frame, to check the two kinds of notice: a text or image
 * message, and a bar that slides in at the top edge. Each test builds the object on a bare scene,
 * calls showMessage, advances a set number of frames and reads the nodes. Frames stand for time at
 * 60 a second, so the step counts within a test add up. A recorder passed as events_ shows which
 * notices were announced.
 */
#include "ui/message.h"
#include "engine/action.h"
#include "fixture.h"
#include "ui/message_bar.h"

namespace zen::test {
namespace {

class MessageTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    scene_ = runEmptyScene();
  }
  void TearDown() override {
    // The scene reference goes before the base fixture tears down, the reverse of the order in
    // SetUp.
    scene_.reset();
    GameFixture::TearDown();
  }
  bool inScene(eng::Node* n) { return n->getParent() == scene_.get(); }
  eng::RefPtr<eng::Scene> scene_;
};

TEST_F(MessageTest, InstantStaysOpaqueThenFadesAndGoes) {
  // Held outside the block so that the label can still be read after the message object is gone
  // and the scene has removed it.
  eng::RefPtr<eng::Label> label;
  {
    message m("GUN IS OVERHEATED!", 40, scene_.get(), {0, 0}, &events_);
    EXPECT_EQ(m.form, "text");
    EXPECT_EQ(m.label->getSystemFontName(), "Arial.ttf");
    EXPECT_EQ(m.label->getSystemFontSize(), 40.f);
    label = m.label;
    m.showMessage({320, 468}, "INSTANT");
  }  // the message object may go: its node finishes on its own
  ASSERT_EQ(events_.log, std::vector<std::string>{"message:GUN IS OVERHEATED!"});
  d().step();
  EXPECT_EQ(label->getPosition(), eng::Vec2(320, 468));
  EXPECT_EQ(label->getOpacity(), 255);
  steps(34);  // 0.58 s in
  EXPECT_EQ(label->getOpacity(), 255);
  steps(10);  // into the fade
  EXPECT_LT(label->getOpacity(), 255);
  EXPECT_GT(label->getOpacity(), 0);
  EXPECT_TRUE(inScene(label.get()));
  steps(12);  // 0.93 s: faded and removed
  EXPECT_FALSE(inScene(label.get()));
  EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
}

// The travel takes 0.7 s, which is 42 frames. After 22 of them the label is between the two ends,
// after 20 more it has arrived and is still opaque, so the fade comes after the travel.
TEST_F(MessageTest, MoveTravelsFirst) {
  message m("HP GOT !", 60, scene_.get(), {0, 0});
  m.showMessage({100, 200}, "MOVE");
  steps(22);  // about half of 0.7 s
  EXPECT_GT(m.label->getPositionX(), 10.f);
  EXPECT_LT(m.label->getPositionX(), 90.f);
  steps(20);
  EXPECT_EQ(m.label->getPosition(), eng::Vec2(100, 200));
  EXPECT_EQ(m.label->getOpacity(), 255);
  steps(60);
  EXPECT_FALSE(inScene(m.label.get()));
}

// A mode that is not known starts no action and logs no event, so the label stays in the scene
// until afterShow is called by hand.
TEST_F(MessageTest, UnknownModeDoesNothing) {
  message m("x", 20, scene_.get(), {5, 6}, &events_);
  m.showMessage({100, 200}, "SLIDE");
  steps(120);
  EXPECT_TRUE(inScene(m.label.get()));
  EXPECT_EQ(m.label->getPosition(), eng::Vec2(5, 6));
  EXPECT_TRUE(events_.log.empty());
  m.afterShow();
  EXPECT_FALSE(inScene(m.label.get()));
}

TEST_F(MessageTest, ImageFormIsSizedAndNotAdded) {
  message m("hpAddon.png", 4.f, scene_.get(), {10, 20});
  EXPECT_EQ(m.form, "image");
  EXPECT_EQ(m.image->getParent(), nullptr);
  // For an image the second argument divides the screen width instead of giving a font size: 640 /
  // 4 = 160 points.
  EXPECT_FLOAT_EQ(m.image->getBoundingBox().size.width, 640.f / 4);
  EXPECT_EQ(m.image->getPosition(), eng::Vec2(10, 20));
}

// Adds a node at height 0, so its y position is directly the distance the bar has pushed it.
class BarTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    pushed_ = eng::Node::create();
    pushed_->setPosition(0, 0);
    scene_->addChild(pushed_.get());
  }
  eng::RefPtr<eng::Node> pushed_;
  const float b_ = 100.f;  // the fake bar image is 640 by 100
};

TEST_F(BarTest, SlidesInPushingAndSlidesOut) {
  messageBar bar(scene_.get(), "SHOOT ENEMIES !", &events_);
  // Out of sight above the top edge; the text already at its final place, drawn over the bar.
  EXPECT_EQ(bar.bar->getPosition(), eng::Vec2(320, 1136 + b_ / 2));
  EXPECT_EQ(bar.label->getPosition(), eng::Vec2(320, 1136 - b_ / 2));
  EXPECT_EQ(bar.label->getSystemFontSize(), 70.f);
  EXPECT_TRUE(bar.label->isVisible());
  const auto& kids = scene_->getChildren();
  EXPECT_LT(std::find(kids.begin(), kids.end(), bar.bar.get()),
            std::find(kids.begin(), kids.end(), bar.label.get()));

  bar.showMessage(pushed_.get(), 1.0f);
  EXPECT_EQ(events_.log, std::vector<std::string>{"bar:SHOOT ENEMIES !"});
  steps(25);
  EXPECT_NEAR(bar.bar->getPositionY(), 1136 - b_ / 2, 1e-3);
  EXPECT_NEAR(pushed_->getPositionY(), -b_, 1e-3);
  steps(60);  // 1.42 s: the hide has begun
  EXPECT_GT(bar.bar->getPositionY(), 1136 - b_ / 2);
  steps(30);  // 1.92 s: gone, pushed node back
  EXPECT_EQ(bar.bar->getParent(), nullptr);
  EXPECT_EQ(bar.label->getParent(), nullptr);
  EXPECT_NEAR(pushed_->getPositionY(), 0.f, 1e-3);
}

TEST_F(BarTest, EarlyHideLiftsThePushedNodeOnce) {
  messageBar bar(scene_.get(), "USE MINIGUN", nullptr);
  bar.showMessage(pushed_.get(), 0.2f);
  steps(26);
  bar.hideMessage();
  bar.hideMessage();
  steps(60);
  // The show pushed the node to -100 and one hide brings it back to 0. If the second call lifted
  // it as well, it would end at 100.
  EXPECT_NEAR(pushed_->getPositionY(), 0.f, 1e-3);
  EXPECT_EQ(bar.bar->getParent(), nullptr);
}

TEST_F(BarTest, DroppingTheBarObjectMidShowIsSafe) {
  eng::Sprite* sprite;
  {
    messageBar bar(scene_.get(), "KILL BOSS !", nullptr);
    bar.showMessage(pushed_.get(), 0.1f);
    sprite = bar.bar.get();
    steps(5);
  }
  steps(120);  // the pending hide would call into the gone object
  // The raw pointer is only compared by address here, never followed, so the check would hold up
  // even if the sprite had been freed.
  EXPECT_EQ(std::count(scene_->getChildren().begin(), scene_->getChildren().end(), sprite), 1);
  EXPECT_NEAR(pushed_->getPositionY(), -b_, 1e-3);
}

}  // namespace
}  // namespace zen::test
