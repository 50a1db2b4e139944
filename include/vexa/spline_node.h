#pragma once
// Spline nodes (class id 220): scene nodes that draw the line mesh of a
// spline (ISpline, the spline module's class id 32), optionally skinned to
// the bones of the skeleton above them. Operations are declared in table
// order: sibling modules call them through the virtual table.

#include "vexa/node.h"

namespace Vexa {

class ISpline;

class VEXA_INTERFACE ISplineNode : public INode3D {
public:
    // Borrowed: no reference is added.
    virtual ISpline* GetSpline() = 0;
};

}  // namespace Vexa
