/*
 * Reference node that shows another stored scene. Setting a reference file asks the factory
 * manager for an archive, and the archive's top node becomes the content child. Save writes the
 * record with no children and stores the file as a dependence, and load reopens that file. Clone
 * leaves the content out so that the copy opens the file itself. Box, visibility and picking
 * queries go to the children but can answer for this node.
 */
#include "scene/reference_node.h"

#include <algorithm>
#include <cfloat>

#include "core/frustum_hooks.h"
#include "io/archive_callback.h"
#include "io/xml_helper.h"
#include "scene/node_base_impl.h"
#include "vexa/archive.h"
#include "vexa/requests.h"

namespace Vexa {

namespace {

const char kReferenceDependence[] = "m2";

}  // namespace

CReferenceNode::CReferenceNode(ICore* core) : CNodeBase<INode3D>(core) { SetName("Reference"); }

CReferenceNode::~CReferenceNode() {
    if (m_callback != nullptr) m_callback->ClearOwner();
    SafeRelease(m_callback);
    SafeRelease(m_archive);
}

int CReferenceNode::ClassID() { return ClassId::ReferenceNode; }

INode3D* CReferenceNode::NewNode() { return new CReferenceNode(m_core); }

bool CReferenceNode::SetReferenceFile(const char* path) {
    std::string file = path != nullptr ? path : "";
    // Paths are compared after the backslashes are replaced, so "a\b.m2" followed by "a/b.m2"
    // returns true at once.
    std::replace(file.begin(), file.end(), '\\', '/');
    if (file == m_file) return true;
    m_file = file;
    // The callback of the previous request may still be held elsewhere: it
    // must not reach this node any more.
    if (m_callback != nullptr) m_callback->ClearOwner();
    SafeRelease(m_callback);
    SafeRelease(m_archive);
    // The old content and archive are dropped before the new request, so a failed request leaves
    // the node empty with m_file already set to the new path.
    SetContent(nullptr);

    m_callback = new CMxArchiveCallback(m_core, this);
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return false;
    OpenRequest request;
    request.mode = 2;
    request.text = m_file.c_str();
    request.callback = m_callback;
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::M2Archive, &request) != 0) return false;
    if (made != nullptr) {
        // SetArchive takes its own reference, so the one from Query is released here; an object
        // that is not an IM2Archive reaches SetArchive as null and clears the content.
        SetArchive(dynamic_cast<IM2Archive*>(made));
        made->Release();
    }
    return true;
}

void CReferenceNode::SetContent(INode3D* node) {
    if (node == nullptr) {
        // m_content is cleared before SetParent(nullptr), so any call back into this node already
        // sees no content; the Release drops the reference the tree held.
        if (m_content != nullptr) {
            INode3D* content = m_content;
            m_content = nullptr;
            content->SetParent(nullptr);
            content->Release();
        }
        return;
    }
    if (node == m_content) return;
    SetContent(nullptr);
    CAABB box;
    // When the new content has a box, that box replaces this node's box; otherwise the previous
    // box stays.
    if (node->GetAABB(&box, 3)) {
        Vector3 min, max;
        SetBox(*box.GetMin(&min), *box.GetMax(&max));
    }
    node->SetParent(this);
    m_content = node;
}

void CReferenceNode::SetArchive(IM2Archive* archive) {
    AssignRef(m_archive, archive);
    // top gets a reference because SetContent hands one to the tree; when top is already the
    // content, that extra reference is given back.
    INode3D* top = archive != nullptr ? archive->GetNode() : nullptr;
    if (top == nullptr) {
        SetContent(nullptr);
        return;
    }
    top->AddRef();
    if (top == m_content) {
        top->Release();
        return;
    }
    SetContent(top);
}

// Persistence -----------------------------------------------------------------------------

bool CReferenceNode::Save(IFile* file) {
    // The content and other children belong to the referenced scene.
    NodeList children;
    // The child list is swapped out around the base Save, so the record is written with no
    // children; ShapeChanged then follows because the list was emptied and refilled.
    children.swap(m_children);
    const bool saved = CNodeBase<INode3D>::Save(file);
    children.swap(m_children);
    ShapeChanged();
    if (saved && file != nullptr && !m_file.empty())
        if (IMyXMLNode* element = GetXML())
            CXMLHelper(element).AddDependence(kReferenceDependence, file->RelativePathName(m_file.c_str()));
    return saved;
}

