/*
 * Shows a terrain's mesh through a terrain renderer and answers ray, height, volume and sweep
 * queries against it. The node references the terrain, its mesh, device streams and textures
 * opened from stored file names. The streams are either copies of ones another node cooked or
 * freshly cooked. FollowTerrain compares the terrain's current mesh and revision with the last
 * seen: a new mesh rebuilds the streams, an edited one refreshes positions and normals, and either
 * change clears the face picker. A world box kept in step with every matrix change drives culling
 * and the query early-outs.
 */
#include "effects/terrain_node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/frustum_hooks.h"
#include "effects/node_lights.h"
#include "geometry/mesh.h"
#include "geometry/mesh_stream.h"
#include "geometry/mesh_stream_cookor.h"
#include "geometry/resource_callbacks.h"
#include "geometry/terrain.h"
#include "io/data_file_name.h"
#include "io/xml_helper.h"
#include "platform/path.h"
#include "scene/bounds/aabb.h"
#include "scene/bounds/box_geometry.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/device.h"
#include "vexa/math/constants.h"
#include "vexa/render.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"
#include "vexa/terrain.h"
#include "vexa/terrain_renderer.h"

namespace Vexa {

// Emits the node base's member definitions for the ITerrainNode interface.
template class CNodeBase<ITerrainNode>;

namespace {

// Render draws only on this pass; any other pass answers true without drawing.
constexpr int kOpaquePass = 1;
// Streams of the terrain mesh are refilled when its heights change.
constexpr int kStreamUsage = 35040;
// The device's texture load mode of every terrain texture (with mipmaps).
constexpr int kTextureMode = 4;

uint64_t RevisionOf(ITerrain* terrain) {
    // A terrain that is not a CTerrain reports revision 0, so for it only a change of mesh is
    // noticed.
    auto* data = dynamic_cast<CTerrain*>(terrain);
    return data != nullptr ? data->Revision() : 0;
}

// Vertices per side of a terrain's grid mesh; 0 when the mesh is no square grid.
int GridSide(IMesh* mesh) {
    if (mesh == nullptr) return 0;
    const size_t count = mesh->Handle()->positions.size();
    // Example: 16641 positions give side 129, since 129 squared is 16641. 16640 positions also
    // round to 129, fail the square check and give 0.
    const int side = int(std::lround(std::sqrt(double(count))));
    return side >= 2 && size_t(side) * size_t(side) == count ? side : 0;
}

// Out-of-range file indices return a reference to this name, so it has to outlive every caller.
const std::string kNoName;

// The direction v through m (no translation).
Vector3 Direction(const Vector3& v, const MatriX4& m) {
    // A w of 0 leaves out the matrix's translation row.
    const Vector4 moved = Vector4(v.x, v.y, v.z, 0.0f) * m;
    return Vector3(moved.x, moved.y, moved.z);
}

// The box of the frame whose inverse matrix is given that holds the world
// box [min, max] grown by the tolerance of the engine's volume tests (EPS
// and the rounding of large coordinates).
void LocalBounds(const MatriX4& inverse, Vector3 min, Vector3 max, Vector3* localMin, Vector3* localMax) {
    const float reach = std::max({std::fabs(min.x), std::fabs(min.y), std::fabs(min.z), std::fabs(max.x),
                                  std::fabs(max.y), std::fabs(max.z)});
    // Example: a box reaching 1000 from the origin grows by 2·EPS + 0.01 on every side.
    const float grow = 2.0f * EPS + 1e-5f * reach;
    min = min - Vector3(grow, grow, grow);
    max = max + Vector3(grow, grow, grow);
    // All eight corners are transformed and their extent kept, so a rotated frame still gets a box
    // holding the whole world box.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 world((corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y,
                            (corner & 4) != 0 ? max.z : min.z);
        const Vector3 local = TransformCoord(world, inverse);
        // The first corner seeds both bounds.
        if (corner == 0) *localMin = *localMax = local;
        localMin->x = std::min(localMin->x, local.x), localMax->x = std::max(localMax->x, local.x);
        localMin->y = std::min(localMin->y, local.y), localMax->y = std::max(localMax->y, local.y);
        localMin->z = std::min(localMin->z, local.z), localMax->z = std::max(localMax->z, local.z);
    }
}

}  // namespace

MatriX4 CTerrainNode::TextureBias() {
    // Scale 0.5 and offset 0.5 map x and y from -1..1 to 0..1, leaving z unchanged. Example: (-1,
    // 1) maps to (0, 1).
    return MatriX4(Vector4(0.5f, 0, 0, 0), Vector4(0, 0.5f, 0, 0), Vector4(0, 0, 1, 0), Vector4(0.5f, 0.5f, 0, 1));
}

