/*
 * Implements the node that draws a shared mesh through device streams and deforms it with a skin,
 * on the CPU or in a skinning program. Load reads the node's settings and XML paths, and
 * RequestResources then asks the factory manager for the mesh and the skin. Data can arrive at
 * once or later through the kept callbacks. SetMesh copies the streams another node already cooked
 * for the mesh, or cooks new ones. ApplySkin binds the skin's bones to a skeleton found among the
 * ancestors. On each Cull the bone palette is rebuilt and the mesh is skinned on the CPU or only
 * bounded, and Render then draws the opaque pass. m_skinnedStale and m_streamsDeformed carry the
 * skinning state across Cull, Render and Intersect.
 */
#include "scene/mesh_node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "animation/at_bone_node.h"
#include "core/frustum_hooks.h"
#include "effects/node_lights.h"
#include "geometry/mesh.h"
#include "geometry/mesh_stream.h"
#include "geometry/mesh_stream_cookor.h"
#include "geometry/resource_callbacks.h"
#include "geometry/skinning_program.h"
#include "io/data_file_name.h"
#include "io/dependence_helper.h"
#include "io/file.h"
#include "io/xml_helper.h"
#include "io/xml_values.h"
#include "platform/path.h"
#include "scene/bounds/aabb.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "scene/skin_node.h"
#include "vexa/device.h"
#include "vexa/material.h"
#include "vexa/mesh.h"
#include "vexa/render.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"
#include "vexa/scene_nodes.h"
#include "vexa/skin.h"

