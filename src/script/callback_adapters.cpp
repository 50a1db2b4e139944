/*
 * Forwards each engine callback to the script through CallMethod, passing the method's name and
 * arguments. The reply is converted with the matching To... helper, which also takes the method
 * name and a description of the expected value. When the call or the conversion fails, the adapter
 * answers a neutral value: 0, false, null, a default-constructed vector, or a default-constructed
 * matrix written to out. Only SetVector and GetVector stay on the C++ side, keeping the
 * controller's vector without calling the script.
 */
#include "script/callback_adapters.h"

#include "vexa/class_ids.h"
#include "vexa/node.h"
#include "vexa/physics.h"

namespace Vexa::Script {

// Animation ---------------------------------------------------------------

CLuaAnimationCallback::~CLuaAnimationCallback() { CallOptionalMethod("OnExit"); }

int CLuaAnimationCallback::ClassID() { return ClassId::LuaAnimationCallback; }

// Answers the script's integer, or 0 when the call or conversion fails.
int CLuaAnimationCallback::OnUpdate(float time) {
    int value = 0;
    return ToInteger(CallMethod("OnUpdate", time), "OnUpdate", &value) ? value : 0;
}

// Callback node ------------------------------------------------------------

int CLuaCallbackNodeCBE::ClassID() { return ClassId::LuaCallbackNodeCBE; }

bool CLuaCallbackNodeCBE::OnCalculateNodeTM(MatriX4* out, const MatriX4* parentNodeTM, const MatriX4* localTM,
                                            INode3D* node) {
    MatriX4 matrix;
    const bool ok = ToValue(CallMethod("OnCalculateNodeTM", parentNodeTM, localTM, node), "OnCalculateNodeTM",
                            "a Mat4", &matrix);
    // A null out is allowed; the result is still reported.
    if (out != nullptr) *out = ok ? matrix : MatriX4();
    return ok;
}

// Callback bone ------------------------------------------------------------

int CLuaCallbackBoneCBE::ClassID() { return ClassId::LuaCallbackBoneCBE; }

// True only when the script answers a value that converts to true.
bool CLuaCallbackBoneCBE::OnUpdate(float time) {
    bool value = false;
    return ToBoolean(CallMethod("OnUpdate", time), "OnUpdate", &value) && value;
}

bool CLuaCallbackBoneCBE::OnInitialize(int) {
    bool value = false;
    return ToBoolean(CallMethod("OnInitialize"), "OnInitialize", &value) && value;
}

// Whatever the script returns is ignored.
void CLuaCallbackBoneCBE::OnFinish(int) { CallMethod("OnFinish"); }

bool CLuaCallbackBoneCBE::OnCalculateNodeTM(MatriX4* out, const MatriX4* parentNodeTM, const MatriX4* boneTM,
                                            const MatriX4* localTM, INode3D* node) {
    MatriX4 matrix;
    const bool ok = ToValue(CallMethod("OnCalculateNodeTM", parentNodeTM, boneTM, localTM, node),
                            "OnCalculateNodeTM", "a Mat4", &matrix);
    if (out != nullptr) *out = ok ? matrix : MatriX4();
    return ok;
}

// Particles and physics ------------------------------------------------------

int CLuaParticleCallback::ClassID() { return ClassId::LuaParticleCallback; }

// Answers the script's integer, or 0 when the call or conversion fails.
int CLuaParticleCallback::OnEvent(int event) {
    int value = 0;
    return ToInteger(CallMethod("OnEvent", event), "OnEvent", &value) ? value : 0;
}

int CLuaRigidBodyCallback::ClassID() { return ClassId::LuaRigidBodyCallback; }

// A reply that does not convert counts as false.
bool CLuaRigidBodyCallback::OnStateChange(int state) {
    bool value = false;
    return ToBoolean(CallMethod("OnStateChange", state), "OnStateChange", &value) && value;
}

// Footpoint actor -------------------------------------------------------------

int CLuaFootpointActor::ClassID() { return ClassId::LuaFootpointActor; }

// Shared by GetEntity and GetGhost. The reply must convert to a node pointer, otherwise null is
// returned.
INode3D* CLuaFootpointActor::NodeResult(const char* method) {
    INode3D* node = nullptr;
    return ToPointer(CallMethod(method), method, "a node or nil", &node) ? node : nullptr;
}

INode3D* CLuaFootpointActor::GetEntity() { return NodeResult("GetEntity"); }

INode3D* CLuaFootpointActor::GetGhost() { return NodeResult("GetGhost"); }

float CLuaFootpointActor::GetScale(const Vector3* point) {
    float value = 0.0f;
    return ToNumber(CallMethod("GetScale", point), "GetScale", &value) ? value : 0.0f;
}

// Null when the call fails or the reply is not a physics character.
IPXCharacter* CLuaFootpointActor::GetKinematic() {
    IPXCharacter* character = nullptr;
    return ToPointer(CallMethod("GetKinematic"), "GetKinematic", "a physics character or nil", &character)
               ? character
               : nullptr;
}

// Answers a default-constructed vector when the reply does not convert.
Vector3 CLuaFootpointActor::GetPosition() {
    Vector3 position;
    return ToValue(CallMethod("GetPosition"), "GetPosition", "a Vec3", &position) ? position : Vector3();
}

void CLuaFootpointActor::SetPosition(const Vector3* position) { CallMethod("SetPosition", position); }

// A null vector is ignored and the stored one kept.
void CLuaFootpointActor::SetVector(const Vector3* vector) {
    if (vector != nullptr) m_vector = *vector;
}

bool CLuaFootpointActor::IsArrived(const Vector3* point) {
    bool value = false;
    return ToBoolean(CallMethod("IsArrived", point), "IsArrived", &value) && value;
}

// Whatever the script returns is ignored.
void CLuaFootpointActor::OnArrived() { CallMethod("OnArrived"); }

}  // namespace Vexa::Script
