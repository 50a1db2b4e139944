// A test library that is not an engine module: it exports no GetClass.

#include "vexa/export.h"

VEXA_EXPORT int TestNotAModule() { return 1; }
