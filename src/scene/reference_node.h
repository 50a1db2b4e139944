#pragma once
// CReferenceNode (class id 224): shows the top node of another stored scene
// as its content. The content is one of its children, loaded from the scene
// archive named by the reference file and never saved with the referring
// scene: the node saves its record with an empty child list and the
// reference file as the dependence "m2" of its element.

#include <string>

#include "scene/node_base.h"

namespace Vexa {

class CMxArchiveCallback;
class IM2Archive;

class CReferenceNode final : public CNodeBase<INode3D> {
public:
    explicit CReferenceNode(ICore* core);
    ~CReferenceNode() override;

    int ClassID() override;

    // Loads the scene at path (backslashes become slashes) as the content;
    // the same path again changes nothing. False when no archive can be made.
    virtual bool SetReferenceFile(const char* path);
    virtual const char* GetReferenceFile() { return m_file.c_str(); }
    // With a node: its box becomes this node's box and it becomes the content
    // child (the node passes its reference to the tree). Null detaches and
    // releases the content.
    virtual void SetContent(INode3D* node);
    // Keeps the archive and shows its top node.
    virtual void SetArchive(IM2Archive* archive);
    // As Intersect without filter, answering the inner node.
    virtual INode3D* IntersectContent(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                                      int flags);

    INode3D* Content() const { return m_content; }

    bool Save(IFile* file) override;
    bool Load(IFile* file) override;
    bool Clone(INode3D** out) override;
    void SetXML(IMyXMLNode* element) override;
    bool GetAABB(CAABB* out, int flags) override;
    int CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) override;
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;
    bool Cull(int stamp) override;

protected:
    INode3D* NewNode() override;

private:
    INode3D* IntersectChildrenFrom(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                                   int flags);

    std::string m_file;
    INode3D* m_content = nullptr;                  // a child; the tree holds its reference
    IM2Archive* m_archive = nullptr;               // one reference
    CMxArchiveCallback* m_callback = nullptr;      // one reference
};

}  // namespace Vexa
