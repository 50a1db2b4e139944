/*
 * Implements a water node that draws a terrain surface mesh as animated, blended water through a
 * water shader program. Loading or cloning fills the parameter fields and the material and surface
 * paths, and RequestResources turns those paths into a material, two wave textures and a terrain
 * whose mesh MakeStreams cooks into vertex streams or copies from another water node. In each Cull
 * pass a visible node asks the reflection renderer for a reflection and adds itself to the water
 * renderer. Render in pass kWaterPass then binds the scene, reflection, wave and depth textures
 * and draws m_geometry in the node's frame. Save writes the same fields back as XML attributes.
 */
#include "effects/water_node.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/frustum_hooks.h"
#include "geometry/mesh.h"
#include "geometry/mesh_stream.h"
#include "geometry/mesh_stream_cookor.h"
#include "geometry/resource_callbacks.h"
#include "geometry/system_program.h"
#include "io/data_file_name.h"
#include "io/dependence_helper.h"
#include "io/xml_helper.h"
#include "io/xml_values.h"
#include "scene/bounds/aabb.h"
#include "scene/bounds/frustum.h"
#include "scene/gl_codes.h"
#include "scene/node_base_impl.h"
#include "vexa/class_ids.h"
#include "vexa/device.h"
#include "vexa/factory_manager.h"
#include "vexa/lighting.h"
#include "vexa/material.h"
#include "vexa/math/transform.h"
#include "vexa/render.h"
#include "vexa/requests.h"
#include "vexa/scene_nodes.h"
#include "vexa/terrain.h"
#include "vexa/water_render.h"
#include "vexa/xml.h"

