/*
 * Keeps a decal's child projector nodes matched to the shown mesh nodes its box meets. Update,
 * UpdateTM and Cull each call FollowMeshes, which queries the nearest ISpaceNode with the unit box
 * carried by the node's object matrix, keeps the shown mesh nodes, resizes the projector list and
 * retargets each projector. Mode, field of view, aspect and texture are kept on the decal so that
 * projectors made later start with them. After loading or cloning, AdoptProjectors lists the
 * projector children again and reads those settings back from the first of them.
 */
#include "effects/decal_node.h"

#include <cmath>

#include "effects/projector_node.h"
#include "scene/bounds/aabb.h"
#include "scene/bounds/fast_aabb.h"
#include "scene/node_base_impl.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/mesh_node.h"
#include "vexa/render.h"
#include "vexa/space_node.h"

namespace Vexa {

namespace {

// Corners of the unit box before the object matrix places it; SetRadius scales and shifts it to
// -r..r.
const Vector3 kUnitMin(0.0f, 0.0f, 0.0f), kUnitMax(1.0f, 1.0f, 1.0f);

// Whether node lies below space now and is shown: the index answers as of
// its last refresh, and a mesh taken out of the subtree or hidden since then
// is not to receive the picture.
bool ShownBelow(INode3D* node, INode3D* space) {
    // A hidden node anywhere from the mesh up to, but not including, space excludes it, and
    // reaching the root without meeting space means the mesh has left the subtree.
    for (INode3D* at = node; at != nullptr; at = at->GetParent()) {
        if (at == space) return true;
        if (!at->IsVisible()) return false;
    }
    return false;
}

}  // namespace

CDecalNode::CDecalNode(ICore* core) : CUnitBoxNode<IProjectorNode>(core) {
    // Room for kMaxFound answers is reserved up front and kept, since m_found is only ever
    // cleared.
    m_found.reserve(kMaxFound);
    if (IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr) {
        IUnknow* queue = nullptr;
        // The render queue is kept only when the factory answers 0; otherwise it stays null. The
        // destructor releases it.
        if (manager->Query(&queue, ClassId::RenderQueue, nullptr) == 0) m_renderQueue = queue;
    }
}

CDecalNode::~CDecalNode() {
    // The tree's references go with the base; the list's go here.
    for (CProjectorNode* projector : m_projectors) projector->Release();
    m_projectors.clear();
    SafeRelease(m_renderQueue);
    SafeRelease(m_texture);
}

int CDecalNode::ClassID() { return ClassId::DecalNode; }

INode3D* CDecalNode::NewNode() { return new CDecalNode(m_core); }

CProjectorNode* CDecalNode::Projector(unsigned int index) const {
    // An index past the end gives null rather than failing.
    return index < m_projectors.size() ? m_projectors[index] : nullptr;
}

// Projector operations --------------------------------------------------------------------

int CDecalNode::GetMode() { return m_projectors.empty() ? m_mode : m_projectors.front()->GetMode(); }

void CDecalNode::SetMode(int mode) {
    m_mode = mode;
    for (CProjectorNode* projector : m_projectors) projector->SetMode(mode);
}

void CDecalNode::GetBiasMatrix(MatriX4* out) {
    if (out == nullptr) return;
    if (!m_projectors.empty()) m_projectors.front()->GetBiasMatrix(out);
    else *out = MatriX4();
}

void CDecalNode::GetProjectionMatrix(MatriX4* out) {
    if (out == nullptr) return;
    // Without projectors the projection is the inverse of the decal's object matrix, or a
    // default-constructed matrix when that has no inverse.
    if (!m_projectors.empty()) m_projectors.front()->GetProjectionMatrix(out);
    else if (!Inverse(out, m_slot->object)) *out = MatriX4();
}

bool CDecalNode::SetTexture(ITexture2D* texture) {
    AssignRef(m_texture, texture);
    for (CProjectorNode* projector : m_projectors) projector->SetTexture(texture);
    return true;
}

void CDecalNode::SetFov(float degrees) {
    m_fov = degrees;
    for (CProjectorNode* projector : m_projectors) projector->SetFov(degrees);
}

float CDecalNode::GetFov() { return m_projectors.empty() ? m_fov : m_projectors.front()->GetFov(); }

void CDecalNode::SetAspect(float aspect) {
    m_aspect = aspect;
    for (CProjectorNode* projector : m_projectors) projector->SetAspect(aspect);
}

float CDecalNode::GetAspect() { return m_projectors.empty() ? m_aspect : m_projectors.front()->GetAspect(); }

// Projectors and targets ----------------------------------------------------------------

void CDecalNode::SetProjectorCount(unsigned int count) {
    // Each new projector copies the kept settings, so it matches the ones made earlier.
    while (m_projectors.size() < count) {
        auto* projector = new CProjectorNode(m_core);
        projector->SetParent(this);  // the tree takes the creation reference
        projector->AddRef();         // and the list one of its own
        projector->SetMode(m_mode);
        projector->SetFov(m_fov);
        projector->SetAspect(m_aspect);
        projector->SetTexture(m_texture);
        // Part of the decal: picking finds the decal, and no outline of
        // its own.
        projector->SetDisabled(true);
        m_projectors.push_back(projector);
    }
    // Projectors are removed from the back, so projector i keeps its slot. Each one is detached
    // from the tree before both its references are dropped.
    while (m_projectors.size() > count) {
        CProjectorNode* projector = m_projectors.back();
        m_projectors.pop_back();
        projector->SetParent(nullptr);
        projector->Release();  // the tree's
        projector->Release();  // the list's
    }
}

void CDecalNode::SetRadius(float radius) {
    // The negated comparison also catches NaN, and isfinite rejects infinity.
    if (!(radius > 0.0f) || !std::isfinite(radius)) return;
    MatriX4 m;
    // Example: radius 2 scales the unit box by 4 and shifts it by -2, so the corners 0 and 1 map
    // to -2 and 2.
    m._11 = m._22 = m._33 = 2.0f * radius;
    m._14 = m._24 = m._34 = -radius;
    SetLocalTM(&m);
}

ISpaceNode* CDecalNode::FindSpaceNode() {
    // The search starts at the parent, so the decal itself is never taken as the index.
    for (INode3D* node = m_parent; node != nullptr; node = node->GetParent())
        if (auto* space = dynamic_cast<ISpaceNode*>(node)) return space;
    return nullptr;
}

void CDecalNode::FollowMeshes() {
    ISpaceNode* space = FindSpaceNode();
    if (space == nullptr) return;
    CFastAABB box(&kUnitMin, &kUnitMax, &m_slot->object);
    m_found.clear();
    space->Query(&m_found, &box, ISpaceNode::Mode::All);
    // Only shown mesh nodes take projectors, and never the decal's own.
    unsigned int count = 0;
    // Compaction in place: count never passes i, so writes only reach slots already read. At most
    // kMaxFound meshes are kept.
    for (std::size_t i = 0; i < m_found.size() && count < kMaxFound; ++i) {
        auto* mesh = dynamic_cast<IMeshNode*>(m_found[i]);
        if (mesh != nullptr && ShownBelow(mesh, space)) m_found[count++] = mesh;
    }
    SetProjectorCount(count);
    for (unsigned int i = 0; i < count; ++i) m_projectors[i]->SetTarget(dynamic_cast<IMeshNode*>(m_found[i]));
    // Cleared so that no node pointers are held between calls; the capacity stays.
    m_found.clear();
}

// Node operations ------------------------------------------------------------------------

bool CDecalNode::UpdateTM(DC_CONTEXT* dc) {
    CNodeBase<IProjectorNode>::UpdateTM(dc);
    FollowMeshes();
    return true;
}

bool CDecalNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CNodeBase<IProjectorNode>::Update(dc, flags);
    FollowMeshes();
    return true;
}

