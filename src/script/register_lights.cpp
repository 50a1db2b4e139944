// Script classes of lights and fogs: the records LLight and LFog, ILight and
// CLight, IFog and CFog (scripts construct and own these), IRuntimeLight,
// and the light and fog nodes with their casts ToILightNode and ToIFogNode.
// Scripts give a node its light with SetLight and its fog with SetFog.

#include <luabind/luabind.hpp>

#include "effects/fog.h"
#include "effects/fog_node.h"
#include "effects/light.h"
#include "effects/light_node.h"
#include "script/cast.h"
#include "script/registration.h"
#include "script/script_held.h"

namespace Vexa::Script {

namespace {

// The methods below take their self by reference: luabind refuses a nil
// self for a reference.

// The light's name list: include or exclude, as listMode says.
void AddName(LLight& record, const char* name) {
    if (name != nullptr) record.names.emplace_back(name);
}
void ClearNames(LLight& record) { record.names.clear(); }
int GetNameCount(const LLight& record) { return static_cast<int>(record.names.size()); }
int GetScissor(const LLight& record) { return record.scissor; }
void SetScissor(LLight& record, int on) { record.scissor = on != 0 ? 1 : 0; }
int GetOptionByte(const LLight& record) { return record.option; }
void SetOptionByte(LLight& record, int on) { record.option = on != 0 ? 1 : 0; }

ILight* GetNodeLight(ILightNode& node) {
    auto* lightNode = dynamic_cast<CLightNode*>(&node);
    return lightNode != nullptr ? lightNode->GetLight() : nullptr;
}
void SetNodeLight(ILightNode& node, ILight* light) {
    if (auto* lightNode = dynamic_cast<CLightNode*>(&node)) lightNode->SetLight(light);
}
void SetNodeFog(IFogNode& node, IFog* fog) {
    if (auto* fogNode = dynamic_cast<CFogNode*>(&node)) fogNode->SetFog(fog);
}

}  // namespace

luabind::scope RegisterLights() {
    using namespace luabind;
    return class_<LLight>("LLight")
               .def_readwrite("name", &LLight::name)
               .def_readwrite("ambient", &LLight::ambient)
               .def_readwrite("diffuse", &LLight::diffuse)
               .def_readwrite("specular", &LLight::specular)
               .def_readwrite("spotExponent", &LLight::spotExponent)
               .def_readwrite("spotCutoff", &LLight::spotCutoff)
               .def_readwrite("kind", &LLight::kind)
               .def_readwrite("target", &LLight::target)
               .def_readwrite("range", &LLight::range)
               .def_readwrite("extra", &LLight::extra)
               .def_readwrite("listMode", &LLight::listMode)
               .def_readwrite("label", &LLight::label)
               .property("scissor", &GetScissor, &SetScissor)
               .property("option", &GetOptionByte, &SetOptionByte)
               .def("AddName", &AddName)
               .def("ClearNames", &ClearNames)
               .def("GetNameCount", &GetNameCount),
           class_<ILight, IDataSL>("ILight")
               .def("Handle", &ILight::Handle, dependency(result, _1))
               .def("GetKind", &ILight::GetKind)
               .def("SetKind", &ILight::SetKind)
               .def("GetOption", &ILight::GetOption)
               .def("AffectsNode", &ILight::AffectsNode),
           class_<CLight, ILight, ScriptHeld<CLight>>("CLight").def(constructor<>()),
           class_<IRuntimeLight, IUnknow>("IRuntimeLight")
               .def("GetLight", &IRuntimeLight::GetLight)
               .def("GetUserValue", &IRuntimeLight::GetUserValue)
               .def("SetUserValue", &IRuntimeLight::SetUserValue),
           class_<LFog>("LFog")
               .def_readwrite("name", &LFog::name)
               .def_readwrite("mode", &LFog::mode)
               .def_readwrite("color", &LFog::color)
               .def_readwrite("parameters", &LFog::parameters),
           class_<IFog, IDataSL>("IFog").def("Handle", &IFog::Handle, dependency(result, _1)),
           class_<CFog, IFog, ScriptHeld<CFog>>("CFog").def(constructor<>()),
           class_<ILightNode, INode3D>("ILightNode")
               .def("GetRuntimeLight", &ILightNode::GetRuntimeLight)
               .def("GetLight", &GetNodeLight)
               .def("SetLight", &SetNodeLight),
           class_<IFogNode, INode3D>("IFogNode")
               .def("GetFog", &IFogNode::GetFog)
               .def("SetFog", &SetNodeFog),
           Cast<ILightNode>("ToILightNode"),
           Cast<IFogNode>("ToIFogNode");
}

}  // namespace Vexa::Script
