#pragma once
// CMeshStreamCookor: turns the arrays of a mesh into one CMeshStream per
// subset whose material the device knows. Static cooking fills buffers of
// one element per vertex once (or, with usage 0, wraps the mesh's own arrays
// without a copy) and draws each subset through a window onto one index
// buffer; dynamic cooking makes buffers of one vertex per face corner that
// the streams refill (skinned meshes). Made on the stack by its user; holds
// nothing between calls.

#include "geometry/mesh_stream.h"
#include "vexa/core.h"
#include "vexa/device.h"
#include "vexa/mesh.h"

namespace Vexa {

class CMeshStreamCookor {
public:
    // The most streams one mesh is cooked into.
    static constexpr int kMaxStreams = 260;

    // The device is the core's; geometry objects come from the core's
    // factory manager (class id 1017).
    explicit CMeshStreamCookor(ICore* core);
    CMeshStreamCookor(ICore* core, I3Device* device);

    // Each writes up to capacity new streams (one reference each, passed to
    // the caller) into out and returns how many. usage: 0 (engine memory),
    // 35044 (taken as 35048) or 35048. Nothing is made without a device, a
    // factory manager or a mesh.
    int CookStatic(CMeshStream** out, int capacity, IMesh* mesh, int usage);
    int CookDynamic(CMeshStream** out, int capacity, IMesh* mesh, int usage);

private:
    IGeometryObject* NewGeometry();

    ICore* m_core;
    I3Device* m_device;
};

}  // namespace Vexa
