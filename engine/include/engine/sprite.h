#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/events.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace eng {

// A textured quad. Anchor (0.5, 0.5); content size is the texture's size. Without a texture cache (or a
// texture) it is an empty sprite of size 0 that draws nothing.
class Sprite : public Node {
 public:
  // Through the director's texture cache.
  static RefPtr<Sprite> create(const std::string& file);
  static RefPtr<Sprite> createWithTexture(Texture* texture);
  void setTexture(Texture* texture);  // content size follows the new texture
  void setTexture(const std::string& file);
  Texture* getTexture() const { return texture_.get(); }
  void setBlendMode(BlendMode b) { blend_ = b; }
  BlendMode getBlendMode() const { return blend_; }
  void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

 protected:
  Sprite();
  RefPtr<Texture> texture_;
  BlendMode blend_ = BlendMode::Alpha;
};

// Image menu items and the menu that holds them: a tap that lands on an item is taken by the menu.
class MenuItemImage : public Sprite {
 public:
  using Callback = std::function<void(Node* sender)>;
  static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected, Callback cb);
  void activate();

 protected:
  MenuItemImage() = default;

 private:
  Callback callback_;
  RefPtr<Texture> normal_, selected_;
  friend class Menu;
};

// Items are children of the menu; a touch that begins inside an item's box (in the menu's coordinates)
// activates the topmost such item at once and is swallowed.
class Menu : public Node {
 public:
  static RefPtr<Menu> create(std::initializer_list<MenuItemImage*> items);
  void onEnter() override;

 protected:
  Menu() = default;

 private:
  bool touchBegan(const Touch& touch);
  RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace eng
