#pragma once
// CSceneArchive (class id 30003): a stored scene, opened by path. Opening
// reads the binary node file, makes the top node by its class id through
// the factory manager, loads the top node's own record, binds it to the top
// element of the XML companion (when there is one) and then loads the
// children, which find their elements by name and id. The archive keeps the
// tree and the companion document; when it ends, the nodes that still point
// into the document are unbound from it.

#include <string>

#include "vexa/archive.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/file.h"
#include "vexa/xml.h"

namespace Vexa::Resources {

class CSceneArchive final : public Counted<IM2Archive> {
public:
    // A new archive (one reference), or null when the path cannot be opened,
    // its top node cannot be made or read, or the scene is already being
    // opened further up (a scene that refers to itself through its reference
    // nodes, directly or through other scenes; nesting past 64 scenes counts
    // as such a loop).
    static CSceneArchive* Open(ICore* core, const char* path);
    ~CSceneArchive() override;
    CSceneArchive(const CSceneArchive&) = delete;
    CSceneArchive& operator=(const CSceneArchive&) = delete;

    int ClassID() override;
    INode3D* GetNode() override { return m_node; }

private:
    CSceneArchive() = default;
    bool Load(ICore* core, IFile* file, const std::string& path);

    INode3D* m_node = nullptr;          // one reference
    IMyXMLDom* m_document = nullptr;    // one reference, or null without companion
};

}  // namespace Vexa::Resources
