// The spline module's entry: the core calls GetClass once when it loads the
// module and keeps the factory it returns.

#include "spline_factory.h"
#include "vexa/export.h"

VEXA_EXPORT Vexa::IUnknow* GetClass(Vexa::ICore* core) { return new Vexa::Splines::CSplineFactory(core); }
