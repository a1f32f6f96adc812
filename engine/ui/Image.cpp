#include "engine/ui/Image.h"

namespace engine {

CARPARK_NO_OPERATIONS(Image)

}  // namespace engine
