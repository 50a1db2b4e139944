// Script classes of the callback interfaces and their script adapters, and
// the casts between them.

#include <luabind/luabind.hpp>

#include "script/callback_adapters.h"
#include "script/cast.h"
#include "script/registration.h"

namespace Vexa::Script {

luabind::scope RegisterCallbacks() {
    using namespace luabind;
    return class_<IAnimationCallback, IUnknow>("IAnimationCallback")
               .def("OnUpdate", &IAnimationCallback::OnUpdate),
           class_<ICallbackBoneNodeCBE, IUnknow>("ICallbackBoneCBE"),
           class_<ICallbackNodeCBE, IUnknow>("ICallbackNodeCBE"),
           class_<IParticleFlowEvent, IUnknow>("IParticleFlowEvent"),
           class_<IPXRigidBodyCallback, IUnknow>("IPXRigidBodyCallback"),
           class_<IFootpointDelegate, IUnknow>("IFootpointDelegate"),
           class_<CLuaAnimationCallback, IAnimationCallback>("AnimationCallback")
               .def("Set", &CLuaAnimationCallback::Set),
           class_<CLuaCallbackBoneCBE, ICallbackBoneNodeCBE>("CallbackBoneCBE")
               .def("Set", &CLuaCallbackBoneCBE::Set),
           class_<CLuaCallbackNodeCBE, ICallbackNodeCBE>("CallbackNodeCBE")
               .def("Set", &CLuaCallbackNodeCBE::Set),
           class_<CLuaParticleCallback, IParticleFlowEvent>("CallbackParticle")
               .def("Set", &CLuaParticleCallback::Set),
           class_<CLuaRigidBodyCallback, IPXRigidBodyCallback>("RigidBodyCallback")
               .def("Set", &CLuaRigidBodyCallback::Set),
           // Without a script class of its own, a script could make the
           // character controller's delegate but never give it its table.
           class_<CLuaFootpointActor, IFootpointDelegate>("FootpointActor")
               .def("Set", &CLuaFootpointActor::Set),
           Cast<CLuaCallbackBoneCBE>("ToCallbackBoneCBE"),
           Cast<CLuaRigidBodyCallback>("ToRigidBodyCallback"),
           Cast<CLuaCallbackNodeCBE>("ToCallbackNodeCBE"),
           Cast<CLuaAnimationCallback>("ToAnimationCallback"),
           Cast<IAnimationCallback>("ToIAnimationCallback");
}

}  // namespace Vexa::Script
