#pragma once
// The script callback adapters: each implements one engine callback
// interface by calling the method of the same name on the script value given
// with Set, with the value itself as the first argument (so scripts write
// `function t:OnUpdate(dt) ... end`). Made by the logic system by class id;
// counted. A call that fails answers the neutral result.

#include "script/script_adapter.h"
#include "vexa/callbacks.h"
#include "vexa/counted.h"

namespace Vexa::Script {

// "AnimationCallback" (30000). On its end, calls OnExit of a table value
// that has one.
class CLuaAnimationCallback final : public Counted<IAnimationCallback>, public ScriptAdapterBase {
public:
    CLuaAnimationCallback() : ScriptAdapterBase("AnimationCallback") {}
    ~CLuaAnimationCallback() override;
    int ClassID() override;
    void OnDestroyed() override {}
    void OnCreated() override {}
    int OnUpdate(float time) override;
};

// "CallbackNodeCBE" (30001).
class CLuaCallbackNodeCBE final : public Counted<ICallbackNodeCBE>, public ScriptAdapterBase {
public:
    CLuaCallbackNodeCBE() : ScriptAdapterBase("CallbackNodeCBE") {}
    int ClassID() override;
    bool OnCalculateNodeTM(MatriX4* out, const MatriX4* parentNodeTM, const MatriX4* localTM,
                           INode3D* node) override;
};

// "CallbackBoneCBE" (30004).
class CLuaCallbackBoneCBE final : public Counted<ICallbackBoneNodeCBE>, public ScriptAdapterBase {
public:
    CLuaCallbackBoneCBE() : ScriptAdapterBase("CallbackBoneCBE") {}
    int ClassID() override;
    bool OnUpdate(float time) override;
    bool OnInitialize(int value) override;
    void OnFinish(int value) override;
    bool OnCalculateNodeTM(MatriX4* out, const MatriX4* parentNodeTM, const MatriX4* boneTM,
                           const MatriX4* localTM, INode3D* node) override;
};

// "CallbackParticle" (30005).
class CLuaParticleCallback final : public Counted<IParticleFlowEvent>, public ScriptAdapterBase {
public:
    CLuaParticleCallback() : ScriptAdapterBase("CallbackParticle") {}
    int ClassID() override;
    int OnEvent(int event) override;
};

// "RigidBodyCallback" (30006).
class CLuaRigidBodyCallback final : public Counted<IPXRigidBodyCallback>, public ScriptAdapterBase {
public:
    CLuaRigidBodyCallback() : ScriptAdapterBase("RigidBodyCallback") {}
    int ClassID() override;
    bool OnContact(IUnknow*, void*) override { return true; }
    bool OnStateChange(int state) override;
};

// The character controller's delegate (30007); made by id only. Keeps one
// vector of the controller's own beside the script value.
class CLuaFootpointActor final : public Counted<IFootpointDelegate>, public ScriptAdapterBase {
public:
    CLuaFootpointActor() : ScriptAdapterBase("FootpointActor") {}
    int ClassID() override;
    INode3D* GetEntity() override;
    INode3D* GetGhost() override;
    float GetScale(const Vector3* point) override;
    IPXCharacter* GetKinematic() override;
    Vector3 GetPosition() override;
    void SetPosition(const Vector3* position) override;
    Vector3 GetVector() override { return m_vector; }
    void SetVector(const Vector3* vector) override;
    void Notify(void*) override {}
    double GetReserved() override { return 0.0; }
    bool IsArrived(const Vector3* point) override;
    void OnArrived() override;

private:
    INode3D* NodeResult(const char* method);

    Vector3 m_vector;
};

}  // namespace Vexa::Script
