/*
 * Builds and draws a textured trail swept by a source line. BuildTrail finds the bone, skeleton
 * and scene node above the source and plays the named animation. It then steps the whole scene
 * through that animation one row of source points per step and cooks the finished mesh into
 * streams once. Each Render looks up the running animation by name and maps its time to a row. It
 * rewrites the texture coordinates of the shown rows and draws only their slice of the index
 * buffer. Nothing is drawn before BuildTrail succeeds or after the followed animation stops
 * running.
 */
#include "scene/strip_tail_node.h"

#include <algorithm>
#include <cfloat>

#include "geometry/mesh.h"
#include "geometry/mesh_stream.h"
#include "geometry/mesh_stream_cookor.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "scene/plain_material.h"
#include "vexa/bone_animation.h"
#include "vexa/bone_node.h"
#include "vexa/device.h"
#include "vexa/material.h"
#include "vexa/mesh_node.h"
#include "vexa/render.h"
#include "vexa/scene_nodes.h"
#include "vexa/spline.h"
#include "vexa/spline_node.h"

namespace Vexa {

namespace {

// Loaded once per node in the constructor; the strip binds it itself when drawing.
constexpr const char* kTextureName = "$texture/knife.tga";
constexpr const char* kMaterialName = "Strip@Global";

// The points a source sweeps, in its object space: the positions of the
// line mesh it shows (a spline node's line, or a mesh node's mesh). Empty
// for a source without one.
const std::vector<Vector3>* SourcePoints(INode3D* source) {
    IMesh* mesh = nullptr;
    if (auto* line = dynamic_cast<ISplineNode*>(source)) {
        ISpline* spline = line->GetSpline();
        mesh = spline != nullptr ? spline->GetMesh() : nullptr;
    } else if (auto* shown = dynamic_cast<IMeshNode*>(source)) {
        mesh = shown->GetMesh();
    }
    return mesh != nullptr ? &mesh->Handle()->positions : nullptr;
}

// Null when the animation has no data or no description.
const char* ClipName(IRuntimeBoneAnimation* animation) {
    IBoneAnimationData* data = animation->GetData();
    IBoneAnimationDesc* desc = data != nullptr ? data->GetDesc() : nullptr;
    return desc != nullptr ? desc->Name() : nullptr;
}

// Returns the first running animation whose clip name equals name; null without a bone, a running
// list or a match.
IRuntimeBoneAnimation* FindRunning(IBoneNode* bone, const std::string& name) {
    RuntimeAnimationList* running = bone != nullptr ? bone->GetRuntimeAnimation() : nullptr;
    if (running == nullptr) return nullptr;
    for (IRuntimeBoneAnimation* animation : *running) {
        const char* clip = animation != nullptr ? ClipName(animation) : nullptr;
        if (clip != nullptr && name == clip) return animation;
    }
    return nullptr;
}

}  // namespace

CStripTailNode::CStripTailNode(ICore* core) : CNodeBase<INode3D>(core), m_queue(core) {
    I3Device* device = GetDevice();
    if (device == nullptr) return;
    ITexture* texture = device->LoadTexture(kTextureName, 0);
    // Only a 2D texture is kept. Any other texture is released, and m_texture stays null, so
    // Render binds nothing.
    if (dynamic_cast<ITexture2D*>(texture) != nullptr) m_texture = texture;
    else SafeRelease(texture);
    MaterialDescription description;
    description.name = kMaterialName;
    description.shininess = 8;
    description.selfIllumination = 1;
    // Every map is switched off except map 0, which takes channel 0 and the node's texture.
    for (MaterialMap& map : description.maps) map.channel = MaterialMap::kNoChannel;
    description.maps[0].channel = 0;
    m_material = device->CreateMaterial(&description);
    if (m_material != nullptr) m_material->SetTexture(0, m_texture);
}

CStripTailNode::~CStripTailNode() {
    ReleaseStreams();
    SafeRelease(m_trail);
    SafeRelease(m_source);
    SafeRelease(m_bone);
    SafeRelease(m_material);
    SafeRelease(m_texture);
}

int CStripTailNode::ClassID() { return ClassId::NullNode; }

// Each stream holds one reference, released here before the list is cleared.
void CStripTailNode::ReleaseStreams() {
    for (CMeshStream* stream : m_streams) stream->Release();
    m_streams.clear();
}

void CStripTailNode::SetSource(INode3D* node) { AssignRef(m_source, node); }

// The strip is never picked: it reports no node and the farthest possible hit distance.
INode3D* CStripTailNode::Intersect(Vector3*, Vector4* outHit, const Vector3*, const Vector3*, int, INodeFilter*) {
    if (outHit != nullptr) outHit->w = FLT_MAX;
    return nullptr;
}

// The node is queued on every cull whether visible or not; Render does the visibility check.
bool CStripTailNode::Cull(int stamp) {
    CNodeBase<INode3D>::Cull(stamp);
    m_queue.Submit(this);
    return true;
}

IRuntimeBoneAnimation* CStripTailNode::Followed() { return FindRunning(m_bone, m_animationName); }

bool CStripTailNode::BuildTrail(INode3D* source, const char* animationName) {
    if (source == nullptr || animationName == nullptr) return false;
    IBoneNode* bone = nullptr;
    ISkeletonNode* skeleton = nullptr;
    INode3D* scene = nullptr;
    // Walks upward to the first scene node, keeping the nearest bone and the nearest skeleton
    // found below it. Nodes above that scene node are not searched.
    for (INode3D* node = source->GetParent(); node != nullptr; node = node->GetParent()) {
        const int classId = node->ClassID();
        if (classId == ClassId::SceneNode) {
            scene = node;
            break;
        }
        if (bone == nullptr && classId == ClassId::BoneNode) bone = dynamic_cast<IBoneNode*>(node);
        if (skeleton == nullptr && classId == ClassId::SkeletonNode) skeleton = dynamic_cast<ISkeletonNode*>(node);
    }
    if (bone == nullptr || skeleton == nullptr || scene == nullptr) return false;
    // The empty name is played first with its result ignored; only the named animation's result
    // decides.
    skeleton->PlayAnimation("");
    if (!skeleton->PlayAnimation(animationName)) return false;
    IRuntimeBoneAnimation* followed = FindRunning(bone, animationName);
    IBoneAnimationData* data = followed != nullptr ? followed->GetData() : nullptr;
    IBoneAnimationDesc* desc = data != nullptr ? data->GetDesc() : nullptr;
    const std::vector<Vector3>* points = SourcePoints(m_source);
    if (desc == nullptr || points == nullptr) return false;

    const float duration = desc->GetDuration();
    // Ten rows per animation frame; for example, rate 30 and duration 2 give 600 rows.
    const double rowsWanted = double(desc->GetRate()) * duration * 10.0;
    const long long columns = static_cast<long long>(points->size());
    // Written as !(>= 2.0) so that a NaN row count is rejected as well.
    if (!(rowsWanted >= 2.0) || rowsWanted > double(LMesh::kMaxCount) || columns < 2) return false;
    const long long rows = static_cast<long long>(rowsWanted);
    // Two triangles per cell: 600 rows of 5 points make 2 * 4 * 599 = 4792 faces.
    const long long faceCount = 2 * (columns - 1) * (rows - 1);
    if (rows * columns > static_cast<long long>(LMesh::kMaxCount) || faceCount > static_cast<long long>(LMesh::kMaxCount))
        return false;
    const int R = static_cast<int>(rows), C = static_cast<int>(columns);

    auto* trail = new CMesh();
    trail->name = "strip.tail";
    trail->positions.resize(static_cast<size_t>(R * C));
    trail->normals.resize(static_cast<size_t>(R * C));
    trail->texCoords[0].resize(static_cast<size_t>(R * C));
    trail->faces.resize(static_cast<size_t>(faceCount));

    // Points are taken from the source's object transform into the parent's space, with identity
    // when the parent's transform has no inverse.
    const MatriX4 toParent = NodeDetail::InverseOrIdentity(GetParentNodeTM());
    INode3D* root = scene->GetRoot();
    const std::vector<Vector3> sweep = *points;  // an update may change the source's mesh
    for (int j = 0; j < R; ++j) {
        // Row j shows the source at time duration * j / (R - 1): each
        // update advances the animation by one row's step.
        DC_CONTEXT dc{};
        dc.fElapsed = j == 0 ? 0.0f : duration / float(R - 1);
        // Updates the whole scene from its root. Building therefore advances every animation in
        // the scene by the full duration, R - 1 steps of duration / (R - 1).
        root->Update(&dc, 255);
        const MatriX4 place = toParent * m_source->GetObjectTM();
        for (int i = 0; i < C; ++i) {
            // Vertices are stored row-major, with row j starting at j * C.
            const size_t v = static_cast<size_t>(j * C + i);
            trail->positions[v] = TransformCoord(sweep[static_cast<size_t>(i)], place);
            trail->texCoords[0][v] = Vector2(float(i) / float(C - 1), float(j) / float(R - 1));
        }
    }
    for (int j = 0; j + 1 < R; ++j) {
        for (int i = 0; i + 1 < C; ++i) {
            // Cell (j, i) owns faces 2 * (j * (C - 1) + i) and the one after, so the indices of
            // row band j start at 6 * (C - 1) * j.
            const size_t f = static_cast<size_t>(2 * (j * (C - 1) + i));
            const auto a = static_cast<uint16_t>(j * C + i), b = static_cast<uint16_t>(j * C + i + 1),
                       c = static_cast<uint16_t>((j + 1) * C + i), d = static_cast<uint16_t>((j + 1) * C + i + 1);
            trail->faces[f] = MeshFace{{a, b, c}};
            trail->faces[f + 1] = MeshFace{{c, b, d}};
        }
    }
    // The subset names a material the device finds by name (the strip's own
    // material is made from a description, and the device does not know it
    // by name), so that the cookor makes the stream; the strip binds its own
    // texture when it draws.
    trail->subsets.push_back(LMeshSubset{"null@material", 0, static_cast<uint32_t>(faceCount)});

    // The old trail and its streams are released only now, after every check has passed.
    SafeRelease(m_trail);
    m_trail = trail;
    ReleaseStreams();
    CMeshStream* cooked[CMeshStreamCookor::kMaxStreams] = {};
    const int made = CMeshStreamCookor(m_core).CookStatic(cooked, CMeshStreamCookor::kMaxStreams, m_trail,
                                                          BufferUsage::DynamicDraw);
    // A negative count from the cookor leaves the list empty.
    m_streams.assign(cooked, cooked + std::max(made, 0));
    AssignRef(m_bone, bone);
    m_animationName = animationName;
    m_duration = duration;
    m_rows = R;
    m_columns = C;
    return true;
}

bool CStripTailNode::Render(int) {
    if (!IsVisible()) return false;
    IRuntimeBoneAnimation* followed = Followed();
    // Returns true without drawing when there is nothing to follow, for example after the
    // animation has ended.
    if (followed == nullptr || m_trail == nullptr || m_duration <= 0.0f) return true;
    I3Device* device = GetDevice();
    if (device == nullptr) return false;

    const int R = m_rows, C = m_columns;
    const int faceCount = static_cast<int>(m_trail->faces.size());
    const float f = std::min(followed->GetTime() / m_duration, 1.0f);
    // Example: R = 100 and time at half the duration give r = int(99 * 0.5) = 49.
    const int r = std::clamp(static_cast<int>(float(R - 1) * f), 0, R - 1);
    const int n = std::min(r, kDrawnRows);
    // With C = 5, n = min(49, 10) = 10 and e = min(6 * 4 * 9, 3 * 792 - 49) = 216 indices, nine
    // row bands.
    const int e = std::min(6 * (C - 1) * (n - 1), 3 * faceCount - r);
    // One row makes no strip (and its coordinates would divide by n - 1).
    if (n < 2 || e <= 0) return true;

    device->MatrixMode(GLCode::ModelView);
    device->PushMatrix();
    const MatriX4 node = GetNodeTM();
    device->MultMatrix(&node);
    UsePlainMaterial(device);
    for (int state : {GLCode::Blend, GLCode::CullFaceState, GLCode::NormalArray}) device->SetState(state, 0);

    // The drawn rows fade along their length: v runs 0 to 1 over them.
    std::vector<Vector2>& uv = m_trail->texCoords[0];
    // Rows r down to r - n + 1 get v from 0 to 1. Rows outside this window keep the values they
    // were last given.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < C; ++k)
            uv[static_cast<size_t>((r - i) * C + k)] = Vector2(float(k) / float(C - 1), float(i) / float(n - 1));
    // With the example, first = 6 * 4 * 49 - 216 = 960, the start of band 40, so bands 40 to 48
    // cover rows 40 to 49.
    const int first = std::max(6 * (C - 1) * r - e, 0);

    device->SetState(GLCode::Blend, 1);
    device->BlendFunc(GLCode::SrcAlpha, GLCode::OneMinusSrcAlpha);
    device->SetColor(1, 1, 1, 1);
    device->SelectTextureUnit(0);
    if (m_texture != nullptr) m_texture->Bind();
    for (CMeshStream* stream : m_streams) {
        // Pushes the rewritten coordinates into the stream before drawing.
        stream->Refresh(CMeshStream::kTexCoords);
        IGeometryObject* geometry = stream->GetGeometry();
        if (geometry == nullptr) continue;
        IVertexBuffer* indices = geometry->GetBuffer(Semantic::Indices, 0);
        if (indices == nullptr) continue;
        device->SetState(GLCode::TexCoordArray, 1);
        device->SetTexCoordBuffer(geometry->GetBuffer(Semantic::TexCoords, 0));
        // The index base is a byte offset: the element size times the first index.
        indices->SetBase(reinterpret_cast<void*>(static_cast<uintptr_t>(indices->GetElementSize()) * first));
        indices->SetCount(e);
        device->SetPositionBuffer(geometry->GetBuffer(Semantic::Positions, 0));
        device->DrawIndexedBuffer(GLCode::Triangles, indices);
    }
    device->PopMatrix();
    return true;
}

}  // namespace Vexa
