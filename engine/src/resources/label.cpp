/*
 * Draws a text through the director's font cache and puts off the costly work until it is needed.
 * A new text or size drops the texture and marks the content size stale; findContentSize then
 * measures on demand, and draw renders a texture when it has none or the font cache is a different
 * one.
 */
#include "engine/label.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "resources/draw_util.h"

namespace eng {
namespace {

FontCache* fontCache() {
  Director* d = Director::getInstance();
  FontCache* fonts = d ? d->getFontCache() : nullptr;
  if (!fonts) warnOnce("label-no-fonts", "no font cache: labels measure 0 and draw nothing");
  return fonts;
}

}  // namespace

Label::Label() {
  setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontFile, float size) {
  RefPtr<Label> label(new Label());
  label->text_ = text;
  label->font_ = fontFile;
  label->size_ = size;
  label->remeasure();
  return label;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  remeasure();
}

void Label::setSystemFontSize(float size) {
  if (size == size_) return;
  size_ = size;
  // openedBy_ vouches for one font size only; clearing it makes remeasure open the font at the new
  // size.
  openedBy_ = nullptr;
  remeasure();
}

void Label::remeasure() {
  rendered_.reset();
  // Measuring waits, but a font that does not open is told when the label takes it, as it always was.
  FontCache* fonts = fontCache();
  // An empty label opens no font; the first text it is given does.
  if (fonts && !text_.empty() && openedBy_ != fonts) {
    fonts->openFont(font_, size_);
    openedBy_ = fonts;
  }
  invalidateContentSize();
}

Size Label::findContentSize() const {
  FontCache* fonts = fontCache();
  return fonts && !text_.empty() ? fonts->measure(text_, font_, size_) : Size{};
}

void Label::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
  if (text_.empty()) return;
  Color4B tint = draw_util::tint(getColor(), opacity);
  // A label faded to nothing returns before any texture is rendered.
  if (tint.a == 0) return;
  FontCache* fonts = fontCache();
  if (!fonts) return;
  if (!rendered_ || renderedBy_ != fonts) {
    rendered_ = RefPtr<Texture>(fonts->render(text_, font_, size_));
    renderedBy_ = fonts;
  }
  if (rendered_) renderer.drawTexture(*rendered_, world, getContentSize(), tint, BlendMode::Alpha);
}

}  // namespace eng