namespace Vexa {

// Explicit instantiation, so the members of CNodeBase<IWaterNode> are emitted in this translation
// unit.
template class CNodeBase<IWaterNode>;

namespace {

// Render draws only in this pass and ignores every other pass.
constexpr int kWaterPass = 8;
// The usage passed to CookStatic for the surface's streams.
constexpr int kSurfaceUsage = 35048;

constexpr int kTextureMatrix = 5890;
constexpr int kFirstLight = 0x4000;

// Texture units of the water program, in the order it declares its samplers.
constexpr int kSceneUnit = 0;
constexpr int kReflectionUnit = 1;
constexpr int kWaveUnit = 2;  // and 3
constexpr int kDepthUnit = 4;
constexpr int kSceneDepth = 2;  // the render queue's texture of the scene depth

// From -1..1 to 0..1 in x and y.
MatriX4 TextureBias() { return TranslationMatrix(0.5f, 0.5f, 0.0f) * ScalingMatrix(0.5f, 0.5f, 1.0f); }

// A decimal attribute; absent or empty text gives fallback's value, which
// is itself read as a decimal ("" gives 0).
float Decimal(IMyXMLNode* element, const char* name, const char* fallback) {
    // Absent text falls back. An empty attribute goes to atof as it is and reads as 0, so only an
    // absent attribute gives the fallback. For example, no "SightDeep" attribute gives 3.0.
    const char* text = ElementAttribute(element, name);
    if (text == nullptr) text = fallback;
    return static_cast<float>(std::atof(text));
}

}  // namespace

CWaterNode::CWaterNode(ICore* core) : CMeshBoxNode<IWaterNode>(core) {
    SetName("water");
    // Builds the matrix from the default scale, so it matches m_textureScale before any
    // SetTextureScale.
    m_textureScaleTM = ScalingMatrix(m_textureScale.x, m_textureScale.y, 1.0f);
    if (IFactoryManager* manager = core != nullptr ? core->GetFactoryManager() : nullptr) {
        auto make = [manager](int classId) -> IUnknow* {
            IUnknow* made = nullptr;
            // Query returns 0 on success. Any failure leaves that helper null, and every later use
            // checks for null.
            return manager->Query(&made, classId, nullptr) == 0 ? made : nullptr;
        };
        m_renderQueue = make(ClassId::RenderQueue);
        m_sceneSource = make(ClassId::SceneTextureSource);
        m_reflectionRenderer = make(ClassId::ReflectionRenderer);
        m_waterRenderer = make(ClassId::WaterRenderer);
    }
}

CWaterNode::~CWaterNode() {
    // The resource callback is dropped before any resource is released.
    DropResourceCallback(m_core, m_callback);
    ReleaseStreams();
    SafeRelease(m_surface);
    SafeRelease(m_material);
    for (ITexture*& wave : m_waves) SafeRelease(wave);
    SafeRelease(m_reflectionTexture);
    SafeRelease(m_program);
    SafeRelease(m_renderQueue);
    SafeRelease(m_sceneSource);
    SafeRelease(m_reflectionRenderer);
    SafeRelease(m_waterRenderer);
}

int CWaterNode::ClassID() { return ClassId::WaterNode; }

INode3D* CWaterNode::NewNode() { return new CWaterNode(m_core); }

// Parameters and flags ----------------------------------------------------------------------

void CWaterNode::SetFlag(unsigned int bits, bool on) {
    // Reflection cannot be turned on without a reflection renderer. The test uses equality, so it
    // applies only when bits is exactly kReflection.
    if (bits == kReflection && m_reflectionRenderer == nullptr) return;
    m_flags = on ? (m_flags | bits) : (m_flags & ~bits);
    // Turning reflection off also drops the reflection texture, so DrawSurface binds none.
    if (!on && (bits & kReflection) != 0) SetReflectionTexture(nullptr);
}

void CWaterNode::SetTextureScale(const Vector2* scale) {
    if (scale == nullptr) return;
    m_textureScale = *scale;
    m_textureScaleTM = ScalingMatrix(scale->x, scale->y, 1.0f);
}

void CWaterNode::SetMaterialPath(const char* path) {
    m_materialPaths.clear();
    // A null or empty path leaves the list empty, which is how the node forgets its material file.
    if (path != nullptr && *path != '\0') m_materialPaths.emplace_back(path);
}

void CWaterNode::SetMaterial(IMaterial* material) {
    AssignRef(m_material, material);
    // The old wave maps are released even when the new material is null or has no description, so
    // the water then draws calm.
    for (ITexture*& wave : m_waves) SafeRelease(wave);
    I3Device* device = GetDevice();
    const MaterialDescription* description = m_material != nullptr ? m_material->GetDescription() : nullptr;
    if (device == nullptr || description == nullptr) return;
    // The wave maps are the material's stages 3 and 4; the device keeps
    // every texture it loaded, so these are the material's own.
    for (int i = 0; i < 2; ++i) {
        const MaterialMap& map = description->maps[3 + i];
        // Only stages with a file load a texture. The map's mipmap flag chooses the load option.
        if (!map.file.empty()) m_waves[i] = device->LoadTexture(map.file.c_str(), map.mipmap ? 4 : 0);
    }
}

void CWaterNode::SetReflectionTexture(ITexture* texture) { AssignRef(m_reflectionTexture, texture); }

void CWaterNode::SetRenderQueue(IUnknow* queue) { AssignRef(m_renderQueue, queue); }

Vector4* CWaterNode::GetWaterPlane(Vector4* out) {
    if (out == nullptr) return nullptr;
    // The plane comes from the object matrix: the normal is its third column (the node's z axis),
    // normalized, and the point is its translation column. For example, an identity rotation with
    // translation (0, 0, 5) gives (0, 0, 1, -5).
    const MatriX4& m = m_slot->object;
    Vector3 normal(m._13, m._23, m._33);
    const float length = Length(normal);
    if (length > 0.0f) normal = normal * (1.0f / length);
    const Vector3 position(m._14, m._24, m._34);
    *out = Vector4(normal.x, normal.y, normal.z, -Dot(normal, position));
    return out;
}

IRuntimeLight* CWaterNode::FindLight(const char* name) {
    // Lights are looked up only when the root is an environment node. The first light whose record
    // has this name wins, and entries without a record are skipped.
    auto* environment = dynamic_cast<IEnvironmentNode*>(GetRoot());
    if (environment == nullptr || name == nullptr) return nullptr;
    for (IRuntimeLight* light : *environment->GetLights()) {
        ILight* record = light != nullptr ? light->GetLight() : nullptr;
        if (record != nullptr && std::strcmp(record->Name(), name) == 0) return light;
    }
    return nullptr;
}

// Surface and streams --------------------------------------------------------------------

void CWaterNode::ReleaseStreams() {
    // Each stream is released and the geometry list is cleared with it, so the two lists stay the
    // same length and in step.
    for (CMeshStream* stream : m_streams) stream->Release();
    m_streams.clear();
    m_geometry.clear();
}

void CWaterNode::SetSurface(ITerrain* terrain) {
    // The reference is taken before the old surface is released, so setting the same terrain again
    // cannot free it.
    if (terrain != nullptr) terrain->AddRef();
    ReleaseStreams();
    m_mesh = nullptr;
    SafeRelease(m_surface);
    m_surface = terrain;
    if (m_surface == nullptr) return;
    m_mesh = m_surface->GetMesh();
    GetAABB(nullptr, 1);
    I3Device* device = GetDevice();
    // Streams are cooked only when the device is ready. Otherwise m_streams stays empty and Render
    // draws nothing.
    if (device != nullptr && device->IsReady()) MakeStreams();
    // Marks every part of the slot dirty after the surface changes.
    m_slot->dirtyMask = 255;
}

void CWaterNode::MakeStreams() {
    auto* mesh = dynamic_cast<CMesh*>(m_mesh);
    if (mesh == nullptr || mesh->faces.empty()) return;
    // The surface is drawn smooth: every vertex normal is the average of the
    // normals of its faces.
    mesh->BuildVertexFaces();
    mesh->BuildFacePlanes();
    mesh->CalcNormal();
    mesh->CalcAABB();
    // A single subset covers every face, named after a material the device can load.
    mesh->subsets.resize(1);
    mesh->subsets[0].start = 0;
    mesh->subsets[0].count = static_cast<uint32_t>(mesh->faces.size());
    mesh->subsets[0].name = SubsetMaterialName();
    // Another water node cooked this surface already: draw copies.
    bool found = false;
    // Streams that earlier cooks stored as mesh references are copied rather than cooked again.
    // One reference that is a stream is enough to skip cooking, even when its Copy fails.
    for (int i = 0; i < mesh->GetReferenceCount(); ++i) {
        auto* original = dynamic_cast<CMeshStream*>(mesh->GetReference(i));
        if (original == nullptr) continue;
        found = true;
        if (CMeshStream* copy = original->Copy()) {
            m_streams.push_back(copy);
            m_geometry.push_back(copy->GetGeometry());
        }
    }
    if (found) return;
    CMeshStream* cooked[CMeshStreamCookor::kMaxStreams] = {};
    CMeshStreamCookor cookor(m_core, GetDevice());
    const int count = cookor.CookStatic(cooked, CMeshStreamCookor::kMaxStreams, mesh, kSurfaceUsage);
    for (int i = 0; i < count; ++i) {
        // Each cooked stream is recorded on the mesh, so the next water node on this surface finds
        // it and copies it.
        mesh->AddReference(cooked[i]);
        m_streams.push_back(cooked[i]);
        m_geometry.push_back(cooked[i]->GetGeometry());
    }
}

std::string CWaterNode::SubsetMaterialName() {
    // Streams are cooked only for subsets whose material the device can
    // load: the material's file, else its name, else the plain material
    // (the water draws with its own material either way).
    I3Device* device = GetDevice();
    std::vector<std::string> names;
    if (!m_materialPaths.empty()) names.push_back(m_materialPaths.front());
    if (m_material != nullptr && m_material->Name() != nullptr) names.emplace_back(m_material->Name());
    for (const std::string& name : names) {
        // Each candidate is loaded only to check that it exists and is released at once. The order
        // is file path first, then material name.
        IMaterial* material = device != nullptr ? device->LoadMaterial(name.c_str()) : nullptr;
        if (material == nullptr) continue;
        material->Release();
        return name;
    }
    return "null@material";
}

bool CWaterNode::RequestResources() {
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    // Always answers true. A missing factory manager or a failed request only leaves the resources
    // unset.
    if (factories == nullptr) return true;
    if (!m_materialPaths.empty()) {
        ResourceRequest request;
        request.name = m_materialPaths.front().c_str();
        IUnknow* made = nullptr;
        if (factories->Query(&made, ClassId::MaterialObject, &request) == 0 && made != nullptr) {
            SetMaterial(dynamic_cast<IMaterial*>(made));
            // The creation reference of the made object is given back once SetMaterial has taken
            // the material.
            made->Release();
        }
    }
    DropResourceCallback(m_core, m_callback);
    // Without a surface path there is no terrain to request, and the old callback is already
    // dropped.
    if (m_surfacePath.empty()) return true;
    auto* callback = new CWaterResourceCallback(m_core, this);
    // One reference for the manager, one for this node.
    m_callback = callback;
    m_callback->AddRef();
    ResourceRequest request;
    request.id = GetGroup();
    request.name = m_surfacePath.c_str();
    request.callback = callback;
    IUnknow* data = nullptr;
    // The manager may answer at once with the terrain in data, or later through the callback.
    if (factories->Query(&data, ClassId::Terrain, &request) != 0) {
        // Nobody took the request, nor the creation reference.
        callback->Release();
        return true;
    }
    if (data != nullptr) {
        SetSurface(dynamic_cast<ITerrain*>(data));
        data->Release();
    }
    return true;
}

// Boxes and matrices -------------------------------------------------------------------------

void CWaterNode::SetNodeTM(const MatriX4* m) {
    if (m == nullptr) return;
    Transform transform;
    if (!transform.FromMatrix(m)) return;
    // The z scale is forced to 1. For example, a scale of (2, 2, 3) becomes (2, 2, 1), while the
    // rotation and translation are kept.
    transform.scale.z = 1.0f;
    const MatriX4 flat = transform.ToMatrix();
    CNodeBase<IWaterNode>::SetNodeTM(&flat);
    SyncWorldBox();
}

bool CWaterNode::Update(DC_CONTEXT* dc, unsigned int flags) {
    CNodeBase<IWaterNode>::Update(dc, flags);
    // m_time accumulates elapsed time and becomes the program's fTime in DrawSurface.
    if (dc != nullptr) m_time += dc->fElapsed;
    return true;
}

// Queries ---------------------------------------------------------------------------------

int CWaterNode::CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) {
    if (out == nullptr) return 0;
    // Flag 1 tests this node and flag 2 its children, which always get both flags. The return
    // value is the size of the whole list, including entries it held before.
    if ((flags & 1) != 0 && m_mesh != nullptr && volume != nullptr && (filter == nullptr || filter->Accept(this)) &&
        VolumeMeetsSurface(volume))
        out->push_back(this);
    if ((flags & 2) != 0)
        for (INode3D* child : m_children) child->CollectVisible(out, volume, 3, filter);
    return static_cast<int>(out->size());
}

