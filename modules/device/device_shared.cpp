#include "device_shared.h"

namespace Vexa::Device {

void FrameList::Submit(INode3D* node) {
    if (node == nullptr) return;
    node->AddRef();
    m_nodes.push_back(node);
}

void FrameList::Clear() {
    // Releasing may end a node whose destructor submits nothing: swap first
    // so the list is never walked while it changes.
    std::vector<INode3D*> nodes;
    nodes.swap(m_nodes);
    for (INode3D* node : nodes) node->Release();
    nodes.clear();
    m_nodes.swap(nodes);
}

}  // namespace Vexa::Device
