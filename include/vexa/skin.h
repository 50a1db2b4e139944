#pragma once
// Skins (class id 22): the vertex weights and bone names that bind a mesh to
// a skeleton. Mesh nodes hold them and bind them through CSkinNode; their
// own operations arrive with the skeleton nodes.

#include "vexa/data_sl.h"

namespace Vexa {

class VEXA_INTERFACE ISkin2 : public IDataSL {};

}  // namespace Vexa
