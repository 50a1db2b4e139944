#pragma once
// CSkin (class id 22): the shared skin data of skinned meshes, an LSkin
// record with its file form. Counted: `new CSkin()` gives an empty skin
// with one reference owned by the creator (the resource factory or a node).

#include "vexa/counted.h"
#include "vexa/skin.h"

namespace Vexa {

class CSkin : public LSkin, public Counted<ISkin2> {
public:
    CSkin() = default;
    CSkin(const CSkin&) = delete;
    CSkin& operator=(const CSkin&) = delete;

    int ClassID() override;

    // Skins are not copied: null.
    IDataSL* Copy() override { return nullptr; }
    // The skin's name. Borrowed.
    const char* Name() override { return name.c_str(); }
    // Skins always load whole.
    void SetLoadFlags(short) override {}
    // The two strings, the bone names, the influences of every vertex and
    // the bind matrices, with 32-bit counts. False when the file is null or
    // refuses a write.
    bool Save(IFile* file) override;
    // Replaces the record by the file's content and names the skin after the
    // file (its name without folder and extension). Every count is bounded
    // by the bytes present: a truncated or corrupt file leaves an empty
    // record and answers false.
    bool Load(IFile* file) override;

    LSkin* Handle() override { return this; }
};

}  // namespace Vexa