namespace Vexa {

// Emits the CNodeBase<IMeshNode> members, defined in the included node_base_impl.h, in this file.
template class CNodeBase<IMeshNode>;

namespace {

// Render draws only in this pass; every other pass returns at once.
constexpr int kOpaquePass = 1;


}  // namespace

// The render queue is kept only when the query reports 0. The destructor releases the reference
// kept here.
CMeshNode::CMeshNode(ICore* core) : CMeshBoxNode<IMeshNode>(core) {
    if (IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr) {
        IUnknow* queue = nullptr;
        if (manager->Query(&queue, ClassId::RenderQueue, nullptr) == 0) m_renderQueue = queue;
    }
}

// Streams are released before ClearSkinning, so the RestoreStreams call inside it finds no stream
// to write. The bones, program, mesh, skin and queue references are released last.
CMeshNode::~CMeshNode() {
    DropCallback(m_meshCallback);
    DropCallback(m_skinCallback);
    ReleaseStreams();
    ClearSkinning();
    SafeRelease(m_skinProgram);
    SafeRelease(m_mesh);
    SafeRelease(m_skin);
    SafeRelease(m_renderQueue);
}

int CMeshNode::ClassID() { return ClassId::MeshNode; }

INode3D* CMeshNode::NewNode() { return new CMeshNode(m_core); }

// Boxes and matrices -------------------------------------------------------------------------

// Drawing ---------------------------------------------------------------------------------

bool CMeshNode::Cull(int stamp) {
    // An invisible or meshless node still reports true; it is simply not submitted.
    CNodeBase<IMeshNode>::Cull(stamp);
    if (!IsVisible() || m_mesh == nullptr) return true;
    // A ghost node, when set, stands in for this node's visibility test against the current
    // frustum.
    INode3D* ghost = m_ghost != nullptr ? m_ghost : this;
    if (!ghost->TestVisible(CMeshOnUpdateFrustum::Current())) return true;
    // UpdateBoneMatrices is true only with bound bones, so unskinned meshes skip both branches.
    if (UpdateBoneMatrices()) {
        // The device deforms what it draws; picking deforms when it asks.
        if (UsesDeviceSkinning()) {
            // With device skinning the CPU arrays go stale and are skinned again only when Render
            // falls back to the CPU or Intersect needs them. Meanwhile the box comes from the
            // palette.
            m_skinnedStale = true;
            BoundDeviceSkin();
        } else {
            Skin(1);
        }
    }
    // Queues that do not implement IRenderQueue are never submitted to.
    if (auto* queue = dynamic_cast<IRenderQueue*>(m_renderQueue)) queue->Submit(this);
    return true;
}

bool CMeshNode::Render(int pass) {
    I3Device* device = GetDevice();
    // Nodes without cooked streams (no mesh yet, or the device was not ready) draw nothing.
    if (pass != kOpaquePass || device == nullptr || m_streams.empty()) return true;
    device->MatrixMode(GLCode::ModelView);
    device->PushMatrix();
    // The object matrix is pushed onto the model-view stack and popped at the end, so each draw
    // stays in object space.
    device->MultMatrix(&m_slot->object);
    device->SetState(GLCode::CullFaceState, 1);
    const NodeLights lights(m_core, device, Name());
    // The skinning program draws unlit colours: a lit frame skins on the CPU.
    m_drewOnDevice = !lights.lit() && UsesDeviceSkinning();
    // Catches up on CPU skinning that Cull deferred to the device.
    if (!m_drewOnDevice && m_skinnedStale) Skin(1);
    if (m_drewOnDevice) {
        // The program deforms the rest pose, so positions written into dynamic streams on an
        // earlier CPU frame are undone first.
        RestoreStreams();
        m_skinProgram->Use();
        m_skinProgram->SetMatrices("bones", m_boneBuffer);
        const int indices = m_skinProgram->GetAttributeLocation("boneIndex");
        const int weights = m_skinProgram->GetAttributeLocation("boneWeight");
        device->SetAttributeBuffer(indices, m_boneIndexBuffer);
        device->SetAttributeBuffer(weights, m_boneWeightBuffer);
        DrawStreams(device, m_skinProgram, false);
        // The bone attributes are unbound after the draw so later draws do not inherit them.
        device->SetAttributeBuffer(indices, nullptr);
        device->SetAttributeBuffer(weights, nullptr);
        device->EndProgram();
    } else {
        DrawStreams(device, nullptr, lights.lit());
    }
    // Lighting is turned off only when this node turned it on; the array and culling states are
    // always reset before the matrix is popped.
    if (lights.lit()) device->SetState(GLCode::Lighting, 0);
    device->SetState(GLCode::TexCoordArray, 0);
    device->SetState(GLCode::NormalArray, 0);
    device->SetState(GLCode::VertexArray, 0);
    device->SetState(GLCode::CullFaceState, 0);
    device->PopMatrix();
    return true;
}

void CMeshNode::DrawStreams(I3Device* device, IProgram* program, bool lit) {
    // Deformed on the CPU, an indexed stream draws the node's own arrays
    // (its buffers may be the mesh's own memory, and are shared with every
    // node of the mesh); a dynamic stream, whose buffers are its own, is
    // filled with the deformation just before it draws.
    const bool deformed = program == nullptr && HasSkinnedArrays();
    for (CMeshStream* stream : m_streams) {
        IGeometryObject* geometry = stream->GetGeometry();
        if (geometry == nullptr) continue;
        // Indexed streams draw straight from m_skinned instead of their buffers, so the shared
        // buffers are never overwritten.
        const bool fromArrays = deformed && stream->Indexed();
        if (deformed && !fromArrays) {
            stream->WritePositions(m_skinned.data());
            stream->WriteNormals(m_skinnedNormals.data());
            // This tells RestoreStreams that a stream now holds deformed data.
            m_streamsDeformed = true;
        }
        if (IMaterial* material = stream->GetMaterial()) {
            material->MakeCurrent();
            // Unlit drawing shows the diffuse colour; lit drawing the material.
            if (const MaterialDescription* description = material->GetDescription())
                device->SetColorV(&description->diffuse);
        }
        IVertexBuffer* positions = geometry->GetBuffer(Semantic::Positions, 0);
        // Geometry without positions is skipped, after its material has already been made current.
        if (positions == nullptr) continue;
        IVertexBuffer* normals = geometry->GetBuffer(Semantic::Normals, 0);
        IVertexBuffer* texCoords = geometry->GetBuffer(Semantic::TexCoords, 0);
        device->SetState(GLCode::VertexArray, 1);
        // Faces without normals cannot be lit: they show their colour.
        const bool hasNormals = fromArrays ? !m_skinnedNormals.empty() : normals != nullptr;
        // Lighting is switched per stream, so a stream without normals inside a lit frame still
        // shows its plain colour.
        if (lit) device->SetState(GLCode::Lighting, hasNormals ? 1 : 0);
        if (fromArrays) {
            device->VertexArray(3, 0, m_skinned.data());
            // The normal array is enabled only when the skinned normals exist, which Skin ensures
            // only when the mesh's normal count matches its positions.
            device->SetState(GLCode::NormalArray, m_skinnedNormals.empty() ? 0 : 1);
            if (!m_skinnedNormals.empty()) device->NormalArray(0, m_skinnedNormals.data());
        } else {
            device->SetPositionBuffer(positions);
            device->SetState(GLCode::NormalArray, normals != nullptr ? 1 : 0);
            if (normals != nullptr) device->SetNormalBuffer(normals);
        }
        device->SetState(GLCode::TexCoordArray, texCoords != nullptr ? 1 : 0);
        if (texCoords != nullptr) device->SetTexCoordBuffer(texCoords);
        // Geometry with an index buffer is drawn indexed; otherwise it draws every position in
        // order as triangles.
        if (IVertexBuffer* indices = geometry->GetBuffer(Semantic::Indices, 0))
            device->DrawIndexedBuffer(GLCode::Triangles, indices);
        else
            device->DrawArrays(GLCode::Triangles, 0, positions->GetCount());
    }
}

void CMeshNode::Notify(int code, int /*argument*/) {
    // Only code 0 reaches the queue, which is asked to reload this node; the argument is ignored.
    if (code != 0) return;
    if (auto* queue = dynamic_cast<IRenderQueue*>(m_renderQueue)) queue->Reload(this);
}

// AssignRef takes a reference on the new queue in place of the old one.
void CMeshNode::SetRenderQueue(IUnknow* queue) { AssignRef(m_renderQueue, queue); }

// Picking ---------------------------------------------------------------------------------

INode3D* CMeshNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                              INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    // w carries the hit distance, and FLT_MAX means no hit so far.
    outHit->w = FLT_MAX;
    INode3D* best = nullptr;
    // CPU skinning deferred by Cull is done now, so picking sees the posed mesh rather than the
    // rest pose.
    if (m_skinnedStale) Skin(1);
    // The box only rules out segments that never come near the mesh: one
    // that starts or ends inside it may reach a face without crossing the box.
    if ((flags & 1) != 0 && m_mesh != nullptr && (filter == nullptr || filter->Accept(this)) &&
        m_worldBox->IntersectSegment(from, to, CAABB::kSegmentEndsCount)) {
        MatriX4 inverse;
        // A matrix with no inverse skips this node's faces, but children are still tested.
        if (Inverse(&inverse, m_slot->object)) {
            Vector3 hit, uvt;
            // The segment is brought into object space, where PickFaces works on the mesh (or
            // skinned) positions.
            const Vector3 localFrom = TransformCoord(*from, inverse), localTo = TransformCoord(*to, inverse);
            const Vector3* positions =
                HasSkinnedArrays() ? m_skinned.data() : m_mesh->Handle()->positions.data();
            // A hit in PickFaces returns a face index of 0 or more; hit is in object space, and
            // uvt fills x, y and z of outHit.
            if (PickFaces(*m_mesh->Handle(), positions, &hit, &uvt, localFrom, localTo) >= 0) {
                // The distance is measured in world space: the hit is transformed back and
                // compared with the world-space start.
                const float distance = Length(TransformCoord(hit, m_slot->object) - *from);
                *outHit = Vector4(uvt.x, uvt.y, uvt.z, distance);
                // outPos receives the object-space point, not the world one.
                if (outPos != nullptr) *outPos = hit;
                best = this;
            }
        }
    }
    // Flag 1 tests this node's faces and flag 2 the children; best passes this node's hit on to
    // the child test.
    if ((flags & 2) == 0) return best;
    return IntersectChildren(outPos, outHit, from, to, filter, best);
}

