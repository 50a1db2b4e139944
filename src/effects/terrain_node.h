#pragma once
// CTerrainNode (class id 219): places a terrain in the scene. It holds the
// terrain (one reference, delivered through the resource system or set
// directly) and the mesh it draws (one reference, so that the streams
// cooked from it never outlive it), the splatting textures (twelve
// patterns, three blend maps, a colour map; one reference each) and the
// terrain renderer (class id 223) that draws it. Stored as the node record
// plus its flag word; the XML element names the terrain data file and the
// texture files, and a save writes the heights and generated textures
// beside the scene. Picks descend a pyramid of block height bounds.

#include <list>
#include <string>
#include <vector>

#include "effects/terrain_picker.h"
#include "scene/node_base.h"
#include "vexa/terrain_node.h"

namespace Vexa {

class CAABB;
class CMeshStream;
class CResourceCallback;
class ITerrainRenderer;
class ITexture;

class CTerrainNode final : public CNodeBase<ITerrainNode> {
public:
    static constexpr unsigned int kInitialFlags = 0x1D000;
    static constexpr int kPatternCount = 12;
    static constexpr int kBlendMapCount = 3;
    // LoadResources flags.
    static constexpr int kHeights = 1;
    static constexpr int kTextures = 2;

    // A named entry of the node (FindEntry, AddEntry).
    struct Entry {
        int key = 0;
        std::string name;
        int value = 0;
    };

    explicit CTerrainNode(ICore* core);
    ~CTerrainNode() override;

    int ClassID() override;

    // INode3D
    // Null volume: visible. Otherwise the world box against the volume.
    bool TestVisible(IAABB* volume) override;
    bool Save(IFile* file) override;
    bool Load(IFile* file) override;
    bool Clone(INode3D** out) override;
    // Flag 1 with a terrain recomputes the node's box from the mesh positions.
    bool GetAABB(CAABB* out, int flags) override;
    void SetOffsetTM(const MatriX4* m) override;
    void SetLocalTM(const MatriX4* m) override;
    bool UpdateTM(DC_CONTEXT* dc) override;
    // Children first; a visible node with a terrain inside the terrain
    // frustum goes to the terrain renderer and its render queue.
    bool Cull(int stamp) override;
    // The terrain renderer draws pass 1.
    bool Render(int pass) override;
    // Code 0: the renderer and the queue drop what they prepared.
    void Notify(int code, int argument) override;
    // Flag 1: the mesh (outPos in the node's frame, outHit = (u, v, t,
    // world distance)); flag 2: the children as well.
    INode3D* Intersect(Vector3* outPos, Vector4* outHit, const Vector3* from, const Vector3* to, int flags,
                       INodeFilter* filter) override;
    // Flag 1: the node when a face of its mesh meets volume; flag 2: the
    // children as well.
    int CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) override;

    // IGeometryNode
    // The renderer's material (borrowed) whatever the segment; 1.
    int PickSubset(IMaterial** out, const Vector3* from, const Vector3* to) override;
    bool TestFlag(unsigned int bits) override { return (m_flags & bits) != 0; }
    void SetFlag(unsigned int bits, bool on) override { m_flags = on ? (m_flags | bits) : (m_flags & ~bits); }
    IAABB* GetWorldAABB() override;
    // Brings every geometry object's flags and matrices up to date first.
    GeometryList* GetStream() override;
    void SetRenderQueue(IUnknow* queue) override;

    // IMeshNode: the mesh is the terrain's; no skin, no bones.
    IMesh* GetMesh() override;
    void SetSkin(ISkin2*) override {}
    void SetMesh(IMesh*) override {}
    bool SetBoneNode(const char*, INode3D*) override { return false; }
    bool UpdateBoneMatrices() override { return false; }
    void Skin(int) override {}

    // ITerrainNode. Indices outside the slots give null and set nothing. A
    // texture set here replaces the slot's file name: the node saves the
    // texture it shows.
    ITexture2D* GetColorMap() override { return m_colorMap; }
    void SetColorMap(ITexture2D* texture) override;
    ITexture2D* GetBlendMap(int index) override;
    void SetBlendMap(ITexture2D* texture, int index) override;
    ITexture2D* GetPattern(int index) override;
    void SetPattern(ITexture2D* texture, int index) override;
    ITerrain* GetTerrain() override { return m_terrain; }
    void SetTerrain(ITerrain* terrain) override;

