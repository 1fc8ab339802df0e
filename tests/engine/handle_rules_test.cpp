// The rules a handle enforces at compile time: a break shows up as a failed build of this file.
#include <gtest/gtest.h>

#include <concepts>
#include <type_traits>

#include "engine/action.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace eng {
namespace {

// A handle converts to a handle of a base, never to a derived or an unrelated class.
static_assert(std::is_convertible_v<RefPtr<Sprite>, RefPtr<Node>>);
static_assert(std::is_convertible_v<const RefPtr<Sprite>&, RefPtr<Node>>);
static_assert(std::is_convertible_v<RefPtr<MenuItemImage>, RefPtr<Sprite>>);
static_assert(!std::is_constructible_v<RefPtr<Sprite>, RefPtr<Node>>);
static_assert(!std::is_constructible_v<RefPtr<Sprite>, const RefPtr<Node>&>);
static_assert(!std::is_constructible_v<RefPtr<MenuItemImage>, RefPtr<Sprite>>);
static_assert(!std::is_constructible_v<RefPtr<Sprite>, RefPtr<Label>>);
static_assert(!std::is_constructible_v<RefPtr<Node>, RefPtr<Texture>>);
static_assert(!std::is_constructible_v<RefPtr<Action>, RefPtr<Node>>);
// A raw pointer becomes a handle only when asked to.
static_assert(!std::is_convertible_v<Node*, RefPtr<Node>>);

// A raw pointer comes from a handle that outlives the expression, never from a temporary one.
template <class H>
concept RawFromGet = requires(H&& h) {
  static_cast<H&&>(h).get();
};
template <class H>
concept RefFromDereference = requires(H&& h) {
  *static_cast<H&&>(h);
};
template <class H, class T>
concept RawFromConversion = std::is_convertible_v<H, T*>;

static_assert(RawFromGet<RefPtr<Node>&>);
static_assert(RawFromGet<const RefPtr<Node>&>);
static_assert(!RawFromGet<RefPtr<Node>>);
static_assert(!RawFromGet<const RefPtr<Node>>);
static_assert(RefFromDereference<const RefPtr<Node>&>);
static_assert(!RefFromDereference<RefPtr<Node>>);
static_assert(RawFromConversion<RefPtr<Sprite>&, Sprite>);
static_assert(RawFromConversion<const RefPtr<Sprite>&, Node>);
static_assert(!RawFromConversion<RefPtr<Sprite>, Sprite>);
static_assert(!RawFromConversion<RefPtr<Sprite>, Node>);
static_assert(!RawFromConversion<const RefPtr<Sprite>, Sprite>);
static_assert(!std::is_constructible_v<WeakPtr<Node>, RefPtr<Node>>);
static_assert(std::is_constructible_v<WeakPtr<Node>, RefPtr<Node>&>);

// Nodes are made by their create functions only.
template <class N>
constexpr bool kOnlyCreated = !std::is_default_constructible_v<N> && !std::is_copy_constructible_v<N> &&
                              !std::is_move_constructible_v<N>;
static_assert(kOnlyCreated<Node>);
static_assert(kOnlyCreated<Scene>);
static_assert(kOnlyCreated<Layer>);
static_assert(kOnlyCreated<Sprite>);
static_assert(kOnlyCreated<MenuItemImage>);
static_assert(kOnlyCreated<Menu>);
static_assert(kOnlyCreated<Label>);
static_assert(kOnlyCreated<DrawNode>);
static_assert(kOnlyCreated<ParticleSystem>);
static_assert(std::same_as<decltype(Node::create()), RefPtr<Node>>);
static_assert(std::same_as<decltype(Sprite::create("")), RefPtr<Sprite>>);

using HandleRules = testing::EngineTest;

// What the rules leave open: a temporary handle handed straight to the tree or to runAction is retained
// before it goes.
TEST_F(HandleRules, TemporaryHandlesGivenToTheTreeAndToActionsAreRetained) {
  Node* parent = addNode();
  parent->addChild(Node::create(), 3, 7);
  Node* child = parent->getChildByTag(7);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->getLocalZOrder(), 3);
  EXPECT_EQ(child->getReferenceCount(), 1u);
  child->runAction(MoveBy::create(1.f, {60, 0}));
  EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
  steps(30);
  EXPECT_NEAR(child->getPositionX(), 30, 1e-3);
}

}  // namespace
}  // namespace eng
