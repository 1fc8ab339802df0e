// A director with a running scene, stepped one frame (1/60 s) at a time.
#pragma once

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/node.h"

namespace eng::testing {

inline Touch touchAt(int id, Vec2 p) {
  Touch t;
  t.id = id;
  t.location = p;
  return t;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { director.runWithScene(scene.get()); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) director.step();
  }
  // Makes a node and adds it to the scene; the scene holds the only reference.
  Node* addNode(Node* parent = nullptr) {
    auto n = Node::create();
    (parent ? parent : scene.get())->addChild(n.get());
    return n.get();
  }

  Director director{Size(640, 1136)};
  RefPtr<Scene> scene = Scene::create();
};

}  // namespace eng::testing
