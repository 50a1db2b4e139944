#pragma once
// CATBoneNode (class id 225): a bone that never animates. It places itself
// at parent · bind · local, the bind matrix being the one a skin gives it
// when it binds (CMeshNode::ApplySkin). Answers the bone operations without
// animating. Holds one reference to the render queue it makes.

#include "animation/bone_path_node.h"

namespace Vexa {

class CATBoneNode final : public CBonePathNode {
public:
    explicit CATBoneNode(ICore* core);
    ~CATBoneNode() override;

    int ClassID() override;

    // INode3D
    bool Clone(INode3D** out) override;
    MatriX4 CalcNodeTM() override;

    // IBoneNode: nothing to animate.
    void SetPoseMatrix(const MatriX4*) override {}
    void SetRestMatrix(const MatriX4*) override {}
    MatriX4* GetPoseMatrix(MatriX4* out) override;
    MatriX4* GetRestMatrix(MatriX4* out) override;
    bool StopAnimations() override { return true; }
    RuntimeAnimationList* GetRuntimeAnimation() override { return nullptr; }
    bool StartAnimation(BoneAnimationRequest*) override { return false; }
    bool AddAnimation(BoneAnimationRequest*) override { return false; }

    // Stores the matrix and recomputes the node's matrices (its children
    // follow with the next update).
    virtual void SetBindMatrix(const MatriX4* m);
    const MatriX4& BindMatrix() const { return m_bind; }

protected:
    INode3D* NewNode() override;
    // The bind matrix, 64 bytes.
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    IUnknow* m_renderQueue = nullptr;  // one reference (class 1002), or null
    MatriX4 m_bind;
};

}  // namespace Vexa
