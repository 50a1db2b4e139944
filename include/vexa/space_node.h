#pragma once
// The spatial index node of the space module (class id 216): a node that
// indexes the world boxes of every node below it and answers which of them
// meet a volume, without visiting the others. Decals find their nearest
// ancestor of this kind to learn which mesh nodes they cover. Operations are
// declared in table order: other modules call them through the virtual table.

#include "vexa/node.h"

namespace Vexa {

class VEXA_INTERFACE ISpaceNode : public INode3D {
public:
    // Which nodes a query takes.
    struct Mode {
        static constexpr int Visibled = 0;  // visible nodes only
        static constexpr int All = 1;       // every node
    };

    // Appends to out (borrowed pointers) the nodes below this one whose world
    // box meets the world-aligned bounds of volume (boxes that touch meet);
    // Mode::Visibled leaves out nodes that are hidden or lie under a hidden
    // node. Returns the number appended; 0 with a null out or volume. The
    // answer is as fresh as the last Update or Refresh of this node: a node
    // moved, hidden or taken out of the subtree since is answered as it was
    // then (and stays a valid object until the next refresh lets it go).
    virtual int Query(NodeList* out, IAABB* volume, int mode) = 0;
    // Brings the index up to date with the subtree now: new and removed
    // nodes rebuild it, moved nodes refit it. Update does this every frame.
    // Returns the number of nodes indexed.
    virtual int Refresh() = 0;
};

}  // namespace Vexa
