#include "engine/stage_hook.h"

namespace vx {

void stageReached(int) {}

}  // namespace vx