bool CWaterNode::VolumeMeetsSurface(IAABB* volume) {
    MatriX4 inverse;
    const MatriX4& tm = m_slot->object;
    const Vector3* corners = volume->GetCornerData();
    const Vector4* planes = volume->GetPlaneData();
    // A matrix without an inverse or a volume without corner and plane data counts as not seen.
    if (corners == nullptr || planes == nullptr || !Inverse(&inverse, tm)) return false;
    // The volume in the node's frame: corners through the inverse, planes
    // through the object matrix itself (a plane is a row: p' = p . M).
    Vector3 local[8];
    Vector4 localPlanes[6];
    for (int i = 0; i < 8; ++i) local[i] = TransformCoord(corners[i], inverse);
    for (int i = 0; i < 6; ++i) {
        const Vector4& p = planes[i];
        Vector4 q(p.x * tm._11 + p.y * tm._21 + p.z * tm._31, p.x * tm._12 + p.y * tm._22 + p.z * tm._32,
                  p.x * tm._13 + p.y * tm._23 + p.z * tm._33, p.x * tm._14 + p.y * tm._24 + p.z * tm._34 + p.w);
        const float length = Length(Vector3(q.x, q.y, q.z));
        // Each plane is renormalized because the object matrix may scale. A zero-length normal is
        // kept as it is.
        localPlanes[i] = length > 0.0f ? Vector4(q.x / length, q.y / length, q.z / length, q.w / length) : q;
    }
    CNoneFrustum frustum;
    frustum.SetCornersAndPlanes(local, localPlanes);
    const MatriX4 identity;
    CAABB box(&m_boxMin, &m_boxMax, &identity);
    // A cheap test against the node's box in its own frame comes first. Only when it passes is
    // each face tested.
    if (!frustum.IntersectAABB(&box)) return false;
    const LMesh& mesh = *m_mesh->Handle();
    const std::size_t count = mesh.positions.size();
    for (const MeshFace& face : mesh.faces) {
        // Faces with an index past the position list are skipped rather than read.
        if (face[0] >= count || face[1] >= count || face[2] >= count) continue;
        if (frustum.IntersectTriangle(&mesh.positions[face[0]], &mesh.positions[face[1]], &mesh.positions[face[2]], 0))
            return true;
    }
    return false;
}

