/*
 * Reads and writes a skin's LSkin record in a chunk file in a fixed order. The order is two
 * strings, the bone names, the influence list of each vertex, and the bind matrices, each list
 * prefixed by a 32-bit count. Load builds the record in a local copy and replaces the object only
 * at the end, so a failed read never leaves a partly filled skin.
 */
#include "animation/skin.h"

#include <cstdint>

#include "geometry/chunk_file.h"
#include "vexa/class_ids.h"
#include "vexa/file.h"

namespace Vexa {

namespace {

// The file's name without its folder and its last extension.
std::string NameOfFile(const char* path) {
    std::string name = path != nullptr ? path : "";
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    // "media\\hero.skin" gives "hero"; a name whose only dot is its first character, like ".skin",
    // is kept whole.
    if (dot != std::string::npos && dot != 0) name.erase(dot);
    return name;
}

// Reads a 32-bit count and then elements with read(reader) until the count
// is reached or the bytes end: a corrupt count costs at most one attempt
// per byte left, never an allocation of its size.
template <class Element, class ReadOne>
void ReadCounted(ChunkReader& reader, std::vector<Element>* out, ReadOne read) {
    const uint32_t count = reader.ReadU32();
    // Reading stops once the reader fails, so a count far beyond the data ends soon after the
    // bytes run out.
    for (uint32_t i = 0; i < count && reader.Ok(); ++i) {
        Element element = read(reader);
        // An element whose read failed is dropped, never kept half-read.
        if (reader.Ok()) out->push_back(std::move(element));
    }
}

}  // namespace

int CSkin::ClassID() { return ClassId::Skin; }

bool CSkin::Save(IFile* file) {
    if (file == nullptr) return false;
    ChunkWriter writer(file);
    writer.WriteString(second);
    writer.WriteString(third);
    writer.WriteU32(static_cast<uint32_t>(boneNames.size()));
    for (const std::string& bone : boneNames) writer.WriteString(bone);
    writer.WriteU32(static_cast<uint32_t>(influences.size()));
    for (const auto& vertex : influences) {
        writer.WriteU32(static_cast<uint32_t>(vertex.size()));
        for (const SkinInfluence& influence : vertex) {
            writer.WriteString(influence.bone);
            writer.WriteValue(influence.weight);
        }
    }
    writer.WriteU32(static_cast<uint32_t>(binds.size()));
    for (const SkinBind& bind : binds) {
        writer.WriteString(bind.bone);
        writer.WriteValue(bind.matrix);
    }
    return writer.Ok();
}

bool CSkin::Load(IFile* file) {
    LSkin loaded;
    ChunkReader reader(file);
    loaded.second = reader.ReadString();
    loaded.third = reader.ReadString();
    ReadCounted(reader, &loaded.boneNames, [](ChunkReader& r) { return r.ReadString(); });
    // Influence lists nest: each vertex has its own count, read with the same bound.
    ReadCounted(reader, &loaded.influences, [](ChunkReader& r) {
        std::vector<SkinInfluence> vertex;
        ReadCounted(r, &vertex, [](ChunkReader& rr) {
            SkinInfluence influence;
            influence.bone = rr.ReadString();
            influence.weight = rr.ReadValue<float>();
            return influence;
        });
        return vertex;
    });
    ReadCounted(reader, &loaded.binds, [](ChunkReader& r) {
        SkinBind bind;
        bind.bone = r.ReadString();
        bind.matrix = r.ReadValue<MatriX4>();
        return bind;
    });
    // The name comes from the file path whether the read succeeds or fails.
    loaded.name = NameOfFile(file != nullptr ? file->PathName() : nullptr);
    if (!reader.Ok()) {
        // On failure the record is emptied, keeping only the name taken from the path.
        static_cast<LSkin&>(*this) = LSkin();
        name = loaded.name;
        return false;
    }
    static_cast<LSkin&>(*this) = std::move(loaded);
    return true;
}

}  // namespace Vexa
