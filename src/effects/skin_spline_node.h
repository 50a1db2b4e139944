#pragma once
// CSkinSplineNode (class id 211): a short-lived child that a spline node
// gets when it loads with a skin file. On its first update it asks for the
// skin, hands it to the spline node and leaves the tree (its Update answers
// false, and the parent releases it). Never saved, loaded or cloned.

#include <string>

#include "scene/node_base.h"

namespace Vexa {

class CSplineNode;

class CSkinSplineNode final : public CNodeBase<INode3D> {
public:
    // splineNode is borrowed: it is the parent, which ends its children;
    // the skin goes to it only while it still is.
    CSkinSplineNode(ICore* core, CSplineNode* splineNode, const char* skinFile);
    ~CSkinSplineNode() override;

    int ClassID() override;
    bool Save(IFile*) override { return false; }
    bool Load(IFile*) override { return false; }
    bool Clone(INode3D**) override { return false; }
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;

    const std::string& SkinFile() const { return m_skinFile; }

private:
    CSplineNode* m_splineNode;  // borrowed
    std::string m_skinFile;
};

}  // namespace Vexa
