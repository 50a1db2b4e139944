#pragma once
// CMappingVBO: what the engine's two vertex buffers over memory they do not
// own share (class id 1008, a description, no copying, no loading): the
// memory buffer (CMemoryMappingVBO) and the window onto another buffer
// (CVBOMappingVBO). Counted.

#include "vexa/counted.h"
#include "vexa/render.h"

namespace Vexa {

class CMappingVBO : public Counted<IVertexBuffer> {
public:
    int ClassID() override;
    // Buffers are not copied: null.
    IDataSL* Copy() override;
    void SetLoadFlags(short mask) override;
    // Refused: false.
    bool Load(IFile* file) override;

    const VertexBufferDesc* GetDesc() override;
    int GetCount() override;
    void SetCount(int count) override;
    void* GetBase() override;

protected:
    VertexBufferDesc m_desc;
};

}  // namespace Vexa