INode3D* CWaterNode::Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                               INodeFilter* filter) {
    if (outHit == nullptr || from == nullptr || to == nullptr) return nullptr;
    // FLT_MAX marks "no hit" in the distance slot, for this node and its children alike.
    outHit->w = FLT_MAX;
    INode3D* best = nullptr;
    MatriX4 inverse;
    if ((flags & 1) != 0 && m_mesh != nullptr && (filter == nullptr || filter->Accept(this)) &&
        Inverse(&inverse, m_slot->object)) {
        Vector3 hit, uvt;
        const LMesh& mesh = *m_mesh->Handle();
        // The segment is picked in the node's frame, so both ends go through the inverse matrix.
        if (PickFaces(mesh, mesh.positions.data(), &hit, &uvt, TransformCoord(*from, inverse),
                      TransformCoord(*to, inverse)) >= 0) {
            // The hit is mapped back to world space for the distance, so distances are comparable
            // across nodes. outPos receives the local hit.
            const float distance = Length(TransformCoord(hit, m_slot->object) - *from);
            *outHit = Vector4(uvt.x, uvt.y, uvt.z, distance);
            if (outPos != nullptr) *outPos = hit;
            best = this;
        }
    }
    if ((flags & 2) == 0) return best;
    return IntersectChildren(outPos, outHit, from, to, filter, best);
}

