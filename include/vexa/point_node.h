#pragma once
// The point node and the help point it carries: a named list of 32-byte
// point records that other modules interpret (the engine only keeps, saves,
// loads and copies them). Operations are declared in table order.

#include <cstdint>
#include <vector>

#include "vexa/data_sl.h"
#include "vexa/math/vector3.h"
#include "vexa/mesh.h"
#include "vexa/node.h"

namespace Vexa {

// One point record, kept as the bytes it was given.
struct HelpPointRecord {
    uint8_t bytes[32] = {};
};
static_assert(sizeof(HelpPointRecord) == 32, "a point record is 32 bytes");

// The help point's data record (a chunk record: it begins with its name).
class LHelpPoint : public LChunk {
public:
    Vector3 vector;  // neither saved nor loaded
    std::vector<HelpPointRecord> points;
};

class VEXA_INTERFACE IHelpPoint : public IDataSL {
public:
    // The record inside the object (borrowed, lives as long as it).
    virtual LHelpPoint* Handle() = 0;
};

class VEXA_INTERFACE IPointNode : public INode3D {
public:
    // Borrowed; null when the node carries none.
    virtual IHelpPoint* GetHelpPoint() = 0;
};

}  // namespace Vexa
