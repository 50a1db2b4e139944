/*
 * Draws a spline's line mesh as a line strip and, when a skin is bound, moves its vertices with
 * skeleton bones on every cull. SetSpline gets device streams in one of two ways: it shares the
 * streams another node recorded on the mesh's reference list, or it cooks new ones and records
 * them there. SetSkin resolves each skin bone name against the nearest scene-node ancestor and
 * maps every vertex influence to a bone index. Cull refreshes the bone matrices, rewrites the
 * first stream's positions, makes the process-wide strip tail once and queues the node; Render
 * then draws each geometry.
 */
#include "effects/spline_node.h"

#include <algorithm>

#include "effects/skin_spline_node.h"
#include "geometry/mesh_stream.h"
#include "geometry/mesh_stream_cookor.h"
#include "io/data_file_name.h"
#include "io/file.h"
#include "io/xml_helper.h"
#include "io/xml_values.h"
#include "scene/bounds/aabb.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "scene/strip_tail_node.h"
#include "vexa/device.h"
#include "vexa/material.h"
#include "vexa/mesh.h"
#include "vexa/render.h"
#include "vexa/requests.h"
#include "vexa/scene_nodes.h"
#include "vexa/skin.h"
#include "vexa/spline.h"
#include "vexa/xml.h"

namespace Vexa {

// Emits the node base's member definitions from node_base_impl.h for the ISplineNode interface.
template class CNodeBase<ISplineNode>;

namespace {

constexpr int kDynamicDraw = 35048;
// The clip a strip tail follows.
constexpr const char* kTrailClip = "dg2]";

// Shared by every spline node in the process. Once set, no cull makes another tail until
// ForgetStripTail clears it.
bool g_stripTailMade = false;

IMesh* LineMesh(ISpline* spline) { return spline != nullptr ? spline->GetMesh() : nullptr; }

}  // namespace

CSplineNode::CSplineNode(ICore* core) : CNodeBase<ISplineNode>(core), m_queue(core) {}

CSplineNode::~CSplineNode() {
    ReleaseStreams();
    ClearBones();
    SafeRelease(m_skin);
    SafeRelease(m_spline);
}

int CSplineNode::ClassID() { return ClassId::SplineNode; }

I3Device* CSplineNode::GetDevice() { return m_core != nullptr ? m_core->Get3Device() : nullptr; }

void CSplineNode::SetInitialNodeTM(const MatriX4& m) {
    // A singular matrix gives an identity inverse, so no stale inverse from an earlier matrix
    // survives.
    m_initialTM = m;
    if (!Inverse(&m_initialInverse, m)) m_initialInverse = MatriX4();
}

// Spline and streams -----------------------------------------------------------------------

void CSplineNode::ReleaseStreams() {
    // Each stream holds one reference taken in MakeStreams. The geometry pointers belong to those
    // streams, so both lists are cleared together.
    for (CMeshStream* stream : m_streams) stream->Release();
    m_streams.clear();
    m_geometry.clear();
}

void CSplineNode::SetSpline(ISpline* spline) {
    // The new spline is referenced before the old one is released, so calling SetSpline with the
    // current spline does not free it in between. A null spline leaves the node with no line and
    // no streams.
    if (spline != nullptr) spline->AddRef();
    ReleaseStreams();
    SafeRelease(m_spline);
    m_spline = spline;
    MakeStreams();
}

void CSplineNode::MakeStreams() {
    I3Device* device = GetDevice();
    IMesh* mesh = LineMesh(m_spline);
    auto* shared = dynamic_cast<IReference*>(mesh);
    // Without a ready device, or with a mesh that keeps no reference list, the node stays without
    // streams. Cull then never queues it until a later SetSpline succeeds.
    if (device == nullptr || !device->IsReady() || shared == nullptr) return;
    // Another node cooked this line already: draw its streams.
    for (int i = 0; i < shared->GetReferenceCount(); ++i) {
        // Only CMeshStream entries count; other objects on the mesh's list are skipped. The
        // streams taken are the very objects on that list, not copies, each with one added
        // reference.
        auto* stream = dynamic_cast<CMeshStream*>(shared->GetReference(i));
        if (stream == nullptr) continue;
        stream->AddRef();
        m_streams.push_back(stream);
        m_geometry.push_back(stream->GetGeometry());
    }
    // Cooking happens only when nothing could be shared.
    if (!m_streams.empty()) return;
    CMeshStream* cooked[CMeshStreamCookor::kMaxStreams] = {};
    CMeshStreamCookor cookor(m_core, device);
    // CookStatic fills at most kMaxStreams slots and returns how many it filled. Each cooked
    // stream is also recorded on the mesh's list, so the next node drawing this line shares it
    // instead of cooking again.
    const int count = cookor.CookStatic(cooked, CMeshStreamCookor::kMaxStreams, mesh, kDynamicDraw);
    for (int i = 0; i < count; ++i) {
        shared->AddReference(cooked[i]);
        m_streams.push_back(cooked[i]);
        m_geometry.push_back(cooked[i]->GetGeometry());
    }
}

// Skinning ----------------------------------------------------------------------------------

void CSplineNode::ClearBones() {
    // Bone entries can be null for names the skeleton lacked.
    for (INode3D* bone : m_bones)
        if (bone != nullptr) bone->Release();
    m_bones.clear();
    m_boneMatrices.clear();
    m_vertexBones.clear();
}

void CSplineNode::SetSkin(ISkin2* skin) {
    // The new skin is referenced before the old one is released, so setting the current skin again
    // keeps it alive.
    if (skin != nullptr) skin->AddRef();
    SafeRelease(m_skin);
    m_skin = skin;
    ClearBones();
    m_skeleton = nullptr;
    // The skeleton is the nearest ancestor that is an ISceneNode. It is searched even for a null
    // skin and stays null when no such ancestor exists.
    for (INode3D* at = GetParent(); at != nullptr; at = at->GetParent())
        if (dynamic_cast<ISceneNode*>(at) != nullptr) {
            m_skeleton = at;
            break;
        }
    if (m_skin == nullptr) return;
    const LSkin& record = *m_skin->Handle();
    // There is one entry per skin bone name, in the skin's order, so bone index i matches name i.
    // A name the skeleton lacks still takes its index, with a null node.
    for (const std::string& name : record.boneNames) {
        INode3D* bone = m_skeleton != nullptr ? m_skeleton->GetChild(name.c_str()) : nullptr;
        if (bone != nullptr) bone->AddRef();
        m_bones.push_back(bone);
    }
    // Identity until the first UpdateBoneMatrices.
    m_boneMatrices.assign(m_bones.size(), MatriX4());
    m_vertexBones.resize(record.influences.size());
    // Entry k of vertex v is the bone index of influence k, or -1. Example: influences ("arm",
    // 0.7) and ("leg", 0.3) with bones [arm, leg] give {0, 1}.
    for (std::size_t v = 0; v < record.influences.size(); ++v)
        for (const SkinInfluence& influence : record.influences[v])
            m_vertexBones[v].push_back(FindBone(influence.bone.c_str()));
}

bool CSplineNode::SkeletonAbove() {
    // The skeleton is borrowed: it counts only while it is still an ancestor.
    for (INode3D* at = GetParent(); at != nullptr; at = at->GetParent())
        if (at == m_skeleton) return true;
    return false;
}

int CSplineNode::FindBone(const char* name) {
    // A skeleton that is no longer an ancestor makes every lookup -1, so Skin then leaves those
    // vertices at rest.
    if (m_bones.empty() || m_skeleton == nullptr || name == nullptr || !SkeletonAbove()) return -1;
    INode3D* node = m_skeleton->GetChild(name);
    if (node == nullptr) return -1;
    // Matching is by node pointer, so of duplicate names the first index wins.
    const auto found = std::find(m_bones.begin(), m_bones.end(), node);
    return found != m_bones.end() ? static_cast<int>(found - m_bones.begin()) : -1;
}

bool CSplineNode::UpdateBoneMatrices() {
    if (m_bones.empty()) return false;
    MatriX4 toObject;
    // With a singular object matrix, identity is used instead.
    if (!Inverse(&toObject, GetObjectTM())) toObject = MatriX4();
    for (std::size_t i = 0; i < m_bones.size(); ++i)
        m_boneMatrices[i] = m_bones[i] != nullptr ? toObject * m_bones[i]->GetNodeTM() * m_initialTM : MatriX4();
    return true;
}

bool CSplineNode::Skin(int flags) {
    if (m_streams.empty()) return false;
    // Without flag 1 or a skin nothing is written, yet a node with streams still answers true.
    if ((flags & 1) == 0 || m_skin == nullptr) return true;
    IMesh* mesh = LineMesh(m_spline);
    IGeometryObject* geometry = m_streams.front()->GetGeometry();
    IVertexBuffer* buffer = geometry != nullptr ? geometry->GetBuffer(Semantic::Positions, 0) : nullptr;
    if (mesh == nullptr || buffer == nullptr) return true;
    const std::vector<Vector3>& rest = mesh->Handle()->positions;
    const std::vector<std::vector<SkinInfluence>>& influences = m_skin->Handle()->influences;
    auto* out = static_cast<Vector3*>(buffer->Lock());
    if (out == nullptr) return true;
    // Only what the buffer, the line and the skin all cover is written.
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(buffer->GetCount(), 0)), rest.size(),
                                        influences.size(), m_vertexBones.size()});
    for (std::size_t v = 0; v < count; ++v) {
        Vector3 sum(0.0f, 0.0f, 0.0f);
        bool weighted = false;
        for (std::size_t k = 0; k < influences[v].size() && k < m_vertexBones[v].size(); ++k) {
            const int bone = m_vertexBones[v][k];
            if (bone < 0) continue;  // a bone the skeleton lacks weighs nothing
            const float weight = influences[v][k].weight;
            const Vector3 moved = TransformCoord(rest[v], m_boneMatrices[static_cast<std::size_t>(bone)]);
            // Weights are summed as stored, without renormalising. With identity bones, weights
            // summing to 0.5 put the vertex at half its rest position.
            sum = Vector3(sum.x + moved.x * weight, sum.y + moved.y * weight, sum.z + moved.z * weight);
            weighted = true;
        }
        // A vertex without a known bone stays where the line put it.
        out[v] = weighted ? sum : rest[v];
    }
    // The lock taken above is released here.
    buffer->Unlock();
    return true;
}