// The world box is always created, and later code uses it without a null check.
CTerrainNode::CTerrainNode(ICore* core) : CNodeBase<ITerrainNode>(core), m_worldBox(new CAABB()) {
    IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr;
    if (manager == nullptr) return;
    IUnknow* made = nullptr;
    // The render queue and the renderer come from the factory manager. Either stays null when the
    // query fails, and every later use checks for that.
    if (manager->Query(&made, ClassId::RenderQueue, nullptr) == 0) m_renderQueue = made;
    made = nullptr;
    if (manager->Query(&made, ClassId::TerrainRenderer, core) == 0) m_renderer = AdoptAs<ITerrainRenderer>(made);
}

CTerrainNode::~CTerrainNode() {
    // The resource callback and the renderer's record of this node go before the resources
    // themselves are released.
    DropResourceCallback(m_core, m_callback);
    if (m_renderer != nullptr) m_renderer->Drop(this, 0);
    ReleaseStreams();
    for (ITexture2D*& pattern : m_patterns) SafeRelease(pattern);
    for (ITexture2D*& blend : m_blendMaps) SafeRelease(blend);
    SafeRelease(m_colorMap);
    SafeRelease(m_mesh);
    SafeRelease(m_terrain);
    SafeRelease(m_renderer);
    SafeRelease(m_renderQueue);
    SafeRelease(m_worldBox);
}

int CTerrainNode::ClassID() { return ClassId::TerrainNode; }

INode3D* CTerrainNode::NewNode() { return new CTerrainNode(m_core); }

// Terrain and streams ------------------------------------------------------------------------

IMesh* CTerrainNode::GetMesh() { return m_terrain != nullptr ? m_terrain->GetMesh() : nullptr; }

void CTerrainNode::ReleaseStreams() {
    for (CMeshStream* stream : m_streams) stream->Release();
    m_streams.clear();
    m_geometry.clear();
}

void CTerrainNode::SetTerrain(ITerrain* terrain) {
    // The new terrain is referenced before anything made from the old one is dropped.
    AssignRef(m_terrain, terrain);
    // Whatever was made from the previous terrain's mesh goes with it.
    ReleaseStreams();
    SafeRelease(m_mesh);
    // The picker is cleared so the next query builds it from the new mesh.
    m_picker.Clear();
    if (m_renderer != nullptr) m_renderer->Drop(this, 0);
    if (m_terrain == nullptr) return;
    m_revision = RevisionOf(m_terrain);
    AssignRef(m_mesh, m_terrain->GetMesh());
    // Recomputes the local box and the world box from the new mesh.
    GetAABB(nullptr, 1);
    m_slot->dirtyMask = 255;
    I3Device* device = GetDevice();
    // Without a ready device the terrain is kept but has no streams or textures. FollowTerrain
    // will not make them later either, because the mesh is already current.
    if (device == nullptr || !device->IsReady()) return;
    MakeStreams();
    LoadResources(kTextures);
}

void CTerrainNode::MakeStreams() {
    I3Device* device = GetDevice();
    auto* shared = dynamic_cast<IReference*>(m_mesh);
    if (device == nullptr || !device->IsReady() || shared == nullptr) return;
    IMaterial* material = m_renderer != nullptr ? m_renderer->GetMaterial() : nullptr;
    // Every subset of the mesh record is renamed after the renderer's material before the streams
    // are cooked from it.
    if (material != nullptr)
        for (LMeshSubset& subset : m_mesh->Handle()->subsets) subset.name = material->Name();
    // Another node cooked this mesh already: draw copies of its streams.
    for (int i = 0; i < shared->GetReferenceCount(); ++i)
        if (auto* original = dynamic_cast<CMeshStream*>(shared->GetReference(i)))
            if (CMeshStream* copy = original->Copy()) m_streams.push_back(copy);
    if (m_streams.empty()) {
        CMeshStream* cooked[CMeshStreamCookor::kMaxStreams] = {};
        CMeshStreamCookor cookor(m_core, device);
        const int count = cookor.CookStatic(cooked, CMeshStreamCookor::kMaxStreams, m_mesh, kStreamUsage);
        for (int i = 0; i < count; ++i) {
            // Cooked streams are recorded on the mesh so later nodes copy them instead of cooking.
            shared->AddReference(cooked[i]);
            m_streams.push_back(cooked[i]);
        }
    }
    // The effect matrix is the renderer's transform times TextureBias, or TextureBias alone
    // without a renderer. It goes to matrix slot 1 of each geometry.
    const MatriX4 effect = (m_renderer != nullptr ? *m_renderer->GetTransform() : MatriX4()) * TextureBias();
    for (CMeshStream* stream : m_streams) {
        IGeometryObject* geometry = stream->GetGeometry();
        if (geometry == nullptr) continue;
        geometry->SetMaterial(material);
        geometry->SetMatrix(&effect, 1);
        m_geometry.push_back(geometry);
    }
}

