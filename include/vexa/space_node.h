#pragma once
// A spatial index node (made by another module): a scene node that keeps the
// nodes below it sorted by place and answers which of them meet a volume.
// Decals find the meshes they cover through the nearest one above them.

#include "vexa/node.h"

namespace Vexa {

// Which nodes a query takes.
namespace SpaceQuery {
constexpr int Visibled = 0;  // the visible ones only
constexpr int All = 1;
}  // namespace SpaceQuery

class VEXA_INTERFACE ISpaceNode : public INode3D {
public:
    // Appends to out the indexed nodes that meet volume (borrowed, no
    // reference added), as mode says; returns how many were appended.
    virtual int Query(NodeList* out, IAABB* volume, int mode) = 0;
};

}  // namespace Vexa