int CWaterNode::PickSubset(IMaterial** out, const Vector3*, const Vector3*) {
    // Always answers 1 with the node's own material, whatever the segment.
    if (out != nullptr) *out = m_material;
    return 1;
}

// Drawing ---------------------------------------------------------------------------------

bool CWaterNode::Cull(int stamp) {
    CNodeBase<IWaterNode>::Cull(stamp);
    if (!IsVisible() || m_surface == nullptr) return true;
    // A ghost node, when set, stands in for this node in the visibility test.
    INode3D* ghost = m_ghost != nullptr ? m_ghost : this;
    if (!ghost->TestVisible(CMeshOnUpdateFrustum::Current())) return true;
    if ((m_flags & kReflection) != 0)
        if (auto* reflection = dynamic_cast<IReflectionRenderer*>(m_reflectionRenderer)) reflection->Reflect(this);
    if (auto* renderer = dynamic_cast<IWaterRenderer*>(m_waterRenderer)) renderer->Add(this, 0);
    return true;
}

void CWaterNode::Notify(int code, int /*argument*/) {
    // Only code 0 is handled: it removes the node from the water renderer.
    if (code != 0) return;
    if (auto* renderer = dynamic_cast<IWaterRenderer*>(m_waterRenderer)) renderer->Remove(this);
}

void CWaterNode::BindStage(I3Device* device, int unit, ITexture* texture, const MatriX4& matrix) {
    device->SelectTextureUnit(unit);
    // The matrix goes into whatever matrix mode is current, so callers set the texture matrix mode
    // first. It is loaded even when texture is null, which leaves that unit's binding untouched.
    device->LoadMatrix(&matrix);
    if (texture != nullptr) texture->Bind();
}