void CTerrainNode::FollowTerrain() {
    if (m_terrain == nullptr) return;
    IMesh* mesh = m_terrain->GetMesh();
    const uint64_t revision = RevisionOf(m_terrain);
    // Same mesh and same revision means nothing changed.
    if (mesh == m_mesh && revision == m_revision) return;
    m_revision = revision;
    // Either kind of change makes the picker stale.
    m_picker.Clear();
    if (mesh != m_mesh) {
        // Rebuilt or loaded anew: streams for the new mesh.
        ReleaseStreams();
        AssignRef(m_mesh, mesh);
        // The renderer's record of this node goes along with the old streams.
        if (m_renderer != nullptr) m_renderer->Drop(this, 0);
        if (m_mesh != nullptr) MakeStreams();
    } else {
        // Heights written in place: the buffers take the new positions and normals.
        for (CMeshStream* stream : m_streams) stream->Refresh(CMeshStream::kPositions | CMeshStream::kNormals);
    }
    // The box follows the new or edited positions.
    GetAABB(nullptr, 1);
}

// Textures ------------------------------------------------------------------------------------

void CTerrainNode::Assign(ITexture2D*& slot, ITexture2D* texture) { AssignRef(slot, texture); }

void CTerrainNode::SetColorMap(ITexture2D* texture) {
    // A different texture forgets the slot's file name, so SaveXML writes that texture beside the
    // file. Setting the same texture keeps the name.
    if (texture != m_colorMap) m_colorMapFile.clear();
    Assign(m_colorMap, texture);
}

ITexture2D* CTerrainNode::GetBlendMap(int index) {
    // Out-of-range indices give null.
    return index >= 0 && index < kBlendMapCount ? m_blendMaps[index] : nullptr;
}

void CTerrainNode::SetBlendMap(ITexture2D* texture, int index) {
    if (index < 0 || index >= kBlendMapCount) return;
    // Same rule as the colour map: a new texture clears the stored name, so SaveXML writes the map
    // beside the file.
    if (texture != m_blendMaps[index]) m_blendFiles[index].clear();
    Assign(m_blendMaps[index], texture);
}

ITexture2D* CTerrainNode::GetPattern(int index) {
    return index >= 0 && index < kPatternCount ? m_patterns[index] : nullptr;
}

void CTerrainNode::SetPattern(ITexture2D* texture, int index) {
    if (index < 0 || index >= kPatternCount) return;
    // A pattern's name is refreshed from the texture itself when the node is saved.
    if (texture != m_patterns[index]) m_patternFiles[index].clear();
    Assign(m_patterns[index], texture);
}

const std::string& CTerrainNode::PatternFile(int index) const {
    return index >= 0 && index < kPatternCount ? m_patternFiles[index] : kNoName;
}

void CTerrainNode::SetPatternFile(int index, const char* path) {
    // Only the name changes; the texture opens at the next texture load, and out-of-range indices
    // are ignored.
    if (index >= 0 && index < kPatternCount) m_patternFiles[index] = path != nullptr ? path : "";
}

const std::string& CTerrainNode::BlendMapFile(int index) const {
    return index >= 0 && index < kBlendMapCount ? m_blendFiles[index] : kNoName;
}

void CTerrainNode::SetBlendMapFile(int index, const char* path) {
    if (index >= 0 && index < kBlendMapCount) m_blendFiles[index] = path != nullptr ? path : "";
}

ITexture2D* CTerrainNode::OpenTexture(const std::string& name, bool clamp) {
    I3Device* device = GetDevice();
    if (device == nullptr || name.empty()) return nullptr;
    // The caller gets the texture's reference. There is no texture without a device or for an
    // empty name.
    ITexture2D* texture = AdoptAs<ITexture2D>(device->LoadTexture(name.c_str(), kTextureMode));
    // Clamped textures stop at their edges instead of repeating. Blend and colour maps clamp;
    // patterns repeat.
    if (texture != nullptr && clamp) {
        texture->SetParameter(GLCode::WrapS, GLCode::ClampToEdge);
        texture->SetParameter(GLCode::WrapT, GLCode::ClampToEdge);
    }
    return texture;
}

