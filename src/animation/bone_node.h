#pragma once
// CBoneNode (class id 203): the ordinary animated bone of a skeleton. It
// holds the runtime animations playing on it (one reference each), samples
// them once per update into its pose matrix and places itself at
// parent · pose · local (parent · rest · local until it first plays). The
// tree holds the bone; the bone's animations hold their tracks.

#include "animation/bone_path_node.h"

namespace Vexa {

class CBoneNode : public CBonePathNode {
public:
    // Node-matrix samplers.
    enum class Sampler { kNone, kSingle, kMix };

    explicit CBoneNode(ICore* core);
    ~CBoneNode() override;

    int ClassID() override;

    // INode3D
    bool Clone(INode3D** out) override;
    MatriX4 CalcNodeTM() override;
    void SetLocalTM(const MatriX4* m) override;
    // An animated bone recomputes its matrices on every update.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    // Runs the sampler with the elapsed time, then the matrices.
    bool UpdateTM(DC_CONTEXT* dc) override;

    // IBoneNode. The matrix setters take effect with the next update.
    void SetPoseMatrix(const MatriX4* m) override;
    void SetRestMatrix(const MatriX4* m) override;
    MatriX4* GetPoseMatrix(MatriX4* out) override;
    MatriX4* GetRestMatrix(MatriX4* out) override;
    bool StopAnimations() override;
    RuntimeAnimationList* GetRuntimeAnimation() override { return &m_animations; }
    bool StartAnimation(BoneAnimationRequest* request) override;
    // A track without keys or duration is refused (false).
    bool AddAnimation(BoneAnimationRequest* request) override;

    // The bone's own operations.
    virtual MatriX4* CopyLocalTM(MatriX4* out);
    // 0: no sampler (the last pose stays); 1: the first animation alone;
    // 2: every animation mixed. 1 and 2 place the bone by its pose.
    virtual void SetMode(int mode);
    // Whether the bone lets the clip start: true.
    virtual bool CanStart(const char* animationName);
    // A runtime animation of the clip ended: nothing.
    virtual void OnAnimationEnd(const char* animationName);

    Sampler GetSampler() const { return m_sampler; }
    bool UsesPose() const { return m_usePose; }
    const MatriX4& ThirdMatrix() const { return m_third; }

protected:
    INode3D* NewNode() override;
    // The rest matrix and the third matrix, 64 bytes each.
    bool SaveClassData(IFile* file) override;
    // Reads the rest matrix into the pose matrix too.
    bool LoadClassData(IFile* file) override;
    void CopyBoneState(CBoneNode* copy) const;
    MatriX4 BoneMatrix() const { return m_usePose ? m_pose : m_rest; }

private:
    void SampleSingle(float dt);
    void SampleMix(float dt);
    // Ends the animation at index i of the list: reports it, then puts its
    // follower in its place or removes it. Answers the index to go on from.
    size_t EndAnimation(size_t i, bool normaliseFollower);

    RuntimeAnimationList m_animations;  // one reference each
    MatriX4 m_pose;
    MatriX4 m_rest;
    MatriX4 m_third;
    bool m_usePose = false;
    Sampler m_sampler = Sampler::kNone;
};

}  // namespace Vexa
