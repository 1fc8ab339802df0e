// Textures and their cache. A texture knows its real pixel size even when nothing is drawn.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ref.h"
#include "engine/types.h"

namespace eng {

class Texture : public Ref {
 public:
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  const std::string& getPath() const { return path_; }
  // True for the stand-in made when a file was missing or undecodable.
  bool isPlaceholder() const { return placeholder_; }

 protected:
  int width_ = 0, height_ = 0;
  std::string path_;
  bool placeholder_ = false;
};

class TextureCache {
 public:
  virtual ~TextureCache() = default;
  // Loads once per file name; a missing or undecodable file gives a visible placeholder and one warning.
  virtual Texture* addImage(const std::string& file) = 0;
  virtual Texture* getTextureForKey(const std::string& file) const = 0;
};

}  // namespace eng