int CMeshNode::PickSubset(IMaterial** out, const Vector3* from, const Vector3* to) {
    if (m_mesh == nullptr || from == nullptr || to == nullptr) return 0;
    MatriX4 inverse;
    if (!Inverse(&inverse, m_slot->object)) return 0;
    // Picks with the segment in object space; a negative face means no hit and returns 0.
    const int face = m_mesh->Pick(nullptr, nullptr, TransformCoord(*from, inverse), TransformCoord(*to, inverse));
    if (face < 0) return 0;
    const int subset = m_mesh->FindSubsetByFace(face);
    if (out != nullptr) {
        *out = nullptr;
        // The stream of that subset carries its material.
        for (CMeshStream* stream : m_streams) {
            const CMeshStream::Range& range = stream->GetRange();
            // The material comes from the last stream whose face range holds the face, and stays
            // null when none does.
            if (face >= range.firstFace && face < range.firstFace + range.faceCount) *out = stream->GetMaterial();
        }
    }
    // Returns the subset plus one, so 0 means no hit; for example, a face in subset 2 gives 3, and
    // a face in no subset gives 1.
    return subset >= 0 ? subset + 1 : 1;
}

// Mesh and streams ------------------------------------------------------------------------

void CMeshNode::ReleaseStreams() {
    for (CMeshStream* stream : m_streams) stream->Release();
    m_streams.clear();
    // m_geometry only mirrors the streams' geometry, so it is cleared with them.
    m_geometry.clear();
}

void CMeshNode::SetMesh(IMesh* mesh) {
    // Old streams go before the mesh reference changes, so a null mesh leaves the node with
    // nothing to draw.
    ReleaseStreams();
    AssignRef(m_mesh, mesh);
    if (m_mesh != nullptr) {
        // With flag 1 and a null box, GetAABB only recomputes the node box from the new mesh's
        // positions and syncs the world box.
        GetAABB(nullptr, 1);
        MakeStreams();
    }
    // Every dirty bit is set, even when the mesh was cleared.
    m_slot->dirtyMask = 255;
}

