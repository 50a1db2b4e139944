#include "geometry/skinning_program.h"

#include "geometry/system_program.h"

namespace Vexa {

IProgram* AcquireSkinningProgram(ICore* core, I3Device* device) {
    return AcquireSystemProgram(core, device, "shaders/skin/skin.v", "shaders/skin/skin.f");
}

}  // namespace Vexa