bool CTerrainNode::LoadResources(int flags) {
    if ((flags & kTextures) != 0) {
        // A named slot shows that file, or nothing when the device cannot
        // open it; the slots keep their file names.
        auto load = [this](ITexture2D*& slot, const std::string& name, bool clamp) {
            // An empty name leaves the slot alone, including a texture set by hand.
            if (name.empty()) return;
            ITexture2D* texture = OpenTexture(name, clamp);
            // The slot takes its own reference before the opened one is released. A failed open
            // puts null into the slot.
            Assign(slot, texture);
            SafeRelease(texture);
        };
        for (int i = 0; i < kPatternCount; ++i) load(m_patterns[i], m_patternFiles[i], false);
        for (int i = 0; i < kBlendMapCount; ++i) load(m_blendMaps[i], m_blendFiles[i], true);
        load(m_colorMap, m_colorMapFile, true);
    }
    if ((flags & kHeights) != 0 && !m_terrainFile.empty()) {
        IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
        if (factories == nullptr) return true;
        // The callback of an earlier request is dropped before a new one is made.
        DropResourceCallback(m_core, m_callback);
        // The node shows what its file holds: nothing until it arrives,
        // nothing when it cannot be read.
        SetTerrain(nullptr);
        // One reference for the manager, one for this node.
        m_callback = new CTerrainResourceCallback(m_core, this);
        m_callback->AddRef();
        IResourceManager* manager = m_core->GetResourceManager();
        // Loading is forced to be synchronous for this request, and the previous mode is restored
        // after it. The value -1 marks that there was no manager to restore.
        const int wasSynchronous = manager != nullptr ? manager->SetSynchronous(1) : -1;
        ResourceRequest request;
        request.id = GetGroup();
        request.name = m_terrainFile.c_str();
        request.callback = m_callback;
        IUnknow* data = nullptr;
        if (factories->Query(&data, ClassId::Terrain, &request) != 0) {
            // Nobody took the request, nor the creation reference.
            m_callback->Release();
            data = nullptr;
        }
        // A terrain produced at once is shown right away, and the factory's reference is dropped
        // after SetTerrain takes its own. A result that is not a terrain leaves the node empty.
        if (data != nullptr) {
            SetTerrain(dynamic_cast<ITerrain*>(data));
            data->Release();
        }
        if (manager != nullptr && wasSynchronous >= 0) manager->SetSynchronous(wasSynchronous);
    }
    return true;
}

// Entries -------------------------------------------------------------------------------------