void CMeshNode::MakeStreams() {
    I3Device* device = GetDevice();
    auto* shared = dynamic_cast<IReference*>(m_mesh);
    // A mesh that is not an IReference gets no streams.
    if (device == nullptr || shared == nullptr) return;
    // Another node cooked this mesh already: draw copies of its streams.
    bool found = false;
    // Any CMeshStream among the mesh's references was cooked by a node sharing this mesh; the node
    // draws copies of it.
    for (int i = 0; i < shared->GetReferenceCount(); ++i) {
        auto* original = dynamic_cast<CMeshStream*>(shared->GetReference(i));
        if (original == nullptr) continue;
        found = true;
        if (CMeshStream* copy = original->Copy()) {
            m_streams.push_back(copy);
            m_geometry.push_back(copy->GetGeometry());
        }
    }
    // A device that is not ready yet leaves the node without streams; Render then skips it.
    if (found || !device->IsReady()) return;
    CMeshStream* cooked[CMeshStreamCookor::kMaxStreams] = {};
    CMeshStreamCookor cookor(m_core, device);
    // The mesh's static flag chooses between static and dynamic cooking; only dynamic streams take
    // CPU-deformed positions in DrawStreams.
    const bool isStatic = (m_mesh->Handle()->flags & LMesh::kStatic) != 0;
    const int count = isStatic ? cookor.CookStatic(cooked, CMeshStreamCookor::kMaxStreams, m_mesh, m_usage)
                               : cookor.CookDynamic(cooked, CMeshStreamCookor::kMaxStreams, m_mesh, m_usage);
    for (int i = 0; i < count; ++i) {
        // Each cooked stream is added to the mesh's references so that later nodes of the same
        // mesh find and copy it.
        shared->AddReference(cooked[i]);
        m_streams.push_back(cooked[i]);
        m_geometry.push_back(cooked[i]->GetGeometry());
    }
}

void CMeshNode::SetSkin(ISkin2* skin) {
    // A null skin unbinds at once, with no skin node.
    if (skin == nullptr) {
        ApplySkin(nullptr);
        return;
    }
    // The skin node binds it once mesh and skeleton are there.
    (new CSkinNode(m_core, this, skin))->SetParent(this);
}

// Skinning ----------------------------------------------------------------------------------

void CMeshNode::RestoreStreams() {
    // Writes null positions and normals to every stream after DrawStreams wrote deformed ones; the
    // flag skips the loop otherwise.
    if (!m_streamsDeformed) return;
    for (CMeshStream* stream : m_streams) {
        stream->WritePositions(nullptr);
        stream->WriteNormals(nullptr);
    }
    m_streamsDeformed = false;
}

void CMeshNode::ClearSkinning() {
    RestoreStreams();
    ReleaseSkinningBuffers();
    m_skinnedStale = false;
    // These are the bone references taken in ApplySkin or SetBoneNode. The skin and the program
    // survive; ApplySkin(nullptr) releases the skin.
    for (INode3D* bone : m_bones) bone->Release();
    m_bones.clear();
    m_boneIndex.clear();
    m_influences.clear();
    m_palette.clear();
    m_skinned.clear();
    m_skinnedNormals.clear();
}

ISkeletonNode* CMeshNode::FindSkeleton() {
    // Walks up from the parent, so the nearest scene node holding a skeleton of that name wins.
    for (INode3D* node = m_parent; node != nullptr; node = node->GetParent()) {
        auto* scene = dynamic_cast<ISceneNode*>(node);
        SkeletonList* skeletons = scene != nullptr ? scene->GetSkeletons() : nullptr;
        if (skeletons == nullptr) continue;
        for (ISkeletonNode* skeleton : *skeletons)
            if (skeleton != nullptr && m_skeletonName == skeleton->Name()) return skeleton;
    }
    return nullptr;
}

