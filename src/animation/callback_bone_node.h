#pragma once
// CallbackBoneNode (class id 229): a bone whose matrix and animation events
// a script can take over through an ICallbackBoneNodeCBE. With a callback,
// the callback computes the node matrix on every update (it is handed the
// parent, pose and local matrices), decides whether a clip may start
// (OnInitialize) and hears of each ended animation (OnFinish). Holds one
// reference to its callback.

#include "animation/bone_node.h"

namespace Vexa {

class ICallbackBoneNodeCBE;

class CallbackBoneNode final : public CBoneNode {
public:
    explicit CallbackBoneNode(ICore* core) : CBoneNode(core) {}
    ~CallbackBoneNode() override;

    int ClassID() override;
    bool Clone(INode3D** out) override;
    // The callback's matrix when it gives one, else parent · pose · local.
    MatriX4 CalcNodeTM() override;
    // Recomputes on every update, animated or not.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    // Then tells the callback the elapsed time.
    bool UpdateTM(DC_CONTEXT* dc) override;
    // The callback's OnInitialize; true without a callback.
    bool CanStart(const char* animationName) override;
    // The callback's OnFinish.
    void OnAnimationEnd(const char* animationName) override;

    // Adds a reference to the new callback (null clears), releases the old.
    virtual void SetCallback(ICallbackBoneNodeCBE* callback);
    ICallbackBoneNodeCBE* GetCallback() const { return m_callback; }

protected:
    INode3D* NewNode() override;

private:
    ICallbackBoneNodeCBE* m_callback = nullptr;  // one reference
};

}  // namespace Vexa