CTerrainNode::Entry* CTerrainNode::FindEntry(const char* name) {
    if (name == nullptr) return nullptr;
    for (Entry& entry : m_entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

CTerrainNode::Entry* CTerrainNode::FindEntry(int key) {
    for (Entry& entry : m_entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

CTerrainNode::Entry* CTerrainNode::AddEntry(const char* name) {
    if (name == nullptr) return nullptr;
    // Names are unique: an existing entry is returned as it is.
    if (Entry* found = FindEntry(name)) return found;
    int key = 0;
    while (key < int(m_entries.size()) && FindEntry(key) != nullptr) ++key;
    m_entries.push_back({key, name, 0});
    return &m_entries.back();
}

void CTerrainNode::RemoveEntry(const char* name) {
    if (name == nullptr) return;
    // Removes entries whose name matches; an unknown name changes nothing.
    m_entries.remove_if([name](const Entry& entry) { return entry.name == name; });
}

// Boxes and matrices --------------------------------------------------------------------------

void CTerrainNode::SyncWorldBox() { m_worldBox->Set(&m_boxMin, &m_boxMax, &m_slot->object); }

IAABB* CTerrainNode::GetWorldAABB() { return m_worldBox; }

bool CTerrainNode::GetAABB(CAABB* out, int flags) {
    IMesh* mesh = GetMesh();
    if ((flags & 1) != 0 && mesh != nullptr) {
        // The range starts inverted so the first position sets both ends. With no positions, min
        // stays above max.
        Vector3 min(16777215.0f, 16777215.0f, 16777215.0f), max(-16777215.0f, -16777215.0f, -16777215.0f);
        for (const Vector3& p : mesh->Handle()->positions) {
            min = Vector3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
            max = Vector3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        }
        SetBox(min, max);
        // The world box follows the new local box.
        SyncWorldBox();
    }
    if (out == nullptr) return false;
    // Without a mesh, or with flag 2, the base answers.
    if ((flags & 2) != 0 || mesh == nullptr) return CNodeBase<ITerrainNode>::GetAABB(out, flags);
    const MatriX4 tm = BoxTM(flags);
    return out->Set(&m_boxMin, &m_boxMax, &tm);
}

void CTerrainNode::SetOffsetTM(const MatriX4* m) {
    // Every matrix change re-derives the world box, because culling and queries read only
    // m_worldBox.
    CNodeBase<ITerrainNode>::SetOffsetTM(m);
    SyncWorldBox();
}

void CTerrainNode::SetLocalTM(const MatriX4* m) {
    CNodeBase<ITerrainNode>::SetLocalTM(m);
    SyncWorldBox();
}

bool CTerrainNode::UpdateTM(DC_CONTEXT* dc) {
    CNodeBase<ITerrainNode>::UpdateTM(dc);
    SyncWorldBox();
    return true;
}

bool CTerrainNode::TestVisible(IAABB* volume) {
    // A null volume counts as visible.
    if (volume == nullptr) return true;
    return volume->IntersectAABB(m_worldBox);
}

void CTerrainNode::SetEffectMatrix(const MatriX4* m) {
    if (m == nullptr) return;
    // Overwrites slot 1 on every geometry; the next GetStream writes slot 1 again from the
    // renderer's transform.
    const MatriX4 effect = *m * TextureBias();
    for (IGeometryObject* geometry : m_geometry) geometry->SetMatrix(&effect, 1);
}

GeometryList* CTerrainNode::GetStream() {
    // Called at draw time. Without a device, every matrix below stays at its default.
    FollowTerrain();
    I3Device* device = GetDevice();
    MatriX4 modelView, projection, inverseModelView;
    if (device != nullptr) {
        device->GetMatrix(DeviceMatrix::ModelView, &modelView);
        device->GetMatrix(DeviceMatrix::Projection, &projection);
    }
    Inverse(&inverseModelView, modelView);
    const MatriX4 effect = (m_renderer != nullptr ? *m_renderer->GetTransform() : MatriX4()) * TextureBias();
    // Slot 2 gets projection times model-view, and slot 3 the inverse model-view.
    const MatriX4 view = projection * modelView;
    for (IGeometryObject* geometry : m_geometry) {
        geometry->SetFlags(int(m_flags));
        // The world matrix is the node matrix.
        geometry->SetWorldMatrix(&m_slot->node);
        geometry->SetMatrix(&effect, 1);
        geometry->SetMatrix(&view, 2);
        geometry->SetMatrix(&inverseModelView, 3);
    }
    return &m_geometry;
}

void CTerrainNode::SetRenderQueue(IUnknow* queue) { AssignRef(m_renderQueue, queue); }

// Drawing -------------------------------------------------------------------------------------

bool CTerrainNode::Cull(int stamp) {
    CNodeBase<ITerrainNode>::Cull(stamp);
    if (!IsVisible() || m_terrain == nullptr) return true;
    // A ghost, when set, stands in for this node in the test against the update frustum.
    INode3D* ghost = m_ghost != nullptr ? m_ghost : this;
    if (!ghost->TestVisible(CTerrainOnUpdateFrustum::Current())) return true;
    // Only nodes that pass the test follow the terrain, so hidden ones do no stream work.
    FollowTerrain();
    if (m_renderer != nullptr) m_renderer->Add(this, 0);
    if (auto* queue = dynamic_cast<IRenderQueue*>(m_renderQueue)) queue->Submit(this);
    return true;
}

bool CTerrainNode::Render(int pass) {
    I3Device* device = GetDevice();
    // Answers true even when nothing is drawn.
    if (pass != kOpaquePass || device == nullptr || m_renderer == nullptr || m_streams.empty()) return true;
    // The lights whose lists leave this node out are off for its draw; the
    // renderer lights the terrain when lighting is on.
    const NodeLights lights(m_core, device, Name());
    // Lighting is on only while the renderer draws and is turned off afterward, whatever it was
    // before.
    device->SetState(GLCode::Lighting, lights.lit() ? 1 : 0);
    m_renderer->Render(this, pass);
    device->SetState(GLCode::Lighting, 0);
    return true;
}

void CTerrainNode::Notify(int code, int /*argument*/) {
    // Only code 0 is handled: the renderer drops this node and the queue reloads it.
    if (code != 0) return;
    if (m_renderer != nullptr) m_renderer->Drop(this, 0);
    if (auto* queue = dynamic_cast<IRenderQueue*>(m_renderQueue)) queue->Reload(this);
}

// Queries ---------------------------------------------------------------------------------------

INode3D* CTerrainNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                                 INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    // w carries the hit distance and stays FLT_MAX when nothing is hit.
    outHit->w = FLT_MAX;
    INode3D* best = nullptr;
    FollowTerrain();
    IMesh* mesh = GetMesh();
    // The box only rules out segments that never come near the terrain: one
    // that starts or ends inside it may reach a face without crossing the box.
    if ((flags & 1) != 0 && mesh != nullptr && (filter == nullptr || filter->Accept(this)) &&
        m_worldBox->IntersectSegment(from, to, CAABB::kSegmentEndsCount)) {
        MatriX4 inverse;
        // A singular object matrix gives no hit on this node; children are still tested with flag
        // 2.
        if (Inverse(&inverse, m_slot->object)) {
            const Vector3 localFrom = TransformCoord(*from, inverse), localTo = TransformCoord(*to, inverse);
            // The picker is built lazily from the grid. If it stays empty after building, faces
            // are tested one by one.
            if (m_picker.Empty()) m_picker.Build(*mesh->Handle(), GridSide(mesh));
            Vector3 hit, uvt;
            // A mesh that is not the terrain's grid (changed by hand) is tested face by face.
            const int face = m_picker.Empty()
                                 ? PickFaces(*mesh->Handle(), mesh->Handle()->positions.data(), &hit, &uvt,
                                             localFrom, localTo)
                                 : m_picker.Pick(*mesh->Handle(), &hit, &uvt, localFrom, localTo);
            if (face >= 0) {
                // The hit point stays in node space for outPos, while the distance is measured in
                // world space from the segment start.
                const float distance = Length(TransformCoord(hit, m_slot->object) - *from);
                *outHit = Vector4(uvt.x, uvt.y, uvt.z, distance);
                if (outPos != nullptr) *outPos = hit;
                best = this;
            }
        }
    }
    if ((flags & 2) == 0) return best;
    // Children are compared against the best hit found so far.
    return IntersectChildren(outPos, outHit, from, to, filter, best);
}

int CTerrainNode::PickSubset(IMaterial** out, const Vector3* /*from*/, const Vector3* /*to*/) {
    // Always reports one subset; the material is null without a renderer.
    if (out != nullptr) *out = m_renderer != nullptr ? m_renderer->GetMaterial() : nullptr;
    return 1;
}

bool CTerrainNode::GetHeight(float x, float y, float* height) {
    FollowTerrain();
    IMesh* mesh = GetMesh();
    // x and y are in the node's frame, and the lookup uses the grid side.
    return mesh != nullptr && TerrainPicker::HeightAt(*mesh->Handle(), GridSide(mesh), x, y, height);
}

bool CTerrainNode::GetWorldHeight(float x, float y, float* height) {
    if (height == nullptr || GetMesh() == nullptr) return false;
    FollowTerrain();
    // A segment along the node's z axis through the point, from above the
    // world box to below it.
    const Vector3 low = m_worldBox->GetMinAfterTM(), high = m_worldBox->GetMaxAfterTM();
    // The node's z axis in world space.
    const Vector3 up = Direction(Vector3(0, 0, 1), m_slot->object);
    const float reach = Length(high - low) + 1.0f;
    Vector3 axis;
    Vec3Normalize(&axis, &up);
    // A z axis lying nearly flat in the world xy plane gives no usable segment, so the call fails.
    if (std::fabs(axis.z) < 0.001f) return false;
    const Vector3 through(x, y, (low.z + high.z) * 0.5f);
    // The segment runs 2·reach to each side of the box's mid height along that axis, so both ends
    // lie outside the box.
    const Vector3 from = through + axis * (2.0f * reach), to = through - axis * (2.0f * reach);
    Vector3 local;
    Vector4 hit;
    // Only this node is tested: flag 1 without children, and no filter.
    if (Intersect(&local, &hit, &from, &to, 1, nullptr) == nullptr) return false;
    *height = TransformCoord(local, m_slot->object).z;
    return true;
}

int CTerrainNode::CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) {
    if (out == nullptr) return 0;
    // A hidden node or a null volume adds nothing and skips the children too.
    if (!m_slot->visible || volume == nullptr) return int(out->size());
    FollowTerrain();
    IMesh* mesh = GetMesh();
    if ((flags & 1) != 0 && mesh != nullptr && (filter == nullptr || filter->Accept(this)) &&
        volume->IntersectAABB(m_worldBox)) {
        const LMesh& record = *mesh->Handle();
        const MatriX4& tm = m_slot->object;
        // Transforms each face's three corners to world space before the volume test.
        const auto meets = [&](int index) {
            const MeshFace& face = record.faces[size_t(index)];
            const Vector3 a = TransformCoord(record.positions[face[0]], tm);
            const Vector3 b = TransformCoord(record.positions[face[1]], tm);
            const Vector3 c = TransformCoord(record.positions[face[2]], tm);
            return volume->IntersectTriangle(&a, &b, &c, 0);
        };
        if (m_picker.Empty()) m_picker.Build(record, GridSide(mesh));
        MatriX4 inverse;
        bool found = false;
        // With a grid and an invertible matrix, only cells inside the volume's local box are
        // visited.
        if (!m_picker.Empty() && Inverse(&inverse, tm)) {
            // Only cells inside the volume's box can hold a face it meets.
            Vector3 low, high;
            LocalBounds(inverse, volume->GetMinAfterTM(), volume->GetMaxAfterTM(), &low, &high);
            found = m_picker.VisitFaces(low, high, meets);
        } else {
            // Stops at the first face that meets the volume.
            for (int index = 0; index < int(record.faces.size()) && !found; ++index) found = meets(index);
        }
        // The node is added once, however many faces meet.
        if (found) out->push_back(this);
    }
    if ((flags & 2) != 0)
        for (INode3D* child : m_children) child->CollectVisible(out, volume, 3, filter);
    return int(out->size());
}

bool CTerrainNode::SweepTriangle(float* distance, Vector3* contact, const Vector3* a, const Vector3* b,
                                 const Vector3* c, const Vector3* motion) {
    if (distance == nullptr) return false;
    *distance = FLT_MAX;
    FollowTerrain();
    IMesh* mesh = GetMesh();
    MatriX4 inverse;
    if (mesh == nullptr || a == nullptr || b == nullptr || c == nullptr || motion == nullptr ||
        !Inverse(&inverse, m_slot->object))
        return false;
    const Vector3 la = TransformCoord(*a, inverse), lb = TransformCoord(*b, inverse), lc = TransformCoord(*c, inverse);
    // The motion is taken into the node's frame and normalised, so only its direction matters.
    Vector3 direction = Direction(*motion, inverse);
    Vec3Normalize(&direction, &direction);
    const MatriX4 identity;
    CAABB box(&m_boxMin, &m_boxMax, &identity);
    float boxDistance = FLT_MAX;
    // Quick reject: the triangle's sweep has to meet the local box first.
    if (!box.SweepTriangle(&boxDistance, nullptr, &la, &lb, &lc, &direction)) return false;
    // The exact sweep runs in double precision.
    const Bounds::DVec3 moving[3] = {Bounds::DVec3(la), Bounds::DVec3(lb), Bounds::DVec3(lc)};
    const Bounds::DVec3 along(direction);
    Bounds::SweepContact best{double(FLT_MAX), Bounds::DVec3()};
    int bestFace = -1;
    const LMesh& record = *mesh->Handle();
    // The nearest contact; of equal ones the lowest face's, whatever order
    // the faces come in.
    const auto sweep = [&](int index) {
        const MeshFace& face = record.faces[size_t(index)];
        const Bounds::DVec3 fixed[3] = {Bounds::DVec3(record.positions[face[0]]),
                                        Bounds::DVec3(record.positions[face[1]]),
                                        Bounds::DVec3(record.positions[face[2]])};
        Bounds::SweepContact candidate{double(FLT_MAX), Bounds::DVec3()};
        Bounds::SweepTriangleAgainst(moving, fixed, along, &candidate);
        // Negative distances and misses are skipped. Ties go to the lower face index, so picker
        // order and linear order give the same result.
        if (candidate.distance >= 0.0 && candidate.distance < double(FLT_MAX) &&
            (candidate.distance < best.distance || (candidate.distance == best.distance && index < bestFace))) {
            best = candidate;
            bestFace = index;
        }
        // Answers false for every face, since the sweep needs every candidate.
        return false;
    };
    if (m_picker.Empty()) m_picker.Build(record, GridSide(mesh));
    if (!m_picker.Empty()) {
        // Only cells the triangle passes over on its way can be touched: the
        // triangle's box, open towards the motion on every axis it moves
        // along, grown by the contact tests' tolerance.
        Vector3 low(std::min({la.x, lb.x, lc.x}), std::min({la.y, lb.y, lc.y}), std::min({la.z, lb.z, lc.z}));
        Vector3 high(std::max({la.x, lb.x, lc.x}), std::max({la.y, lb.y, lc.y}), std::max({la.z, lb.z, lc.z}));
        // Example: a triangle whose box spans 2 on its widest axis grows by 6·EPS on each side.
        const float grow = 2.0f * EPS * (1.0f + std::max({high.x - low.x, high.y - low.y, high.z - low.z}));
        low = low - Vector3(grow, grow, grow);
        high = high + Vector3(grow, grow, grow);
        // Axes with no motion keep finite bounds on both sides.
        const float open = std::numeric_limits<float>::infinity();
        if (direction.x > 0.0f) high.x = open;
        if (direction.x < 0.0f) low.x = -open;
        if (direction.y > 0.0f) high.y = open;
        if (direction.y < 0.0f) low.y = -open;
        if (direction.z > 0.0f) high.z = open;
        if (direction.z < 0.0f) low.z = -open;
        m_picker.VisitFaces(low, high, sweep);
    } else {
        for (int index = 0; index < int(record.faces.size()); ++index) sweep(index);
    }
    // No face was touched.
    if (best.distance >= double(FLT_MAX)) return false;
    *distance = float(best.distance);
    if (contact != nullptr) *contact = best.point.ToFloat();
    return true;
}

// Cloning ---------------------------------------------------------------------------------------

bool CTerrainNode::Clone(INode3D** out) {
    // Answers true even when the base clone fails; only a CTerrainNode copy gets the terrain data.
    if (!CNodeBase<ITerrainNode>::Clone(out) || out == nullptr) return true;
    auto* copy = dynamic_cast<CTerrainNode*>(*out);
    if (copy == nullptr) return true;
    copy->m_flags = m_flags;
    copy->m_terrainFile = m_terrainFile;
    copy->m_colorMapFile = m_colorMapFile;
    for (int i = 0; i < kPatternCount; ++i) copy->m_patternFiles[i] = m_patternFiles[i];
    for (int i = 0; i < kBlendMapCount; ++i) copy->m_blendFiles[i] = m_blendFiles[i];
    // The copy shows the same terrain and textures, also those set by hand.
    if (m_terrain != nullptr)
        copy->SetTerrain(m_terrain);
    else
        copy->LoadResources(kHeights);
    // Textures are assigned last, so the copy shows this node's textures, including those set by
    // hand, over whatever its own load opened.
    for (int i = 0; i < kPatternCount; ++i) Assign(copy->m_patterns[i], m_patterns[i]);
    for (int i = 0; i < kBlendMapCount; ++i) Assign(copy->m_blendMaps[i], m_blendMaps[i]);
    Assign(copy->m_colorMap, m_colorMap);
    return true;
}

// Persistence -----------------------------------------------------------------------------------

bool CTerrainNode::Save(IFile* file) {
    if (!CNodeBase<ITerrainNode>::Save(file)) return false;
    // Only a file whose class id is ClassId::File gets the XML part.
    if (file != nullptr && file->ClassID() == ClassId::File) SaveXML(file);
    return true;
}

// Success means exactly four bytes were written.
bool CTerrainNode::SaveClassData(IFile* file) { return file->WriteUInt32(m_flags) == 4; }

std::string CTerrainNode::SaveTextureBeside(IFile* file, ITexture2D* texture, const std::string& base) {
    const std::string folder = file->DependencePathName("media");
    // The texture goes to a .tga under the file's "media" folder, named from base. A failed write
    // removes the file and returns an empty name.
    std::string path = MakeDataFileName(folder.c_str(), base.c_str(), "tga");
    if (path.empty()) return path;
    if (!texture->SaveToFile(Platform::ToPublicPath(path).c_str())) {
        std::remove(Platform::ToPublicPath(path).c_str());
        path.clear();
    }
    return path;
}

void CTerrainNode::SaveXML(IFile* file) {
    IMyXMLNode* element = GetXML();
    if (element == nullptr) return;
    // The heights go to their file every time (a new one under "media" when
    // the terrain came without one): edits made since it loaded are kept.
    if (m_terrain != nullptr) SaveDataBeside(file, m_terrain, Name(), "terrain", &m_terrainFile);
    // The colour map is written only while it has no file name.
    if (m_colorMap != nullptr && m_colorMapFile.empty()) m_colorMapFile = SaveTextureBeside(file, m_colorMap, Name());
    ReplaceAttribute(element, "terrain", file->RelativePathName(m_terrainFile.c_str()));
    ReplaceAttribute(element, "tga", file->RelativePathName(m_colorMapFile.c_str()));
    for (int k = 0; k < kPatternCount; ++k) {
        const std::string attribute = NumberedAttribute("ptn", k, "");
        // The texture's own name is the path the device opened it by. A
        // named slot whose file could not be opened (or a core without a
        // device) keeps its name: the scene must not lose it.
        if (m_patterns[k] != nullptr) {
            const char* name = m_patterns[k]->Name();
            m_patternFiles[k] = name != nullptr ? name : "";
        }
        // An empty pattern name removes its attribute, while blend attributes below are always
        // written.
        if (!m_patternFiles[k].empty())
            ReplaceAttribute(element, attribute.c_str(), file->RelativePathName(m_patternFiles[k].c_str()));
        else
            element->RemoveAttribute(attribute.c_str());
    }
    for (int k = 0; k < kBlendMapCount; ++k) {
        if (m_blendFiles[k].empty() && m_blendMaps[k] != nullptr) {
            char base[300];
            // Example: a node named "hill" with k = 2 gives "hill_blend_2". snprintf cuts the name
            // at 299 characters.
            std::snprintf(base, sizeof base, "%s_blend_%d", Name(), k);
            m_blendFiles[k] = SaveTextureBeside(file, m_blendMaps[k], base);
        }
        ReplaceAttribute(element, NumberedAttribute("bld", k, "").c_str(), file->RelativePathName(m_blendFiles[k].c_str()));
    }
}

bool CTerrainNode::Load(IFile* file) {
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<ITerrainNode>::Load(file)) return false;
    // The world box is derived from the box and matrices just loaded.
    SyncWorldBox();
    if (withChildren) {
        LoadXML(file);
        // Heights are requested after the names are read, so SetTerrain can open the textures when
        // the device is ready.
        LoadResources(kHeights);
    }
    return true;
}

bool CTerrainNode::LoadClassData(IFile* file) {
    unsigned int flags = 0;
    // A short read fails and leaves m_flags unchanged.
    if (file->Read(&flags, sizeof flags) != int(sizeof flags)) return false;
    m_flags = flags;
    return true;
}

void CTerrainNode::LoadXML(IFile* file) {
    IMyXMLNode* element = GetXML();
    if (element == nullptr) return;
    // A missing or empty attribute gives an empty name; otherwise the path is resolved through the
    // file.
    auto path = [&](const std::string& attribute) -> std::string {
        const char* text = ElementAttribute(element, attribute.c_str());
        return text != nullptr && *text != '\0' ? std::string(file->DependencePathName(text)) : std::string();
    };
    for (int k = 0; k < kPatternCount; ++k) m_patternFiles[k] = path(NumberedAttribute("ptn", k, ""));
    for (int k = 0; k < kBlendMapCount; ++k) m_blendFiles[k] = path(NumberedAttribute("bld", k, ""));
    m_terrainFile = path("terrain");
    m_colorMapFile = path("tga");
}

}  // namespace Vexa
