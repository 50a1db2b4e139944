#pragma once
// Scene nodes: visibility (IGhost) and the node tree (INode3D).

#include "vexa/data_sl.h"

namespace Vexa {

class VEXA_INTERFACE IGhost : public IDataSL {
};

class VEXA_INTERFACE INode3D : public IGhost {
};

}  // namespace Vexa