// Boxes, culling, drawing -------------------------------------------------------------------

bool CSplineNode::GetAABB(CAABB* out, int flags) {
    IMesh* mesh = LineMesh(m_spline);
    // With flag 1, the box is the min and max of the line's positions. An empty or missing line
    // keeps the previous box.
    if ((flags & 1) != 0 && mesh != nullptr && !mesh->Handle()->positions.empty()) {
        const std::vector<Vector3>& positions = mesh->Handle()->positions;
        Vector3 min = positions.front(), max = positions.front();
        for (const Vector3& p : positions) {
            min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
            max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        }
        SetBox(min, max);
    }
    // With flag 1 the box is still recomputed when out is null, but the call answers false.
    if (out == nullptr) return false;
    // Flag 2 goes to the base; otherwise the stored box is transformed by BoxTM(flags).
    if ((flags & 2) != 0) return CNodeBase<ISplineNode>::GetAABB(out, flags);
    const MatriX4 tm = BoxTM(flags);
    return out->Set(&m_boxMin, &m_boxMax, &tm);
}

bool CSplineNode::StripTailMade() { return g_stripTailMade; }

void CSplineNode::ForgetStripTail() { g_stripTailMade = false; }

void CSplineNode::MakeStripTail() {
    if (g_stripTailMade || m_core == nullptr) return;
    // A tail needs a scene node above to hang in (the scene's tree owns it)
    // and to sweep through: without one, a later cull makes it.
    INode3D* scene = GetParent();
    while (scene != nullptr && scene->ClassID() != ClassId::SceneNode) scene = scene->GetParent();
    if (scene == nullptr) return;
    // The flag is set before the tail is made, so every later cull of any spline node returns
    // early.
    g_stripTailMade = true;
    auto* tail = new CStripTailNode(m_core);
    // The tree takes the creator's reference; a walk in progress over the
    // scene's children meets the tail at their end.
    tail->SetParent(scene);
    tail->SetSource(this);
    tail->BuildTrail(this, kTrailClip);
}

