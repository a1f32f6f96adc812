#pragma once
// A coloured rectangle, optionally showing a sprite texture tinted by the colour.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  CARPARK_COMPONENT(Image)

 public:
  Image() = default;
  explicit Image(Color c) { color = c; }

  std::shared_ptr<Texture> sprite;
  // Share of the image drawn, 0..1, from the left (progress bars).
  float fillAmount = 1.0f;
  bool preserveAspect = false;
};

}  // namespace engine