    // The terrain node's own operations.
    // kHeights asks the resource system for the terrain file (synchronously);
    // kTextures loads the named textures through the device. True.
    virtual bool LoadResources(int flags);
    // Null when absent (borrowed; valid until the entry is removed).
    virtual Entry* FindEntry(const char* name);
    virtual Entry* FindEntry(int key);
    // The entry of that name, appended with the lowest free key if new.
    virtual Entry* AddEntry(const char* name);
    // Removes every entry of that name.
    virtual void RemoveEntry(const char* name);
    // The moving triangle (a, b, c) along motion against the mesh faces, in
    // the node's frame: the smallest distance and its contact point. False
    // when nothing is met.
    virtual bool SweepTriangle(float* distance, Vector3* contact, const Vector3* a, const Vector3* b,
                               const Vector3* c, const Vector3* motion);
    // Every geometry object receives m · bias as matrix 1.
    virtual void SetEffectMatrix(const MatriX4* m);

    // The height of the terrain surface over (x, y) of the node's frame;
    // false without a terrain or outside its grid.
    bool GetHeight(float x, float y, float* height);
    // The world z of the surface where the line through the world point
    // (x, y) along the node's height axis meets it (for worlds with z up),
    // found by a pick; false when the line misses the terrain or the height
    // axis lies flat in the world.
    bool GetWorldHeight(float x, float y, float* height);

    const std::string& TerrainFile() const { return m_terrainFile; }
    void SetTerrainFile(const char* path) { m_terrainFile = path != nullptr ? path : ""; }
    const std::string& ColorMapFile() const { return m_colorMapFile; }
    void SetColorMapFile(const char* path) { m_colorMapFile = path != nullptr ? path : ""; }
    // "" outside the slots.
    const std::string& PatternFile(int index) const;
    void SetPatternFile(int index, const char* path);
    const std::string& BlendMapFile(int index) const;
    void SetBlendMapFile(int index, const char* path);
    unsigned int Flags() const { return m_flags; }
    ITerrainRenderer* Renderer() const { return m_renderer; }
    // The matrix texture lookups take after the renderer's transform:
    // scale (0.5, 0.5, 1) then translation (0.5, 0.5, 0), from -1..1 to 0..1.
    static MatriX4 TextureBias();

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    void ReleaseStreams();
    // Cooks or shares the streams of the terrain's mesh for this node.
    void MakeStreams();
    // Streams, box and pick structure follow the terrain's mesh when the
    // terrain changed it since they were made.
    void FollowTerrain();
    void SyncWorldBox();
    void SaveXML(IFile* file);
    void LoadXML(IFile* file);
    // Replaces slot's texture (one reference kept).
    static void Assign(ITexture2D*& slot, ITexture2D* texture);
    // The texture of name through the device, clamped to the edge when
    // asked (a new reference), or null.
    ITexture2D* OpenTexture(const std::string& name, bool clamp);
    // Writes texture to a new file named after base under "media" beside the
    // scene, and answers that path ("" when it could not be written).
    std::string SaveTextureBeside(IFile* file, ITexture2D* texture, const std::string& base);

    std::vector<CMeshStream*> m_streams;  // one reference each
    GeometryList m_geometry;              // borrowed from the streams
    ITerrainRenderer* m_renderer = nullptr;  // one reference, or null without a device module
    ITerrain* m_terrain = nullptr;        // one reference
    IUnknow* m_renderQueue = nullptr;     // one reference (class 1002), or null
    IMesh* m_mesh = nullptr;              // one reference: the mesh the streams were made from
    uint64_t m_revision = 0;              // of the terrain, when the streams and picker were made
    std::string m_colorMapFile;
    std::string m_terrainFile;
    std::string m_patternFiles[kPatternCount];
    std::string m_blendFiles[kBlendMapCount];
    ITexture2D* m_patterns[kPatternCount] = {};
    ITexture2D* m_blendMaps[kBlendMapCount] = {};
    ITexture2D* m_colorMap = nullptr;
    std::list<Entry> m_entries;           // a list: entries handed out stay where they are
    unsigned int m_flags = kInitialFlags;
    CAABB* m_worldBox;                    // one reference
    CResourceCallback* m_callback = nullptr;  // one reference of ours besides the manager's
    TerrainPicker m_picker;
};

}  // namespace Vexa