bool CMeshNode::ApplySkin(ISkin2* skin) {
    if (skin == nullptr) {
        ClearSkinning();
        SafeRelease(m_skin);
        m_skeleton = nullptr;
        return true;
    }
    ISkeletonNode* skeleton = FindSkeleton();
    LSkin* record = skin->Handle();
    // With no skeleton or no skin record, nothing changes and the current binding stays.
    if (skeleton == nullptr || record == nullptr) return false;
    // The bones of the skin that the skeleton has, in the skin's order. A
    // byte addresses the palette, whose last entry is the identity: at most
    // 255 bones bind.
    std::vector<INode3D*> bones;
    std::map<std::string, int> index;
    // Duplicate names and bones missing from the skeleton are skipped, and indices count only
    // bound bones. For example, names A, B, A, C with no C bind A as 0 and B as 1.
    for (const std::string& name : record->boneNames) {
        if (bones.size() >= 255 || index.count(name) != 0) continue;
        INode3D* bone = skeleton->GetChild(name.c_str());
        if (bone == nullptr) continue;
        index[name] = static_cast<int>(bones.size());
        bones.push_back(bone);
    }
    if (bones.empty()) return false;
    // The old binding is cleared only once the new one has at least one bone.
    ClearSkinning();
    m_skeleton = skeleton;
    for (INode3D* bone : bones) bone->AddRef();
    m_bones = std::move(bones);
    m_boneIndex = std::move(index);
    AssignRef(m_skin, skin);
    for (const SkinBind& bind : record->binds) {
        const auto found = m_boneIndex.find(bind.bone);
        if (found == m_boneIndex.end()) continue;
        // Only bones of the CATBoneNode kind take the skin's bind matrix.
        if (auto* bindBone = dynamic_cast<CATBoneNode*>(m_bones[static_cast<size_t>(found->second)]))
            bindBone->SetBindMatrix(&bind.matrix);
    }
    // The identity entry's index equals the bone count, at most 255, so it fits a byte.
    const uint8_t identity = static_cast<uint8_t>(m_bones.size());
    m_influences.assign(record->influences.size(), VertexInfluences());
    for (size_t v = 0; v < record->influences.size(); ++v) {
        // The heaviest four influences of bones that bound, with weights
        // that are numbers.
        std::vector<std::pair<float, uint8_t>> usable;
        for (const SkinInfluence& influence : record->influences[v]) {
            const auto found = m_boneIndex.find(influence.bone);
            // Unbound bones, infinite or NaN weights and zero weights are dropped.
            if (found == m_boneIndex.end() || !std::isfinite(influence.weight) || influence.weight == 0.0f) continue;
            usable.emplace_back(influence.weight, static_cast<uint8_t>(found->second));
        }
        // Sorted by absolute weight, heaviest first; the stable sort keeps equal weights in the
        // skin's order.
        std::stable_sort(usable.begin(), usable.end(),
                         [](const auto& a, const auto& b) { return std::fabs(a.first) > std::fabs(b.first); });
        VertexInfluences& out = m_influences[v];
        const size_t kept = std::min<size_t>(usable.size(), VertexInfluences::kCount);
        for (size_t k = 0; k < kept; ++k) {
            out.bone[k] = usable[k].second;
            out.weight[k] = usable[k].first;
        }
        // A vertex with no usable influence follows the identity entry and stays at its bound
        // position.
        if (kept == 0) {
            out.bone[0] = identity;
            out.weight[0] = 1.0f;
        }
    }
    // The palette holds one matrix per bone plus the identity entry, refreshed on every
    // UpdateBoneMatrices.
    m_palette.assign(m_bones.size() + 1, MatriX4());
    MakeSkinningBuffers();
    return true;
}

void CMeshNode::MakeSkinningBuffers() {
    I3Device* device = GetDevice();
    if (device == nullptr || !device->IsReady() || m_mesh == nullptr) return;
    const size_t count = m_mesh->Handle()->positions.size();
    // A palette larger than kDeviceSkinningBones leaves the buffers null, so UsesDeviceSkinning
    // keeps that node on the CPU.
    if (count == 0 || m_palette.size() > size_t(kDeviceSkinningBones)) return;
    // Vertices the skin does not name stay where they were bound.
    std::vector<uint8_t> indices(count * VertexInfluences::kCount, 0);
    std::vector<float> weights(count * VertexInfluences::kCount, 0.0f);
    for (size_t v = 0; v < count; ++v) {
        VertexInfluences influence;
        if (v < m_influences.size()) {
            influence = m_influences[v];
        } else {
            influence.bone[0] = static_cast<uint8_t>(m_bones.size());
            influence.weight[0] = 1.0f;
        }
        for (int k = 0; k < VertexInfluences::kCount; ++k) {
            indices[v * VertexInfluences::kCount + size_t(k)] = influence.bone[k];
            weights[v * VertexInfluences::kCount + size_t(k)] = influence.weight[k];
        }
    }
    const std::vector<Vector3>& positions = m_mesh->Handle()->positions;
    // count is above 0 here, so positions[0] exists; the rest box feeds BoundDeviceSkin.
    m_restMin = m_restMax = positions[0];
    for (const Vector3& p : positions) {
        m_restMin = Vector3(std::min(m_restMin.x, p.x), std::min(m_restMin.y, p.y), std::min(m_restMin.z, p.z));
        m_restMax = Vector3(std::max(m_restMax.x, p.x), std::max(m_restMax.y, p.y), std::max(m_restMax.z, p.z));
    }
    m_boneBuffer = device->CreateVertexBuffer(2);
    m_boneIndexBuffer = device->CreateVertexBuffer(2);
    m_boneWeightBuffer = device->CreateVertexBuffer(2);
    const bool made = m_boneBuffer != nullptr && m_boneIndexBuffer != nullptr && m_boneWeightBuffer != nullptr &&
                      m_boneBuffer->Init(BufferType::Float, 16, int(m_palette.size()), BufferUsage::StaticDraw,
                                         m_palette.data()) &&
                      m_boneIndexBuffer->Init(BufferType::UnsignedByte, 4, int(count), BufferUsage::StaticDraw,
                                              indices.data()) &&
                      m_boneWeightBuffer->Init(BufferType::Float, 4, int(count), BufferUsage::StaticDraw, weights.data());
    // If any buffer fails, all three are dropped, so either all bone buffers exist or none do.
    if (!made) ReleaseSkinningBuffers();
}