bool CSplineNode::Cull(int stamp) {
    // The base culls children first. Skinning follows, so the streams hold this cull's positions
    // before the node is queued.
    CNodeBase<ISplineNode>::Cull(stamp);
    if (UpdateBoneMatrices()) Skin(1);
    MakeStripTail();
    if (IsVisible() && !m_streams.empty()) m_queue.Submit(this);
    return true;
}

bool CSplineNode::Render(int) {
    I3Device* device = GetDevice();
    if (m_streams.empty() || device == nullptr) return false;
    // The node matrix is pushed on the model-view stack and popped at the end, leaving the
    // device's matrix as it was found.
    device->MatrixMode(GLCode::ModelView);
    device->PushMatrix();
    const MatriX4 nodeTM = GetNodeTM();
    device->MultMatrix(&nodeTM);
    // The named material is loaded on every render, and the reference is released after use.
    if (IMaterial* material = device->LoadMaterial("null@material")) {
        material->MakeCurrent();
        // Lines are unlit: they show the material's diffuse colour.
        if (const MaterialDescription* description = material->GetDescription())
            device->SetColorV(&description->diffuse);
        material->Release();
    }
    for (IGeometryObject* geometry : m_geometry) {
        IVertexBuffer* positions = geometry != nullptr ? geometry->GetBuffer(Semantic::Positions, 0) : nullptr;
        // Missing or empty position buffers are skipped.
        if (positions == nullptr || positions->GetCount() <= 0) continue;
        device->SetState(GLCode::VertexArray, 1);
        device->SetPositionBuffer(positions);
        device->DrawArrays(GLCode::LineStrip, 0, positions->GetCount());
        device->SetState(GLCode::VertexArray, 0);
        // The marker sits at the buffer's first vertex, which after skinning is the skinned start
        // of the line.
        if (const auto* first = static_cast<const Vector3*>(positions->Lock())) {
            device->DrawMarker(first, 0.1f, 16, 8);
            positions->Unlock();
        }
    }
    device->PopMatrix();
    return true;
}

