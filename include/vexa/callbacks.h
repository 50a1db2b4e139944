#pragma once
// Callback interfaces through which engine components call back into the
// application: animation progress, node and bone matrices, particle and
// physics events, and a character controller's delegate.

#include "vexa/interfaces.h"
#include "vexa/math/matrix4.h"
#include "vexa/math/vector3.h"
#include "vexa/unknown.h"

namespace Vexa {

class IPXCharacter;

class VEXA_INTERFACE IAnimationCallback : public IUnknow {
public:
    // The runtime animation that holds the callback is destroyed.
    virtual void OnDestroyed() = 0;
    // A runtime animation took the callback.
    virtual void OnCreated() = 0;
    virtual int OnUpdate(float time) = 0;
};

class VEXA_INTERFACE ICallbackNodeCBE : public IUnknow {
public:
    // The node matrix to use instead of parent times local; false when none
    // was computed (out is then the identity).
    virtual bool OnCalculateNodeTM(MatriX4* out, const MatriX4* parentNodeTM, const MatriX4* localTM,
                                   INode3D* node) = 0;
};

class VEXA_INTERFACE ICallbackBoneNodeCBE : public IUnknow {
public:
    virtual bool OnUpdate(float time) = 0;
    virtual bool OnInitialize(int value) = 0;
    virtual void OnFinish(int value) = 0;
    // The bone matrix to use instead of parent times bone times local.
    virtual bool OnCalculateNodeTM(MatriX4* out, const MatriX4* parentNodeTM, const MatriX4* boneTM,
                                   const MatriX4* localTM, INode3D* node) = 0;
};

class VEXA_INTERFACE IParticleFlowEvent : public IUnknow {
public:
    virtual int OnEvent(int event) = 0;
};

class VEXA_INTERFACE IPXRigidBodyCallback : public IUnknow {
public:
    // A contact with another body; true to keep it.
    virtual bool OnContact(IUnknow* other, void* contact) = 0;
    virtual bool OnStateChange(int state) = 0;
};

class VEXA_INTERFACE IFootpointDelegate : public IUnknow {
public:
    virtual INode3D* GetEntity() = 0;
    virtual INode3D* GetGhost() = 0;
    virtual float GetScale(const Vector3* point) = 0;
    virtual IPXCharacter* GetKinematic() = 0;
    virtual Vector3 GetPosition() = 0;
    virtual void SetPosition(const Vector3* position) = 0;
    virtual Vector3 GetVector() = 0;
    virtual void SetVector(const Vector3* vector) = 0;
    virtual void Notify(void* arg) = 0;
    virtual double GetReserved() = 0;
    virtual bool IsArrived(const Vector3* point) = 0;
    virtual void OnArrived() = 0;
};

}  // namespace Vexa
