/*
 * Collects the run-time lights and fogs registered during a frame, holding a reference to each
 * non-null entry. Update releases and empties both lists before the base update, and the
 * destructor does the same through ClearEnvironment.
 */
#include "scene/environment_node.h"

#include "scene/node_base_impl.h"

namespace Vexa {

template class CNodeBase<IEnvironmentNode>;

namespace {
constexpr std::size_t kLightCapacity = 32;
constexpr std::size_t kFogCapacity = 8;
}  // namespace

CEnvironmentNode::CEnvironmentNode(ICore* core) : CNodeBase<IEnvironmentNode>(core) {
    // Space for 32 lights and 8 fogs is reserved; both lists still grow past that.
    m_lights.reserve(kLightCapacity);
    m_fogs.reserve(kFogCapacity);
    SetName("Environment");
    SetVisible(false);
    MarkAsRoot();
}

CEnvironmentNode::~CEnvironmentNode() { ClearEnvironment(); }

int CEnvironmentNode::ClassID() { return ClassId::EnvironmentNode; }

int CEnvironmentNode::AddLight(IRuntimeLight* light) {
    if (light != nullptr) light->AddRef();
    // A null light is still appended, without a reference; the returned value is the new list
    // size.
    m_lights.push_back(light);
    return static_cast<int>(m_lights.size());
}

int CEnvironmentNode::AddFog(IFog* fog) {
    if (fog != nullptr) fog->AddRef();
    m_fogs.push_back(fog);
    return static_cast<int>(m_fogs.size());
}

void CEnvironmentNode::ClearEnvironment() {
    for (IRuntimeLight* light : m_lights)
        if (light != nullptr) light->Release();
    m_lights.clear();
    for (IFog* fog : m_fogs)
        if (fog != nullptr) fog->Release();
    m_fogs.clear();
}

bool CEnvironmentNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    ClearEnvironment();
    return CNodeBase<IEnvironmentNode>::Update(dc, flags);
}

INode3D* CEnvironmentNode::NewNode() { return new CEnvironmentNode(m_core); }

}  // namespace Vexa
