#pragma once
// Skins (class id 22): per vertex the bones that move it and their weights,
// and per bone the matrix it was bound in. A mesh node binds its skin to the
// skeleton it names; the record is plain data that scripts and the binding
// code read through Handle.

#include <string>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/math/matrix4.h"
#include "vexa/mesh.h"

namespace Vexa {

// One bone moving a vertex, by the bone's name.
struct SkinInfluence {
    std::string bone;
    float weight = 0.0f;
};

// The matrix a bone was bound in.
struct SkinBind {
    std::string bone;
    MatriX4 matrix;
};

// The skin record, its members in their documented order. The name is the
// skin's resource and object name: it is not part of the file.
class LSkin : public LChunk {
public:
    std::string second;
    std::string third;
    std::vector<std::string> boneNames;
    std::vector<SkinBind> binds;                         // per bone
    std::vector<std::vector<SkinInfluence>> influences;  // per vertex
};

class VEXA_INTERFACE ISkin2 : public IDataSL {
public:
    // The record inside the object (borrowed, lives as long as the skin).
    virtual LSkin* Handle() = 0;
};

}  // namespace Vexa
