#pragma once
// CLight (class id 23): the stored description of a light, saved with its
// light node. The device reads colours, kind, spot and range through the
// run-time light; the rest is kept and saved as it is.

#include "vexa/counted.h"
#include "vexa/lighting.h"

namespace Vexa {

class CLight final : public Counted<ILight> {
public:
    CLight() = default;
    explicit CLight(const LLight& record) : m_record(record) {}

    int ClassID() override;
    IDataSL* Copy() override { return nullptr; }
    const char* Name() override { return m_record.name.c_str(); }
    void SetLoadFlags(short) override {}
    bool Save(IFile* file) override;
    // Reads the whole record first: a short or corrupt record gives false and
    // leaves the light as it was. A negative spot cutoff is raised to 0.
    bool Load(IFile* file) override;

    LLight* Handle() override { return &m_record; }
    int GetKind() override { return m_record.kind; }
    void SetKind(int kind) override { m_record.kind = kind; }
    bool GetOption() override { return m_record.option != 0; }
    bool AffectsNode(const char* name) override;

private:
    LLight m_record;
};

}  // namespace Vexa
