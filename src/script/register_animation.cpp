// Script classes of skeletal animation: the playback request
// RuntimeAnimationDesc, runtime animations, clips with their descriptions
// and tracks, bone nodes, callback bones and skeletons, with the casts
// ToISkeletonNode, ToIBoneNode and ToCallbackBone. BoneNode derives from
// IBoneNode in scripts: the binding hands a bone to scripts as its most
// derived class, which must answer the bone methods. IBoneAnimation answers
// GetDesc, so that scripts can read a clip's rate and duration.

#include <luabind/luabind.hpp>

#include "animation/bone_node.h"
#include "animation/callback_bone_node.h"
#include "script/cast.h"
#include "script/list_table.h"
#include "script/registration.h"
#include "vexa/bone_animation.h"
#include "vexa/bone_node.h"
#include "vexa/callbacks.h"
#include "vexa/scene_nodes.h"

namespace Vexa::Script {

namespace {

// The methods below take their node by reference: luabind refuses a nil
// self for a reference, where a pointer would reach them as null.
luabind::object RuntimeAnimationTable(IBoneNode& bone, lua_State* L) {
    return ListTable<IRuntimeBoneAnimation>(L, bone.GetRuntimeAnimation());
}

luabind::object AnimationTable(ISkeletonNode& skeleton, lua_State* L) {
    return ListTable<IBoneAnimation>(L, skeleton.GetAnimation());
}

bool MixByName(ISkeletonNode& skeleton, const char* name, RuntimeAnimationDesc* desc) {
    return skeleton.MixAnimation(name, desc);
}

void MixClip(ISkeletonNode& skeleton, IBoneAnimation* animation, RuntimeAnimationDesc* desc) {
    skeleton.MixAnimation(animation, desc);
}

}  // namespace

luabind::scope RegisterAnimation() {
    using namespace luabind;
    return class_<RuntimeAnimationDesc>("RuntimeAnimationDesc")
               .def(constructor<>())
               .def_readwrite("nCycles", &RuntimeAnimationDesc::nCycles)
               .def_readwrite("fRate", &RuntimeAnimationDesc::fRate)
               .def_readwrite("fBlendIn", &RuntimeAnimationDesc::fBlendIn)
               .def_readwrite("fBlendOut", &RuntimeAnimationDesc::fBlendOut)
               .def_readwrite("fWeight", &RuntimeAnimationDesc::fWeight)
               .def_readwrite("nState", &RuntimeAnimationDesc::nState)
               .def_readwrite("nFlags", &RuntimeAnimationDesc::nFlags)
               .def_readwrite("pCallback", &RuntimeAnimationDesc::pCallback),
           class_<IRuntimeBoneAnimation>("IRuntimeBoneAnimation")
               .def("SetRate", &IRuntimeBoneAnimation::SetRate)
               .def("SetCycles", &IRuntimeBoneAnimation::SetCycles)
               .def("SetWeight", &IRuntimeBoneAnimation::SetWeight)
               .def("SetBlend", &IRuntimeBoneAnimation::SetBlend)
               .def("SetState", &IRuntimeBoneAnimation::SetState)
               .def("GetRate", &IRuntimeBoneAnimation::GetRate)
               .def("GetCycles", &IRuntimeBoneAnimation::GetCycles)
               .def("GetWeight", &IRuntimeBoneAnimation::GetWeight)
               .def("GetBlend", &IRuntimeBoneAnimation::GetBlend)
               .def("GetState", &IRuntimeBoneAnimation::GetState)
               .def("GetData", &IRuntimeBoneAnimation::GetData),
           class_<IBoneAnimationData, IDataSL>("IBoneAnimationData")
               .def("GetDistance", &IBoneAnimationData::GetDistance),
           class_<IBoneAnimationDesc, IDataSL>("IBoneAnimationDesc")
               .def("GetRate", &IBoneAnimationDesc::GetRate)
               .def("GetDuration", &IBoneAnimationDesc::GetDuration),
           class_<IBoneAnimation, IDataSL>("IBoneAnimation").def("GetDesc", &IBoneAnimation::GetDesc),
           class_<IBoneNode, INode3D>("IBoneNode")
               .def("GetRuntimeAnimation", &RuntimeAnimationTable),
           class_<CBoneNode, IBoneNode>("BoneNode"),
           class_<CallbackBoneNode, CBoneNode>("CallbackBone")
               .def("SetCallback", &CallbackBoneNode::SetCallback),
           class_<ISkeletonNode, INode3D>("ISkeletonNode")
               .def("GetAnimation", &AnimationTable)
               .def("MixAnimation", &MixByName)
               .def("MixAnimation", &MixClip)
               .def("SetAnimation", &ISkeletonNode::SetAnimation)
               .def("PlayAnimation", &ISkeletonNode::PlayAnimation)
               .def("SetSpeed", &ISkeletonNode::SetSpeed)
               .def("GetSpeed", &ISkeletonNode::GetSpeed),
           Cast<CallbackBoneNode>("ToCallbackBone"),
           Cast<ISkeletonNode>("ToISkeletonNode"),
           Cast<IBoneNode>("ToIBoneNode");
}

}  // namespace Vexa::Script
