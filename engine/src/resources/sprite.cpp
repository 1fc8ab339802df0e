/*
 * Draws textured nodes and turns touches on image items into call-backs. File names become
 * textures through the director's cache, and setTexture stores a texture together with the content
 * size that draw passes to the renderer. A menu listens for touches once it has entered the scene;
 * touchBegan then picks one image item among its children, and activate runs that item's
 * call-back.
 */
#include "engine/sprite.h"

#include "engine/director.h"
#include "engine/log.h"
#include "resources/draw_util.h"

namespace eng {
namespace {

Texture* loadTexture(const std::string& file) {
  Director* d = Director::getInstance();
  TextureCache* cache = d ? d->getTextureCache() : nullptr;
  if (!cache) {
    warnOnce("sprite-no-cache",
             "no texture cache: sprites made from files (first: '" + file + "') stay empty");
    return nullptr;
  }
  return cache->addImage(file);
}

}  // namespace

Sprite::Sprite() {
  setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
  RefPtr<Sprite> s(new Sprite());
  s->setTexture(loadTexture(file));
  return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
  RefPtr<Sprite> s(new Sprite());
  s->setTexture(texture);
  return s;
}

// A null texture is accepted: the size drops to zero and draw returns before it reaches the
// renderer.
void Sprite::setTexture(Texture* texture) {
  texture_ = RefPtr<Texture>(texture);
  setContentSize(texture ? texture->getContentSize() : Size{});
}

void Sprite::setTexture(const std::string& file) {
  setTexture(loadTexture(file));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
  if (!texture_) return;
  Color4B tint = draw_util::tint(getColor(), opacity);
  if (tint.a == 0) return;
  renderer.drawTexture(*texture_, world, getContentSize(), tint, blend_);
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            Callback cb) {
  RefPtr<MenuItemImage> item(new MenuItemImage());
  item->normal_ = RefPtr<Texture>(loadTexture(normal));
  // An empty selected name shares the normal texture instead of asking the cache for a nameless
  // file.
  item->selected_ = selected.empty() ? item->normal_ : RefPtr<Texture>(loadTexture(selected));
  item->callback_ = std::move(cb);
  item->setTexture(item->normal_.get());
  return item;
}

void MenuItemImage::activate() {
  if (!callback_) return;
  // The call-back may remove this item (or its menu); keep both alive until it returns.
  RefPtr<MenuItemImage> self(this);
  // The copy keeps the running function whole even if callback_ is replaced during the call.
  Callback cb = callback_;
  cb(this);
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItemImage*> items) {
  RefPtr<Menu> menu(new Menu());
  if (Director* d = Director::getInstance()) menu->setContentSize(d->getVisibleSize());
  for (MenuItemImage* item : items) {
    if (item) menu->addChild(item);
  }
  return menu;
}

void Menu::onEnter() {
  Node::onEnter();
  Director* d = Director::getInstance();
  if (!d) return;
  EventDispatcher& events = d->getEventDispatcher();
  // A cleanup on the way out drops the listener; one that survived must not be registered twice.
  if (listener_) events.removeEventListener(listener_.get());
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t) { return t && touchBegan(*t); };
  events.addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

bool Menu::touchBegan(const Touch& touch) {
  if (!isVisible()) return false;
  Vec2 p = convertToNodeSpace(touch.getLocation());
  const std::vector<Node*>& items = getChildren();
  // Goes from the last child to the first, so of two overlapping items the later one in the list
  // gets the touch. With three children i takes 2, 1, 0; with none the test fails at once.
  for (size_t i = items.size(); i-- > 0;) {
    auto* item = dynamic_cast<MenuItemImage*>(items[i]);
    if (!item || !item->isVisible() || !item->getBoundingBox().containsPoint(p)) continue;
    item->activate();
    // Leaves at once, as the call-back may have changed the child list that items refers to.
    return true;
  }
  return false;
}

}  // namespace eng