bool CWaterNode::Render(int pass) {
    I3Device* device = GetDevice();
    if (pass != kWaterPass || device == nullptr || m_streams.empty()) return true;
    if (!m_programAsked) {
        // The program is asked for only once. A failed acquisition is not retried every frame.
        m_programAsked = true;
        m_program = AcquireSystemProgram(m_core, device, "shaders/water/water.v", "shaders/water/water.f");
    }
    // Without its program the water is not drawn at all: the fixed-function
    // path cannot show it.
    if (m_program == nullptr) return true;
    DrawSurface(device);
    return true;
}

void CWaterNode::DrawSurface(I3Device* device) {
    // The plain material is made current first to reset the material stages before the program
    // takes over.
    if (IMaterial* plain = device->LoadMaterial("null@material")) {
        plain->MakeCurrent();
        plain->Release();
    }
    m_program->Use();
    m_program->SetFloat("fTurbidityExponent", TurbidityExponent());
    m_program->SetFloat("fSightDepth", m_sightDepth);
    m_program->SetFloat("fTime", m_time);
    m_program->SetFloat("fFrequence", m_frequency);
    m_program->SetFloat("fFrensnel", m_fresnel);
    m_program->SetVector("vDirection", &m_direction, 1);

    device->SetState(GLCode::DepthTest, 1);
    device->DepthFunc(GLCode::LessOrEqual);
    if (IRuntimeLight* sun = FindLight("Sun")) device->SetLight(kFirstLight, sun->BuildDesc());

    if (m_material != nullptr) m_material->MakeCurrent();
    device->SetState(GLCode::Blend, 1);
    device->BlendFunc(GLCode::SrcAlpha, GLCode::OneMinusSrcAlpha);
    device->MatrixMode(kTextureMatrix);

    const MatriX4 identity;
    auto* source = dynamic_cast<ISceneTextureSource*>(m_sceneSource);
    BindStage(device, kSceneUnit, source != nullptr ? source->GetTexture() : nullptr, identity);
    // The reflection texture is bound only while reflection is on. Otherwise the unit gets its
    // matrix but no texture.
    const bool reflecting = (m_flags & kReflection) != 0 && m_reflectionTexture != nullptr;
    BindStage(device, kReflectionUnit, reflecting ? m_reflectionTexture : nullptr, identity);
    const MatriX4 waveTM = m_textureScaleTM * m_slot->object;
    // Without wave maps the water lies calm (the device's flat normal map).
    ITexture* calm = m_waves[0] == nullptr || m_waves[1] == nullptr ? device->LoadTexture("flat@normal", 0) : nullptr;
    BindStage(device, kWaveUnit, m_waves[0] != nullptr ? m_waves[0] : calm, waveTM);
    BindStage(device, kWaveUnit + 1, m_waves[1] != nullptr ? m_waves[1] : calm, waveTM);
    SafeRelease(calm);  // the device keeps it
    auto* queue = dynamic_cast<IRenderQueue*>(m_renderQueue);
    ITexture* depth = queue != nullptr ? queue->GetTexture(kSceneDepth) : nullptr;
    // Depth coordinates go from -1..1 to 0..1 and then shrink by the viewport-to-texture ratio.
    // For example, an 800-pixel viewport in a 1024-pixel texture gives 0.78125, so the right edge
    // samples at 0.78125 and not 1.
    MatriX4 depthTM = TextureBias();
    if (depth != nullptr) {
        int x = 0, y = 0, width = 0, height = 0, textureWidth = 0, textureHeight = 0;
        device->GetViewport(&x, &y, &width, &height);
        depth->GetSize(&textureWidth, &textureHeight);
        if (textureWidth > 0 && textureHeight > 0)
            depthTM = ScalingMatrix(float(width) / float(textureWidth), float(height) / float(textureHeight), 1.0f) *
                      depthTM;
    }
    BindStage(device, kDepthUnit, depth, depthTM);

    device->MatrixMode(GLCode::ModelView);
    device->PushMatrix();
    device->MultMatrix(&m_slot->object);
    for (IGeometryObject* geometry : m_geometry) {
        IVertexBuffer* positions = geometry != nullptr ? geometry->GetBuffer(Semantic::Positions, 0) : nullptr;
        IVertexBuffer* indices = geometry != nullptr ? geometry->GetBuffer(Semantic::Indices, 0) : nullptr;
        // Geometry without positions or indices is skipped. Normals are optional, and the normal
        // array is switched to match each geometry.
        if (positions == nullptr || indices == nullptr) continue;
        IVertexBuffer* normals = geometry->GetBuffer(Semantic::Normals, 0);
        device->SetState(GLCode::NormalArray, normals != nullptr ? 1 : 0);
        if (normals != nullptr) device->SetNormalBuffer(normals);
        device->SetPositionBuffer(positions);
        device->DrawIndexedBuffer(GLCode::Triangles, indices);
    }
    device->MatrixMode(GLCode::ModelView);
    device->PopMatrix();
    device->EndProgram();

    // What the next draws of the frame expect: no textures, identity texture
    // matrices, no blending, no arrays.
    device->MatrixMode(kTextureMatrix);
    // The loop counts down so that unit 0 is selected last. The plain material is applied there,
    // leaving unit 0 active for the next draw.
    for (int unit = kDepthUnit; unit >= 0; --unit) {
        device->SelectTextureUnit(unit);
        device->LoadMatrix(&identity);
        if (IMaterial* plain = unit == 0 ? device->LoadMaterial("null@material") : nullptr) {
            plain->MakeCurrent();
            plain->Release();
        }
    }
    device->MatrixMode(GLCode::ModelView);
    device->SetState(GLCode::Blend, 0);
    device->SetState(GLCode::NormalArray, 0);
    device->SetState(GLCode::VertexArray, 0);
}

