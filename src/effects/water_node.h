#pragma once
// CWaterNode (class id 221): a water surface. Its surface is a terrain
// (delivered through the resource system from its data file) whose mesh the
// node draws with the water program of the system package: the scene
// behind it shows through, the scene above it is reflected when the
// reflection flag is set, and the wave maps of its material drift with time.
// It holds one reference to its surface, material, render queue, reflection
// texture, program, streams and to the three device objects it is drawn
// with (water renderer, reflection renderer, scene texture source).

#include <string>
#include <vector>

#include "scene/mesh_box_node.h"
#include "vexa/math/vector2.h"
#include "vexa/water_node.h"

namespace Vexa {

class CAABB;
class CMeshStream;
class CResourceCallback;
class IProgram;
class IRuntimeLight;

class CWaterNode final : public CMeshBoxNode<IWaterNode> {
public:
    static constexpr unsigned int kReflection = 1;

    explicit CWaterNode(ICore* core);
    ~CWaterNode() override;

    int ClassID() override;

    // INode3D
    bool Save(IFile* file) override;
    bool Load(IFile* file) override;
    bool Clone(INode3D** out) override;
    // The water plane takes no vertical scale: the z scale becomes 1.
    void SetNodeTM(const MatriX4* m) override;
    // Flag 1: the node when a face of its surface meets the volume; flag 2
    // the children as well.
    int CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) override;
    // Flag 1 picks the surface mesh (outPos in the node's frame); flag 2
    // the children as well.
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;
    // The base's update, then the time grows by the elapsed time.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override;
    // A visible node with a surface inside the mesh frustum goes to the
    // water renderer (and, reflecting, asks for its reflection).
    bool Cull(int stamp) override;
    // Pass 8 draws the surface; every pass answers true.
    bool Render(int pass) override;
    // Code 0: the water renderer drops the node.
    void Notify(int code, int argument) override;

    // IGeometryNode
    // The material, whatever the segment; 1.
    int PickSubset(IMaterial** out, const Vector3* from, const Vector3* to) override;
    bool TestFlag(unsigned int bits) override { return (m_flags & bits) != 0; }
    // The reflection flag stays off without a reflection renderer; clearing
    // it drops the reflection texture.
    void SetFlag(unsigned int bits, bool on) override;
    GeometryList* GetStream() override { return &m_geometry; }
    void SetRenderQueue(IUnknow* queue) override;

    // IMeshNode: the surface's mesh; a water node has no skin or bones.
    IMesh* GetMesh() override { return m_mesh; }
    void SetSkin(ISkin2*) override {}
    void SetMesh(IMesh*) override {}
    bool SetBoneNode(const char*, INode3D*) override { return false; }
    bool UpdateBoneMatrices() override { return false; }
    void Skin(int) override {}

    // IWaterNode
    Vector4* GetWaterPlane(Vector4* out) override;
    IMaterial* GetMaterial() override { return m_material; }
    void SetMaterial(IMaterial* material) override;
    void SetReflectionTexture(ITexture* texture) override;
    void SetSurface(ITerrain* terrain) override;

    // The water node's own operations.
    // Asks for the material of the first material path and the surface of
    // the surface file (they arrive at once or later). True.
    virtual bool RequestResources();
    virtual ITerrain* GetSurface() { return m_surface; }
    // The run-time light of the environment root whose light is named name;
    // null without one.
    virtual IRuntimeLight* FindLight(const char* name);
    virtual void SetTextureScale(const Vector2* scale);

    // The wave parameters handed to the program.
    const Vector4& Direction() const { return m_direction; }
    void SetDirection(const Vector4& direction) { m_direction = direction; }
    float Frequency() const { return m_frequency; }
    void SetFrequency(float frequency) { m_frequency = frequency; }
    float Fresnel() const { return m_fresnel; }
    void SetFresnel(float fresnel) { m_fresnel = fresnel; }
    float SightDepth() const { return m_sightDepth; }
    void SetSightDepth(float depth) { m_sightDepth = depth; }
    float Turbidity() const { return m_turbidity; }
    void SetTurbidity(float turbidity) { m_turbidity = turbidity; }
    // What the program receives as "fTurbidityExponent".
    float TurbidityExponent() const { return m_turbidity != 0.0f ? 1.0f / m_turbidity : 1.0f; }
    float Time() const { return m_time; }
    const Vector2& TextureScale() const { return m_textureScale; }
    const MatriX4& TextureScaleTM() const { return m_textureScaleTM; }
    const std::string& SurfacePath() const { return m_surfacePath; }
    void SetSurfacePath(const char* path) { m_surfacePath = path != nullptr ? path : ""; }
    const std::vector<std::string>& MaterialPaths() const { return m_materialPaths; }
    void SetMaterialPath(const char* path);
    ITexture* ReflectionTexture() const { return m_reflectionTexture; }
    bool HasReflectionRenderer() const { return m_reflectionRenderer != nullptr; }

protected:
    INode3D* NewNode() override;

private:
    void ReleaseStreams();
    void MakeStreams();
    std::string SubsetMaterialName();
    // Whether a face of the surface mesh meets volume (taken into the
    // node's frame).
    bool VolumeMeetsSurface(IAABB* volume);
    void DrawSurface(I3Device* device);
    void BindStage(I3Device* device, int unit, ITexture* texture, const MatriX4& matrix);
    void SaveXML(IFile* file);
    void LoadXML(IFile* file);

    GeometryList m_geometry;               // borrowed from the streams
    std::vector<CMeshStream*> m_streams;   // one reference each
    ITerrain* m_surface = nullptr;         // one reference
    IMaterial* m_material = nullptr;       // one reference
    ITexture* m_waves[2] = {nullptr, nullptr};  // the material's stages 3 and 4; one reference each
    IMesh* m_mesh = nullptr;               // the surface's mesh, borrowed
    IUnknow* m_renderQueue = nullptr;      // one reference (class 1002), or null
    std::string m_surfacePath;
    std::vector<std::string> m_materialPaths;
    ITexture* m_reflectionTexture = nullptr;  // one reference
    IUnknow* m_sceneSource = nullptr;         // one reference (class 1021), or null
    IUnknow* m_reflectionRenderer = nullptr;  // one reference (class 1020), or null
    IUnknow* m_waterRenderer = nullptr;       // one reference (class 222), or null
    IProgram* m_program = nullptr;            // one reference, once the device could build it
    bool m_programAsked = false;
    MatriX4 m_textureScaleTM;
    unsigned int m_flags = 0;
    CResourceCallback* m_callback = nullptr;  // one reference of ours besides the manager's
    Vector2 m_textureScale{0.05f, 0.01f};
    Vector4 m_direction{0.05f, 0.0f, 0.075f, 0.0f};
    float m_frequency = 1.0f;
    float m_fresnel = 0.5f;
    float m_sightDepth = 3.0f;
    float m_turbidity = 1.0f;
    float m_time = 0.0f;
};

}  // namespace Vexa
