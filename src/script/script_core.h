#pragma once
// The core as a script sees it: the script global GetCore, called in the
// module's state, so that a script that replaces GetCore chooses the core.
// nil gives null; an error in the call or a value that is not a core is a
// script error.

namespace Vexa {
class ICore;
}

namespace Vexa::Script {

ICore* LookUpCore();

}  // namespace Vexa::Script