// Persistence -----------------------------------------------------------------------------

bool CWaterNode::Clone(INode3D** out) {
    // A failed base clone still answers true, with nothing more copied.
    if (!CNodeBase<IWaterNode>::Clone(out) || out == nullptr) return true;
    if (auto* copy = dynamic_cast<CWaterNode*>(*out)) {
        copy->m_direction = m_direction;
        copy->m_frequency = m_frequency;
        copy->m_fresnel = m_fresnel;
        copy->m_sightDepth = m_sightDepth;
        copy->m_turbidity = m_turbidity;
        copy->m_textureScale = m_textureScale;
        copy->m_textureScaleTM = m_textureScaleTM;
        copy->m_surfacePath = m_surfacePath;
        copy->m_materialPaths = m_materialPaths;
        // The copy loads its own material and surface from the copied paths.
        copy->RequestResources();
        // A surface that came without a file (set by hand) is shared.
        if (copy->m_surface == nullptr && m_surface != nullptr && m_surfacePath.empty()) copy->SetSurface(m_surface);
        // The source's material is shared only when the copy's path gave none.
        if (copy->m_material == nullptr && m_material != nullptr) copy->SetMaterial(m_material);
    }
    return true;
}

bool CWaterNode::Save(IFile* file) {
    if (!CNodeBase<IWaterNode>::Save(file)) return false;
    // The XML attributes are written only for files of class File.
    if (file != nullptr && file->ClassID() == ClassId::File) SaveXML(file);
    return true;
}

