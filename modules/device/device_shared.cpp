#include "device_shared.h"

namespace Vexa::Device {

void FrameList::Submit(INode3D* node) {
    if (node == nullptr) return;
    node->AddRef();
    m_nodes.push_back(node);
}

void FrameList::SubmitProjector(IUnknow* projector) {
    if (projector == nullptr) return;
    projector->AddRef();
    m_projectors.push_back(projector);
}

void FrameList::Clear() {
    std::vector<IUnknow*> projectors;
    projectors.swap(m_projectors);
    for (IUnknow* projector : projectors) projector->Release();
    projectors.clear();
    m_projectors.swap(projectors);
    // Releasing may end a node whose destructor submits nothing: swap first
    // so the list is never walked while it changes.
    std::vector<INode3D*> nodes;
    nodes.swap(m_nodes);
    for (INode3D* node : nodes) node->Release();
    nodes.clear();
    m_nodes.swap(nodes);
}

}  // namespace Vexa::Device
