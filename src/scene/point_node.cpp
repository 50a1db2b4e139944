/*
 * Node carrying one help point. The help point is written as class data and read back into a new
 * CHelpPoint, which is kept only when its load succeeds. A clone gets its own copy of it.
 */
#include "scene/point_node.h"

#include "scene/help_point.h"
#include "scene/node_base_impl.h"

namespace Vexa {

template class CNodeBase<IPointNode>;

CPointNode::CPointNode(ICore* core) : CNodeBase<IPointNode>(core) { MarkAsRoot(); }

CPointNode::~CPointNode() { SafeRelease(m_helpPoint); }

int CPointNode::ClassID() { return ClassId::PointNode; }

INode3D* CPointNode::NewNode() { return new CPointNode(m_core); }

void CPointNode::SetHelpPoint(IHelpPoint* helpPoint) { AssignRef(m_helpPoint, helpPoint); }

bool CPointNode::SaveClassData(IFile* file) {
    if (m_helpPoint != nullptr) return m_helpPoint->Save(file);
    CHelpPoint empty;
    return empty.Save(file);
}

bool CPointNode::LoadClassData(IFile* file) {
    // SetHelpPoint takes its own reference, so this one is released whether or not the load
    // succeeded.
    auto* helpPoint = new CHelpPoint();
    const bool loaded = helpPoint->Load(file);
    if (loaded) SetHelpPoint(helpPoint);
    helpPoint->Release();
    return loaded;
}

bool CPointNode::Clone(INode3D** out) {
    if (!CNodeBase<IPointNode>::Clone(out)) return false;
    if (out == nullptr || m_helpPoint == nullptr) return true;
    if (auto* copy = dynamic_cast<CPointNode*>(*out)) {
        // Copy returns an IDataSL that is kept only when it is an IHelpPoint; the reference Copy
        // handed over is dropped either way.
        IDataSL* data = m_helpPoint->Copy();
        if (auto* helpPoint = dynamic_cast<IHelpPoint*>(data)) copy->SetHelpPoint(helpPoint);
        if (data != nullptr) data->Release();
    }
    return true;
}

}  // namespace Vexa
