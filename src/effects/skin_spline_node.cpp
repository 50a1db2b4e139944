/*
 * Loads a spline node's skin once. The first update runs the base update, asks the factory manager
 * for a skin by the stored file name and hands it to the spline node. It then answers false, so
 * the parent drops and releases this child.
 */
#include "effects/skin_spline_node.h"

#include "effects/spline_node.h"
#include "scene/node_base_impl.h"
#include "vexa/requests.h"
#include "vexa/skin.h"

namespace Vexa {

CSkinSplineNode::CSkinSplineNode(ICore* core, CSplineNode* splineNode, const char* skinFile)
    : CNodeBase<INode3D>(core), m_splineNode(splineNode), m_skinFile(skinFile != nullptr ? skinFile : "") {}

CSkinSplineNode::~CSkinSplineNode() = default;

int CSkinSplineNode::ClassID() { return ClassId::NullNode; }

bool CSkinSplineNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CNodeBase<INode3D>::Update(dc, flags);
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    // The skin is handed over only while the borrowed spline node is still the parent. A node
    // moved elsewhere, or a core without factories, skips the request but still leaves the tree.
    if (m_splineNode != nullptr && GetParent() == m_splineNode && factories != nullptr) {
        ResourceRequest request;
        request.name = m_skinFile.c_str();
        IUnknow* made = nullptr;
        if (factories->Query(&made, ClassId::Skin, &request) == 0 && made != nullptr) {
            if (auto* skin = dynamic_cast<ISkin2*>(made)) m_splineNode->SetSkin(skin);
            // The factory's reference is dropped here; SetSkin takes its own.
            made->Release();
        }
    }
    // Done: the parent takes the node out of its list and releases it.
    return false;
}

}  // namespace Vexa
