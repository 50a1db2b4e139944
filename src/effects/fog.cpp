/*
 * Reads and writes a fog record as its name, a 32-bit mode, then the raw bytes of color and
 * parameters. Load fills a local record and assigns it only at the end, so a failed read leaves
 * the fog unchanged.
 */
#include "effects/fog.h"

#include "io/checked_read.h"
#include "vexa/class_ids.h"
#include "vexa/file.h"

namespace Vexa {

int CFog::ClassID() { return ClassId::Fog; }

bool CFog::Save(IFile* file) {
    if (file == nullptr) return false;
    return file->WriteString(m_record.name) >= 0 && file->WriteInt32(m_record.mode) == 4 &&
           file->Write(&m_record.color, sizeof m_record.color) == sizeof m_record.color &&
           file->Write(&m_record.parameters, sizeof m_record.parameters) == sizeof m_record.parameters;
}

bool CFog::Load(IFile* file) {
    if (file == nullptr) return false;
    LFog r;
    if (!ReadCheckedString(file, &r.name)) return false;
    constexpr int kRest = 4 + sizeof r.color + sizeof r.parameters;
    // The fixed tail is checked against the bytes left up front, since the reads below go
    // unchecked.
    if (file->Length() - file->Pos() < kRest) return false;
    r.mode = file->ReadInt32();
    file->Read(&r.color, sizeof r.color);
    file->Read(&r.parameters, sizeof r.parameters);
    m_record = std::move(r);
    return true;
}

}  // namespace Vexa
