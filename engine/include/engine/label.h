#pragma once

#include <string>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace eng {

// A line of text in a TrueType font. Its content size is the measured text, also where nothing is drawn;
// shaping a text costs more than the rest of a label, so it is measured when its size is first needed.
class Label : public Node {
 public:
  static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontFile, float size);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return size_; }
  const std::string& getSystemFontName() const { return font_; }
  void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

 protected:
  Label();
  void remeasure();
  Size findContentSize() const override;
  std::string text_, font_;
  float size_ = 12.f;
  // What the font cache rendered for the current text: looked up once, not on every frame.
  RefPtr<Texture> rendered_;
  class FontCache* renderedBy_ = nullptr;
  class FontCache* openedBy_ = nullptr;  // has opened the font at this size
};

// Measures and rasterises text; the backend provides it.
class FontCache {
 public:
  virtual ~FontCache() = default;
  // The size of the text in points; a font that fails to open measures with a fallback and warns once.
  virtual Size measure(const std::string& text, const std::string& fontFile, float size) = 0;
  // Opens the font at this size without measuring anything; a font that fails to open warns here.
  virtual void openFont(const std::string& fontFile, float size) {
    (void)fontFile;
    (void)size;
  }
  // A texture of the rendered text (white, tinted when drawn), cached by (text, font, size).
  virtual class Texture* render(const std::string& text, const std::string& fontFile, float size) = 0;
};

}  // namespace eng
