#pragma once
// CDependenceHelper: writes the material description documents that mesh and
// water nodes leave beside a saved scene, one per material, with the texture
// paths recorded relative to the document so that the scene folder can move.
// Counted (class id 0); the core is borrowed and must outlive the helper.

#include <string>

#include "vexa/counted.h"
#include "vexa/unknown.h"

namespace Vexa {

class ICore;
class IFactoryManager;
struct MaterialDescription;

// Writes description as a new material document at path through the XML
// documents factories make (class id 33), with every texture file relative
// to path. False when an argument is null, no document could be made or it
// could not be saved. Tools that have no core use it with a factory manager
// of their own.
bool WriteMaterialDocument(IFactoryManager* factories, const char* path, const MaterialDescription& description);

class CDependenceHelper final : public Counted<IUnknow> {
public:
    // path is kept for the helper's owner; null counts as "".
    CDependenceHelper(ICore* core, const char* path);

    // Writes description as a new material document at path (through the XML
    // module, class id 33), with every texture file relative to path. False
    // when an argument is null, no document could be made or it could not be
    // saved.
    virtual bool WriteMaterial(const char* path, MaterialDescription* description);

    const std::string& Path() const { return m_path; }

private:
    ICore* m_core;  // borrowed
    std::string m_path;
};

}  // namespace Vexa