bool CReferenceNode::Load(IFile* file) {
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<INode3D>::Load(file)) return false;
    if (withChildren) {
        if (IMyXMLNode* element = GetXML()) {
            const char* reference = CXMLHelper(element).GetDependence(kReferenceDependence);
            // Only a load that includes children reopens the reference; the dependence is resolved
            // through the file before SetReferenceFile normalises it.
            if (reference != nullptr && *reference != '\0') SetReferenceFile(file->DependencePathName(reference));
        }
    }
    return true;
}

bool CReferenceNode::Clone(INode3D** out) {
    if (out == nullptr) return true;
    // The copy loads its own content.
    const auto position = std::find(m_children.begin(), m_children.end(), m_content);
    const bool hadContent = position != m_children.end();
    if (hadContent) m_children.erase(position);
    const bool cloned = CNodeBase<INode3D>::Clone(out);
    if (hadContent) {
        // The content is the last child again.
        m_children.push_back(m_content);
        // The content may have moved from another position to the end, so the shape is marked as
        // changed.
        ShapeChanged();
    }
    if (cloned && *out != nullptr)
        if (auto* copy = dynamic_cast<CReferenceNode*>(*out)) copy->SetReferenceFile(m_file.c_str());
    return cloned;
}

void CReferenceNode::SetXML(IMyXMLNode* element) {
    if (element != m_xml && m_xml != nullptr) m_xml->Release();
    m_xml = element;
    if (element == nullptr) return;
    CXMLHelper helper(element);
    for (INode3D* child : m_children)
        if (child != m_content) child->SetXML(helper.FindNodeElement(child));
}

// Boxes and queries -----------------------------------------------------------------------

bool CReferenceNode::GetAABB(CAABB* out, int flags) {
    if (out == nullptr) return false;
    // With bit 2 of flags the base box is used; otherwise the stored m_boxMin and m_boxMax are
    // placed with BoxTM(flags).
    if ((flags & 2) != 0) return CNodeBase<INode3D>::GetAABB(out, flags);
    const MatriX4 tm = BoxTM(flags);
    return out->Set(&m_boxMin, &m_boxMax, &tm);
}

int CReferenceNode::CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) {
    if (out == nullptr) return 0;
    if (filter == nullptr || filter->Accept(this)) {
        NodeList found;
        // Children are queried with flags 3 and no filter, and the loop stops at the first one
        // that collects anything. Only this node can be added, and only when bit 1 is set.
        for (INode3D* child : m_children)
            if (child->CollectVisible(&found, volume, 3, nullptr) > 0) break;
        if (!found.empty() && (flags & 1) != 0) out->push_back(this);
    }
    return static_cast<int>(out->size());
}

INode3D* CReferenceNode::IntersectChildrenFrom(Vector3* outPos, Vector4* outHit, const Vector3* from,
                                               const Vector3* to, int flags) {
    INode3D* best = nullptr;
    Vector3 pos;
    Vector4 hit;
    for (INode3D* child : m_children) {
        if (!child->IsVisible()) continue;
        // Each child starts from the largest float so that it reports its own nearest hit; a
        // child's hit is kept only when it is nearer than outHit->w, which the caller must seed.
        hit.w = FLT_MAX;
        INode3D* found = child->Intersect(&pos, &hit, from, to, 3, nullptr);
        if (found == nullptr || !(hit.w < outHit->w)) continue;
        *outHit = hit;
        if (outPos != nullptr) {
            // From the hit node's space into this node's.
            MatriX4 inverse;
            // A singular node matrix falls back to identity, which leaves the point as the hit
            // node's matrix placed it.
            if (!Inverse(&inverse, m_slot->node)) inverse = MatriX4();
            *outPos = TransformCoord(TransformCoord(pos, found->GetNodeTM()), inverse);
        }
        // With bit 1 of flags this node stands for the hit; otherwise the inner node is the
        // answer.
        best = (flags & 1) != 0 ? static_cast<INode3D*>(this) : found;
    }
    return best;
}

INode3D* CReferenceNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                                   INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    if (filter != nullptr && !filter->Accept(this)) return nullptr;
    return IntersectChildrenFrom(outPos, outHit, from, to, flags);
}

INode3D* CReferenceNode::IntersectContent(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to,
                                          int flags) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    // Clearing bit 1 makes the inner node the answer.
    return IntersectChildrenFrom(outPos, outHit, from, to, flags & ~1);
}

bool CReferenceNode::Cull(int stamp) {
    // A ghost, when one is set, stands in for this node in the visibility and terrain-frustum
    // tests; failing either returns true without culling the children.
    INode3D* ghost = m_ghost != nullptr ? m_ghost : this;
    if (!ghost->IsVisible() || !ghost->TestVisible(CTerrainOnUpdateFrustum::Current())) return true;
    return CNodeBase<INode3D>::Cull(stamp);
}

}  // namespace Vexa
