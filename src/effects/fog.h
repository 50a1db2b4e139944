#pragma once
// CFog (class id 24): a fog description, saved with its fog node.

#include "vexa/counted.h"
#include "vexa/lighting.h"

namespace Vexa {

class CFog final : public Counted<IFog> {
public:
    int ClassID() override;
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return m_record.name.c_str(); }
    void SetLoadFlags(short) override {}
    bool Save(IFile* file) override;
    // A short record gives false and leaves the fog as it was.
    bool Load(IFile* file) override;
    LFog* Handle() override { return &m_record; }

private:
    LFog m_record;
};

}  // namespace Vexa