// Persistence -------------------------------------------------------------------------------

bool CSplineNode::Save(IFile* file) {
    if (!CNodeBase<ISplineNode>::Save(file)) return false;
    IMyXMLNode* element = GetXML();
    // Only a file whose class id is ClassId::File gets these attributes. Other targets save just
    // the base part and still succeed.
    if (file == nullptr || file->ClassID() != ClassId::File || element == nullptr) return true;
    ReplaceAttribute(element, "sklt", m_skeletonName);
    // The line is written beside the file only while no path is known; once SaveDataBeside has
    // filled m_splineFile, that path is reused.
    if (m_spline != nullptr && m_splineFile.empty()) SaveDataBeside(file, m_spline, Name(), "line", &m_splineFile);
    // An empty path writes an empty attribute rather than removing it.
    ReplaceAttribute(element, "ln", m_splineFile.empty() ? "" : file->RelativePathName(m_splineFile.c_str()));
    if (m_skin != nullptr && m_skinFile.empty()) SaveDataBeside(file, m_skin, m_skin->Name(), "skin", &m_skinFile);
    ReplaceAttribute(element, "skn", m_skinFile.empty() ? "" : file->RelativePathName(m_skinFile.c_str()));
    return true;
}

bool CSplineNode::Load(IFile* file) {
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<ISplineNode>::Load(file)) return false;
    // Only a load that includes children reads the line, skeleton and skin attributes.
    if (!withChildren || file == nullptr) return true;
    // The previous line and its streams are dropped first, so a line that cannot be made leaves
    // the node empty.
    SetSpline(nullptr);
    IMyXMLNode* element = GetXML();
    const char* skeleton = ElementAttribute(element, "sklt");
    m_skeletonName = skeleton != nullptr ? skeleton : "";
    const char* line = ElementAttribute(element, "ln");
    // A missing or empty attribute means no file; otherwise the path is resolved through the file.
    m_splineFile = line != nullptr && *line != '\0' ? file->DependencePathName(line) : "";
    if (!m_splineFile.empty()) {
        ResourceRequest request;
        request.name = m_splineFile.c_str();
        IUnknow* made = nullptr;
        IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
        if (factories != nullptr && factories->Query(&made, ClassId::Spline, &request) == 0 && made != nullptr) {
            if (auto* spline = dynamic_cast<ISpline*>(made)) SetSpline(spline);
            made->Release();
        }
    }
    const char* skin = ElementAttribute(element, "skn");
    m_skinFile = skin != nullptr && *skin != '\0' ? file->DependencePathName(skin) : "";
    // The node matrix at load becomes the bind matrix used in every bone matrix.
    SetInitialNodeTM(GetNodeTM());
    // The skin is not fetched here. A child made with one creation reference, which SetParent
    // hands to the tree, fetches it on its first update; SetSkin then finds the skeleton above.
    if (!m_skinFile.empty()) (new CSkinSplineNode(m_core, this, m_skinFile.c_str()))->SetParent(this);
    return true;
}

}  // namespace Vexa