void CWaterNode::SaveXML(IFile* file) {
    IMyXMLNode* element = GetXML();
    if (element == nullptr) return;
    // A surface without a path is first saved beside the file, and its new path is recorded in
    // m_surfacePath.
    if (m_surface != nullptr && m_surfacePath.empty()) SaveDataBeside(file, m_surface, Name(), "water", &m_surfacePath);
    ReplaceAttribute(element, "wtr", m_surfacePath.empty() ? "" : file->RelativePathName(m_surfacePath.c_str()));
    if (m_material != nullptr && m_materialPaths.empty()) {
        const std::string folder = file->DependencePathName("media");
        const std::string path = MakeDataFileName(folder.c_str(), Name(), "material");
        // A material without a path gets one in the file's media folder, so it is written below
        // and found on load.
        if (!path.empty()) m_materialPaths.push_back(path);
    }
    // The wave parameters and the reflection go with the element, so that
    // a loaded scene shows the water it saved.
    ReplaceAttribute(element, "Direction", XmlValue::ExactFloatsText(&m_direction.x, 4));
    ReplaceAttribute(element, "Frequence", XmlValue::ExactFloatText(m_frequency));
    ReplaceAttribute(element, "Frensnel", XmlValue::ExactFloatText(m_fresnel));
    ReplaceAttribute(element, "SightDeep", XmlValue::ExactFloatText(m_sightDepth));
    ReplaceAttribute(element, "Turbidity", XmlValue::ExactFloatText(m_turbidity));
    ReplaceAttribute(element, "Scale", XmlValue::ExactFloatsText(&m_textureScale.x, 2));
    ReplaceAttribute(element, "Reflection", XmlValue::BoolText((m_flags & kReflection) != 0));
    I3Device* device = GetDevice();
    CDependenceHelper* helper = nullptr;
    for (std::size_t k = 0; k < m_materialPaths.size(); ++k) {
        const std::string& path = m_materialPaths[k];
        ReplaceAttribute(element, NumberedAttribute("mtl", static_cast<int>(k)).c_str(), file->RelativePathName(path.c_str()));
        // The node's material is written to its document; a listed path
        // of another material is written from what the device holds.
        IMaterial* material = k == 0 ? m_material : nullptr;
        // The node's own material gets an extra reference so that the Release below balances both
        // branches.
        if (material != nullptr) material->AddRef();
        else if (device != nullptr) material = device->LoadMaterial(path.c_str());
        if (material == nullptr) continue;
        if (MaterialDescription* description = material->GetDescription()) {
            // One dependence helper is created lazily for all materials and released after the
            // loop.
            if (helper == nullptr) helper = new CDependenceHelper(m_core, file->PathName());
            helper->WriteMaterial(path.c_str(), description);
        }
        material->Release();
    }
    SafeRelease(helper);
}

bool CWaterNode::Load(IFile* file) {
    // The children flag is read before the base Load runs.
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<IWaterNode>::Load(file)) return false;
    SyncWorldBox();
    if (withChildren) {
        LoadXML(file);
        // LoadXML sets m_textureScale directly, so the matrix is rebuilt here to match it.
        m_textureScaleTM = ScalingMatrix(m_textureScale.x, m_textureScale.y, 1.0f);
        RequestResources();
    }
    return true;
}

void CWaterNode::LoadXML(IFile* file) {
    IMyXMLNode* element = GetXML();
    if (element == nullptr) return;
    m_materialPaths.clear();
    // Only the first material path, mtl0, is read. Paths are resolved against the file's
    // dependence folder.
    if (const char* text = ElementAttribute(element, NumberedAttribute("mtl", 0).c_str()); text != nullptr && *text != '\0')
        m_materialPaths.emplace_back(file->DependencePathName(text));
    // An absent or empty "wtr" leaves m_surfacePath as it was.
    if (const char* text = ElementAttribute(element, "wtr"); text != nullptr && *text != '\0')
        m_surfacePath = file->DependencePathName(text);
    // An empty vector text leaves the vector as it is; an absent number is
    // read from its default text.
    XmlValue::ReadFloat4(ElementAttribute(element, "Direction"), m_direction);
    m_frequency = Decimal(element, "Frequence", "");
    m_fresnel = Decimal(element, "Frensnel", "");
    m_sightDepth = Decimal(element, "SightDeep", "3.0");
    m_turbidity = Decimal(element, "Turbidity", "0.5");
    float scale[2] = {m_textureScale.x, m_textureScale.y};
    XmlValue::ReadFloat2(ElementAttribute(element, "Scale"), scale);
    m_textureScale = Vector2(scale[0], scale[1]);
    const char* reflection = ElementAttribute(element, "Reflection");
    // Only the exact text "true" turns reflection on. Anything else, including no attribute, turns
    // it off and drops the texture, and SetFlag still refuses to turn it on without a reflection
    // renderer.
    SetFlag(kReflection, reflection != nullptr && std::strcmp(reflection, "true") == 0);
}

}  // namespace Vexa