void CMeshNode::BoundDeviceSkin() {
    // A vertex lies within the boxes its bones carry the rest box to (its
    // weights are a blend of them): their union bounds the deformed mesh.
    Vector3 min(FLT_MAX, FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // Every palette entry, identity included, carries the 8 rest-box corners. For example, two
    // bones make three entries and 24 transformed corners.
    for (const MatriX4& m : m_palette)
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner((c & 1) ? m_restMax.x : m_restMin.x, (c & 2) ? m_restMax.y : m_restMin.y,
                                 (c & 4) ? m_restMax.z : m_restMin.z);
            const Vector3 p = TransformCoord(corner, m);
            min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
            max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        }
    SetBox(min, max);
    SyncWorldBox();
}

void CMeshNode::ReleaseSkinningBuffers() {
    SafeRelease(m_boneBuffer);
    SafeRelease(m_boneIndexBuffer);
    SafeRelease(m_boneWeightBuffer);
}

void CMeshNode::SetDeviceSkinning(bool allowed) { m_deviceSkinning = allowed; }

bool CMeshNode::UsesDeviceSkinning() {
    // A mesh whose vertex count no longer matches the index buffer falls back to the CPU. The
    // buffers exist all together, so a non-null bone buffer implies the index buffer.
    if (!m_deviceSkinning || m_boneBuffer == nullptr || m_mesh == nullptr || m_streams.empty() ||
        m_boneIndexBuffer->GetCount() != int(m_mesh->Handle()->positions.size()))
        return false;
    for (CMeshStream* stream : m_streams) {
        // Non-indexed streams, and materials with a texture in map 0, keep the whole node on the
        // CPU.
        if (!stream->Indexed()) return false;
        // The program draws colours: textured materials skin on the CPU.
        IMaterial* material = stream->GetMaterial();
        const MaterialDescription* description = material != nullptr ? material->GetDescription() : nullptr;
        if (description != nullptr && !description->maps[0].file.empty()) return false;
    }
    // The program is asked for once. If that fails, m_programAsked stops further requests, and
    // device skinning stays off.
    if (!m_programAsked) {
        m_programAsked = true;
        m_skinProgram = AcquireSkinningProgram(m_core, GetDevice());
    }
    return m_skinProgram != nullptr;
}

bool CMeshNode::SetBoneNode(const char* boneName, INode3D* node) {
    const int index = FindBone(boneName);
    if (index < 0 || node == nullptr) return false;
    // Taking the reference before releasing the old bone keeps this correct when node is already
    // that bone.
    node->AddRef();
    m_bones[static_cast<size_t>(index)]->Release();
    m_bones[static_cast<size_t>(index)] = node;
    return true;
}

int CMeshNode::FindBone(const char* name) {
    if (name == nullptr || m_bones.empty()) return -1;
    const char* slash = std::strrchr(name, '/');
    // Only the part after the last slash is compared: "root/arm/hand" looks for "hand", and the
    // first bone of that name wins.
    const char* last = slash != nullptr ? slash + 1 : name;
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (std::strcmp(m_bones[i]->Name(), last) == 0) return static_cast<int>(i);
    return -1;
}

bool CMeshNode::UpdateBoneMatrices() {
    if (m_bones.empty()) return false;
    MatriX4 inverse;
    Inverse(&inverse, m_slot->object);
    const MatriX4 toObject = inverse;
    // Each entry takes a bound vertex through m_initObjectTM and the bone's node matrix, then back
    // into the node's object space.
    for (size_t i = 0; i < m_bones.size(); ++i) m_palette[i] = toObject * m_bones[i]->GetNodeTM() * m_initObjectTM;
    // The last entry is reset to identity for vertices that follow no bone.
    m_palette.back() = MatriX4();
    if (m_boneBuffer != nullptr) {
        // The bone buffer gets the whole palette, identity entry included, in the same layout as
        // the array.
        if (void* data = m_boneBuffer->Lock()) std::memcpy(data, m_palette.data(), m_palette.size() * sizeof(MatriX4));
        m_boneBuffer->Unlock();
    }
    return true;
}

bool CMeshNode::HasSkinnedArrays() const {
    // Arrays whose size no longer matches the mesh, after a mesh change, are not used for drawing
    // or picking.
    return m_skin != nullptr && m_mesh != nullptr && !m_skinned.empty() &&
           m_skinned.size() == m_mesh->Handle()->positions.size();
}

