#pragma once
// CSkeletonNode (class id 215): the top of a character. Its descendants are
// bone nodes and skinned mesh nodes. It owns the clips it has loaded (one
// reference each), indexes the clip files found in its animation folder by
// clip name, and plays a clip by handing each track, with the request, to
// the bone of the track's name. It lists itself as its only skeleton
// (without a reference: the list cannot keep the node alive).
// CSkeletonNode2 (class id 239) behaves the same under another class id.

#include <map>
#include <string>
#include <vector>

#include "scene/node_base.h"
#include "vexa/bone_animation.h"
#include "vexa/scene_nodes.h"

namespace Vexa {

class CResourceCallback;

class CSkeletonNode : public CNodeBase<ISkeletonNode> {
public:
    explicit CSkeletonNode(ICore* core);
    ~CSkeletonNode() override;

    int ClassID() override;

    // The request SetAnimation and PlayAnimation use: played for ever at
    // rate 1, blend-in 0.15, blend-out 0.3, weight 0.9.
    static RuntimeAnimationDesc DefaultDesc();

    // INode3D: with its children, a skeleton loaded from a file scans the
    // clip files of the set named after it beside the file and indexes them.
    bool Load(IFile* file) override;
    bool Clone(INode3D** out) override;

    // ISceneNode
    SkeletonList* GetSkeletons() override { return &m_skeletons; }

    // ISkeletonNode
    void SetSpeed(float speed) override;
    float GetSpeed() override { return m_speed; }
    int FindAnimations(IBoneAnimation** out, int capacity, const char* name) override;
    // reserved is the size of out: the name is cut to fit, with its end
    // mark; 1 when copied, -1 past the end or without room.
    int GetAnimationName(char* out, int reserved, int index) override;
    BoneAnimationList* GetAnimation() override { return &m_animations; }
    void SetAnimation(IBoneAnimation* animation) override;
    // Stops every bone, then mixes the clip in with the default request.
    bool PlayAnimation(const char* name) override;
    // A loaded clip is mixed at once (true). An indexed one is requested
    // from the resource system: true when it arrived and was mixed during
    // the call, false when it will be mixed on its arrival. False for a name
    // that is neither loaded nor indexed.
    bool MixAnimation(const char* name, RuntimeAnimationDesc* desc) override;
    void MixAnimation(IBoneAnimation* animation, RuntimeAnimationDesc* desc) override;
    I3Device* GetDevice() override { return CNodeBase<ISkeletonNode>::GetDevice(); }
    // Appends the files "<folder>/<set>.animation/*.<skeleton name>.animation",
    // folder being "media" beside source.
    void ScanAnimationFiles(IFile* source, const char* setName) override;
    // Indexes every scanned file by the clip name its description gives;
    // files that cannot be read are left out. The size of the index.
    int BuildAnimationIndex() override;

    const std::vector<std::string>& ScannedFiles() const { return m_scanned; }
    const std::map<std::string, std::string>& AnimationIndex() const { return m_index; }

protected:
    INode3D* NewNode() override;

private:
    // Hands every track of the clip to the bone of its name: replace starts
    // the track alone on the bone, otherwise it is mixed in. Tracks whose
    // bone is missing are passed over.
    void Dispatch(IBoneAnimation* animation, const RuntimeAnimationDesc& desc, bool replace);
    IBoneAnimation* FindLoaded(const char* name);
    // Forgets delivered requests.
    void PruneRequests();

    float m_speed = 1.0f;
    std::map<std::string, std::string> m_index;  // clip name -> file path
    std::vector<std::string> m_scanned;
    BoneAnimationList m_animations;              // one reference each
    SkeletonList m_skeletons;                    // this node, no reference
    std::vector<CResourceCallback*> m_requests;  // clips on their way, one reference each
};

class CSkeletonNode2 final : public CSkeletonNode {
public:
    explicit CSkeletonNode2(ICore* core) : CSkeletonNode(core) {}
    int ClassID() override;

protected:
    INode3D* NewNode() override;
};

}  // namespace Vexa