bool CDecalNode::Cull(int stamp) {
    // The index refreshes after the nodes below it have updated, the decal
    // among them: only now does it know where the meshes moved this frame.
    FollowMeshes();
    return CNodeBase<IProjectorNode>::Cull(stamp);
}

// Children already in the list are skipped, so no projector takes a second list reference. Each
// new one gains the list's reference on top of the tree's, and the first projector found with a
// texture supplies it while the decal has none.
void CDecalNode::AdoptProjectors() {
    for (INode3D* child : m_children) {
        auto* projector = dynamic_cast<CProjectorNode*>(child);
        if (projector == nullptr) continue;
        bool listed = false;
        for (CProjectorNode* known : m_projectors) listed = listed || known == projector;
        if (listed) continue;
        projector->AddRef();
        projector->SetDisabled(true);
        m_projectors.push_back(projector);
        if (m_texture == nullptr && projector->Texture() != nullptr) AssignRef(m_texture, projector->Texture());
    }
    if (m_projectors.empty()) return;
    m_mode = m_projectors.front()->GetMode();
    m_fov = m_projectors.front()->GetFov();
    m_aspect = m_projectors.front()->GetAspect();
}

bool CDecalNode::LoadClassData(IFile*) {
    AdoptProjectors();
    return true;
}

bool CDecalNode::Clone(INode3D** out) {
    // The copy-specific steps run only when the base produced a copy.
    if (!CNodeBase<IProjectorNode>::Clone(out) || out == nullptr) return true;
    if (auto* copy = dynamic_cast<CDecalNode*>(*out)) {
        copy->m_byte = m_byte;
        // The copy's projector children are adopted first; the decal's own settings are then
        // applied over whatever adoption read from them.
        copy->AdoptProjectors();
        copy->SetMode(m_mode);
        copy->SetFov(m_fov);
        copy->SetAspect(m_aspect);
        copy->SetTexture(m_texture);
    }
    return true;
}

}  // namespace Vexa