void CMeshNode::Skin(int flags) {
    // Flag 1 is required; without it, or without a bound skin, the arrays stay as they were.
    if (m_skin == nullptr || m_mesh == nullptr || m_bones.empty() || (flags & 1) == 0) return;
    const LMesh* mesh = m_mesh->Handle();
    const size_t count = mesh->positions.size();
    // Vertices the skin does not name stay where they were bound.
    if (m_influences.size() < count) {
        VertexInfluences rest;
        rest.bone[0] = static_cast<uint8_t>(m_bones.size());
        rest.weight[0] = 1.0f;
        m_influences.resize(count, rest);
    }
    m_skinned.resize(count);
    // Normals are deformed only when the mesh has one per position; otherwise the skinned normal
    // array is emptied.
    const bool normals = mesh->normals.size() == count;
    m_skinnedNormals.resize(normals ? count : 0);
    // The stale mark is cleared here, so Render and Intersect skin again only after the next
    // device-skinned Cull.
    m_skinnedStale = false;
    SkinVertices(m_palette.data(), m_influences.data(), mesh->positions.data(),
                 normals ? mesh->normals.data() : nullptr, count, m_skinned.data(),
                 normals ? m_skinnedNormals.data() : nullptr);
    // The node's box follows the deformed mesh.
    if (count == 0) return;
    Vector3 min = m_skinned[0], max = m_skinned[0];
    for (const Vector3& p : m_skinned) {
        min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
    SetBox(min, max);
    SyncWorldBox();
}

bool CMeshNode::RequestResources() {
    RequestMesh();
    if (!m_skinPath.empty()) {
        // Data returned at once is applied now and its query reference released. Otherwise the
        // kept callback delivers it later.
        if (IUnknow* data = Request(ClassId::Skin, m_skinPath, new CSkinResourceCallback(m_core, this), m_skinCallback)) {
            SetSkin(dynamic_cast<ISkin2*>(data));
            data->Release();
        }
    }
    return true;
}

void CMeshNode::RequestMesh() {
    if (m_meshPath.empty()) return;
    if (IUnknow* data = Request(ClassId::Mesh, m_meshPath, new CMeshResourceCallback(m_core, this), m_meshCallback)) {
        SetMesh(dynamic_cast<IMesh*>(data));
        data->Release();
    }
}

IUnknow* CMeshNode::Request(int classId, const std::string& path, CResourceCallback* callback,
                            CResourceCallback*& kept) {
    // Any earlier callback of the same kind is dropped before a new request replaces it.
    DropCallback(kept);
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    if (factories == nullptr) {
        // The callback's creation reference is released, so nothing is kept.
        callback->Release();
        return nullptr;
    }
    // One reference for the manager, one for this node.
    kept = callback;
    kept->AddRef();
    ResourceRequest request;
    request.id = GetGroup();
    // The name points into path, a member string of this node.
    request.name = path.c_str();
    request.callback = callback;
    IUnknow* data = nullptr;
    if (factories->Query(&data, classId, &request) != 0) {
        // Nobody took the request, nor the creation reference.
        callback->Release();
        return nullptr;
    }
    // The caller owns the reference returned by the query.
    return data;
}

void CMeshNode::DropCallback(CResourceCallback*& callback) { DropResourceCallback(m_core, callback); }

// Cloning ---------------------------------------------------------------------------------

bool CMeshNode::Clone(INode3D** out) {
    // Returns true even when the base clone failed; only a CMeshNode copy is filled in.
    if (!CNodeBase<IMeshNode>::Clone(out) || out == nullptr) return true;
    if (auto* copy = dynamic_cast<CMeshNode*>(*out)) {
        copy->m_flags = m_flags;
        copy->m_usage = m_usage;
        copy->m_initObjectTM = m_initObjectTM;
        copy->m_meshPath = m_meshPath;
        copy->m_skinPath = m_skinPath;
        copy->m_skeletonName = m_skeletonName;
        copy->m_materialPaths = m_materialPaths;
        copy->m_materialMap = m_materialMap;
        // The copy shares the same mesh object, so MakeStreams finds this node's streams among the
        // mesh's references and copies them.
        copy->SetMesh(m_mesh);
        // The copy binds the skin, bound here or still waiting in a skin
        // node, once it hangs below its skeleton.
        ISkin2* skin = m_skin;
        for (INode3D* child : m_children)
            if (auto* waiting = dynamic_cast<CSkinNode*>(child); waiting != nullptr && skin == nullptr)
                skin = waiting->Skin();
        if (skin != nullptr) copy->SetSkin(skin);
        // A mesh still on its way comes to the copy by a request of its own.
        if (m_mesh == nullptr && m_meshCallback != nullptr) copy->RequestMesh();
    }
    return true;
}

// Persistence -----------------------------------------------------------------------------

bool CMeshNode::Save(IFile* file) {
    if (!CNodeBase<IMeshNode>::Save(file)) return false;
    // XML is written only for files of ClassId::File.
    if (file != nullptr && file->ClassID() == ClassId::File) SaveXML(file);
    return true;
}

bool CMeshNode::SaveClassData(IFile* file) {
    file->WriteUInt32(m_flags);
    // m_flags and then the raw matrix bytes, in the order LoadClassData reads them; the result
    // reports whether the whole matrix was written.
    return file->Write(&m_initObjectTM, sizeof(MatriX4)) == static_cast<int>(sizeof(MatriX4));
}

void CMeshNode::SaveXML(IFile* file) {
    IMyXMLNode* element = GetXML();
    if (element == nullptr) return;
    ReplaceAttribute(element, "InitObjectTM", XmlValue::MatrixText(m_initObjectTM));
    ReplaceAttribute(element, "Skeleton", m_skeletonName);
    // The mesh is written to its file (a new one under "media" when it came
    // without one). A node loaded from a file names that file from then on,
    // also while its mesh is still on its way: a scene saved before the
    // next frame must not lose its meshes.
    if (m_mesh != nullptr) SaveDataBeside(file, m_mesh, Name(), "mesh", &m_meshPath);
    if (!m_meshPath.empty()) ReplaceAttribute(element, "Mesh", file->RelativePathName(m_meshPath.c_str()));
    // The skin likewise.
    if (m_skin != nullptr && m_skinPath.empty()) SaveDataBeside(file, m_skin, m_skin->Name(), "skin", &m_skinPath);
    if (!m_skinPath.empty()) ReplaceAttribute(element, "Skin", file->RelativePathName(m_skinPath.c_str()));
    // One numbered Material attribute per listed path, in the order LoadXML reads them back.
    for (std::size_t i = 0; i < m_materialPaths.size(); ++i)
        ReplaceAttribute(element, NumberedAttribute("Material", static_cast<int>(i)).c_str(),
                     file->RelativePathName(m_materialPaths[i].c_str()));
    SaveMaterials(file);
}

void CMeshNode::SaveMaterials(IFile* file) {
    I3Device* device = GetDevice();
    if (device == nullptr || m_materialMap.empty()) return;
    // Each material document is written again from what the device holds,
    // with its texture paths relative to the document.
    CDependenceHelper helper(m_core, file->PathName());
    for (const auto& [name, path] : m_materialMap) {
        // Each loaded material's reference is released after its document is written.
        IMaterial* material = device->LoadMaterial(path.c_str());
        if (material == nullptr) continue;
        if (MaterialDescription* description = material->GetDescription())
            helper.WriteMaterial(path.c_str(), description);
        material->Release();
    }
}

bool CMeshNode::Load(IFile* file) {
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<IMeshNode>::Load(file)) return false;
    // The world box follows the box and matrices the base load just read.
    SyncWorldBox();
    if (withChildren) {
        LoadXML(file);
        // The XML paths and resource requests run only when children are loaded.
        RequestResources();
    }
    return true;
}

