#pragma once
// A banner's place on the screen, as the scenes set it.
#include <cstdint>

namespace ads {

enum class BannerPos : std::int32_t {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

}  // namespace ads
