#include "effects/light.h"

#include <algorithm>
#include <cstring>

#include "io/checked_read.h"
#include "vexa/class_ids.h"
#include "vexa/file.h"

namespace Vexa {

namespace {

// The two fixed blocks of the record as they lie in the file.
constexpr int kColourBlock = 68;  // ambient, diffuse, specular, spot exponent and cutoff, reserved values
constexpr int kKindBlock = 40;    // reserved word, kind, four bytes, target, scissor and spares, range
constexpr int kKeySize = 32;

// The fields of the two fixed blocks, in file order, handed to visit.
template <class Record, class Visit>
void VisitColourBlock(Record& r, Visit&& visit) {
    visit(r.ambient), visit(r.diffuse), visit(r.specular), visit(r.spotExponent), visit(r.spotCutoff),
        visit(r.reserved);
}
template <class Record, class Visit>
void VisitKindBlock(Record& r, Visit&& visit) {
    visit(r.reservedWord), visit(r.kind), visit(r.reservedByte), visit(r.option), visit(r.reservedBytes),
        visit(r.target), visit(r.scissor), visit(r.scissorSpare), visit(r.range);
}

// Copies the fields into a block (out) or out of it (in), field by field.
struct BlockWriter {
    unsigned char* p;
    template <class T>
    void operator()(const T& value) {
        std::memcpy(p, &value, sizeof value);
        p += sizeof value;
    }
};
struct BlockReader {
    const unsigned char* p;
    template <class T>
    void operator()(T& value) {
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
    }
};

bool Wrote(int written, int expected) { return written == expected; }

}  // namespace

int CLight::ClassID() { return ClassId::Light; }

bool CLight::AffectsNode(const char* name) {
    const bool listed =
        name != nullptr && std::find(m_record.names.begin(), m_record.names.end(), name) != m_record.names.end();
    return (m_record.listMode & LLight::kIncludeList) != 0 ? listed : !listed;
}

bool CLight::Save(IFile* file) {
    if (file == nullptr) return false;
    LLight& r = m_record;
    unsigned char colours[kColourBlock];
    unsigned char kinds[kKindBlock];
    VisitColourBlock(r, BlockWriter{colours});
    VisitKindBlock(r, BlockWriter{kinds});

    bool ok = file->WriteString(r.name) >= 0;
    ok = ok && Wrote(file->Write(colours, kColourBlock), kColourBlock);
    ok = ok && Wrote(file->Write(kinds, kKindBlock), kKindBlock);
    ok = ok && Wrote(file->WriteInt32(static_cast<int>(r.keys.size())), 4);
    for (const auto& key : r.keys) ok = ok && Wrote(file->Write(key.data(), kKeySize), kKeySize);
    ok = ok && Wrote(file->WriteInt32(r.listMode), 4);
    ok = ok && Wrote(file->Write(&r.extra, sizeof r.extra), sizeof r.extra);
    ok = ok && file->WriteString(r.label) >= 0;
    ok = ok && Wrote(file->WriteInt32(static_cast<int>(r.names.size())), 4);
    for (std::string& name : r.names) ok = ok && file->WriteString(name) >= 0;
    return ok;
}

bool CLight::Load(IFile* file) {
    if (file == nullptr) return false;
    LLight r;
    if (!ReadCheckedString(file, &r.name)) return false;
    unsigned char colours[kColourBlock];
    unsigned char kinds[kKindBlock];
    if (file->Read(colours, kColourBlock) != kColourBlock || file->Read(kinds, kKindBlock) != kKindBlock) return false;
    VisitColourBlock(r, BlockReader{colours});
    VisitKindBlock(r, BlockReader{kinds});

    std::size_t keyCount = 0;
    if (!ReadCheckedCount(file, kKeySize, &keyCount)) return false;
    r.keys.resize(keyCount);
    for (auto& key : r.keys)
        if (file->Read(key.data(), kKeySize) != kKeySize) return false;
    const int fixedTail = 4 + static_cast<int>(sizeof r.extra);
    if (file->Length() - file->Pos() < fixedTail) return false;
    r.listMode = file->ReadInt32();
    if (file->Read(&r.extra, sizeof r.extra) != sizeof r.extra) return false;
    if (!ReadCheckedString(file, &r.label)) return false;
    std::size_t nameCount = 0;
    if (!ReadCheckedCount(file, 2, &nameCount)) return false;  // each name has at least its length
    r.names.resize(nameCount);
    for (std::string& name : r.names)
        if (!ReadCheckedString(file, &name)) return false;

    if (!(r.spotCutoff >= 0.0f)) r.spotCutoff = 0.0f;  // negative or not a number
    m_record = std::move(r);
    return true;
}

}  // namespace Vexa