bool CMeshNode::LoadClassData(IFile* file) {
    m_flags = file->ReadUInt32();
    MatriX4 bind;
    // The matrix is read into a local first, so a short read leaves m_initObjectTM unchanged.
    if (file->Read(&bind, sizeof(MatriX4)) != static_cast<int>(sizeof(MatriX4))) return false;
    m_initObjectTM = bind;
    return true;
}

void CMeshNode::LoadXML(IFile* file) {
    IMyXMLNode* element = GetXML();
    if (element == nullptr) return;
    if (const char* text = ElementAttribute(element, "InitObjectTM")) m_initObjectTM = XmlValue::MatrixFromText(text);
    if (const char* text = ElementAttribute(element, "Skeleton")) m_skeletonName = text;
    // A missing or empty Mesh or Skin attribute keeps the path the node already had.
    if (const char* text = ElementAttribute(element, "Mesh"); text != nullptr && *text != '\0')
        m_meshPath = file->DependencePathName(text);
    if (const char* text = ElementAttribute(element, "Skin"); text != nullptr && *text != '\0')
        m_skinPath = file->DependencePathName(text);
    m_materialPaths.clear();
    m_materialMap.clear();
    // Reads numbered Material attributes from 0 up to the first missing index. With 0, 1 and 3
    // present, only 0 and 1 are listed.
    for (int k = 0;; ++k) {
        const char* text = ElementAttribute(element, NumberedAttribute("Material", k).c_str());
        if (text == nullptr) break;
        AddMaterial(file->DependencePathName(text));
    }
}

void CMeshNode::AddMaterial(const std::string& path) {
    // The path is listed even when no material object can be made for it.
    m_materialPaths.push_back(path);
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    if (factories == nullptr) return;
    // The material object tells the material's name; without one the path
    // stays listed without a map entry.
    ResourceRequest request;
    // The request name points into the stored string, which lives on after this call.
    request.name = m_materialPaths.back().c_str();
    IUnknow* made = nullptr;
    if (factories->Query(&made, ClassId::MaterialObject, &request) != 0 || made == nullptr) return;
    // The map is keyed by material name, so a later path naming the same material replaces the
    // earlier one.
    if (auto* material = dynamic_cast<IMaterial*>(made)) m_materialMap[material->Name()] = path;
    made->Release();
}

}  // namespace Vexa
