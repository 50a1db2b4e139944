#pragma once
// The terrain renderer (class id 223): draws the terrain nodes handed to it
// during a frame's cull with the splatting program of the system package
// ("shaders/terrain/terrain.v" and ".f"), asked of the device once. Each
// terrain node makes its own renderer and holds it; the renderer holds the
// plain material the terrain's subsets are named after and the program
// (one reference each), and keeps its nodes borrowed for one frame.

#include <vector>

#include "device_shared.h"
#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/terrain_renderer.h"

namespace Vexa::Device {

class CShaderProgram;

class CTerrainRenderer final : public Counted<ITerrainRenderer> {
public:
    // The core (borrowed; may be null) reaches the system package.
    CTerrainRenderer(SharedState state, ICore* core) : m_state(std::move(state)), m_core(core) {}
    ~CTerrainRenderer() override;

    int ClassID() override;
    void Add(ITerrainNode* node, int mode) override;
    void Drop(ITerrainNode* node, int mode) override;
    IMaterial* GetMaterial() override;
    const MatriX4* GetTransform() override { return &m_transform; }
    // Pass 1 only. The model-view matrix holds the view; lighting and the
    // lights the node may see are switched by the caller, the fog by the frame.
    bool Render(ITerrainNode* node, int pass) override;

private:
    // The program, asked for once while the device is ready; null when the
    // package or the driver cannot give it.
    CShaderProgram* Program();
    // Whether node was added in the frame being drawn.
    bool Added(ITerrainNode* node);

    SharedState m_state;
    ICore* m_core;
    IMaterial* m_material = nullptr;   // one reference, or null
    CShaderProgram* m_program = nullptr;  // one reference, or null
    bool m_programAsked = false;
    MatriX4 m_transform;
    std::vector<ITerrainNode*> m_nodes;  // borrowed, for the frame m_frame
    uint64_t m_frame = 0;
};

}  // namespace Vexa::Device
