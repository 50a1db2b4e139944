/*
 * Draws terrain nodes with a splatting program over twelve pattern, three blend and one colour
 * texture units. Add collects the nodes culled in the current frame number, clearing the list when
 * a new frame starts, and Render draws only nodes so collected, in pass 1. Render sets the
 * program's uniforms from the fixed-function state (lights, lighting, fog) and from the node's
 * textures, draws each of the node's geometry objects under its object matrix, then switches the
 * states off again, unbinds every unit and ends the program.
 */
#include "terrain_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

#include "geometry_object.h"
#include "gl_device.h"
#include "shader_program.h"
#include "vexa/class_ids.h"
#include "vexa/mesh.h"
#include "vexa/system_package.h"
#include "vexa/terrain_node.h"

namespace Vexa::Device {

namespace {

constexpr int kPatterns = 12;
constexpr int kBlendMaps = 3;
// Units 0 to 11 hold patterns, 12 to 14 blend maps and 15 the colour map: 16 units, which the
// driver must offer.
constexpr int kColorUnit = kPatterns + kBlendMaps;
constexpr int kUnits = kColorUnit + 1;
// Pattern repeats per grid unit: one pattern picture covers eight cells.
constexpr float kPatternScale = 0.125f;

const char* const kSamplerNames[kUnits] = {"pattern0", "pattern1", "pattern2", "pattern3", "pattern4", "pattern5",
                                           "pattern6", "pattern7", "pattern8", "pattern9", "pattern10", "pattern11",
                                           "blend0",   "blend1",   "blend2",   "colorMap"};

// The fog mode the frame set, as the program numbers it.
float FogMode() {
    if (!glIsEnabled(GL_FOG)) return 0.0f;
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    // 0 without fog, 1 linear, 2 exponential, and 3 for any other mode.
    return mode == GL_LINEAR ? 1.0f : mode == GL_EXP ? 2.0f : 3.0f;
}

// Leaves the given unit active; a null texture unbinds the unit's 2D target.
void Bind(int unit, ITexture* texture) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    if (texture != nullptr)
        texture->Bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

CTerrainRenderer::~CTerrainRenderer() {
    SafeRelease(m_program);
    SafeRelease(m_material);
}

int CTerrainRenderer::ClassID() { return ClassId::TerrainRenderer; }

void CTerrainRenderer::Add(ITerrainNode* node, int /*mode*/) {
    if (node == nullptr) return;
    // A new frame number drops the last frame's nodes first, so nodes are borrowed for one frame
    // only; a node added twice is kept once.
    if (m_frame != m_state->frameNumber) {
        m_nodes.clear();
        m_frame = m_state->frameNumber;
    }
    if (std::find(m_nodes.begin(), m_nodes.end(), node) == m_nodes.end()) m_nodes.push_back(node);
}

void CTerrainRenderer::Drop(ITerrainNode* node, int /*mode*/) {
    // Works in any frame; a node not in the list is ignored, and mode is not used.
    m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), node), m_nodes.end());
}

bool CTerrainRenderer::Added(ITerrainNode* node) {
    return m_frame == m_state->frameNumber && std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

IMaterial* CTerrainRenderer::GetMaterial() {
    if (m_material == nullptr && m_state->device != nullptr)
        m_material = m_state->device->LoadMaterial(CGLDevice::kNullMaterial);
    return m_material;
}

CShaderProgram* CTerrainRenderer::Program() {
    CGLDevice* device = m_state->device;
    // Without a ready device it answers null and asks again later; once asked, a failure (too few
    // units, no package texts, no program) stays null with no retry.
    if (m_programAsked || device == nullptr || !device->IsReady()) return m_program;
    m_programAsked = true;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    static const char* const kNames[2] = {"shaders/terrain/terrain.v", "shaders/terrain/terrain.f"};
    std::string texts[2];
    if (units < kUnits || !ReadSystemTexts(m_core, kNames, texts, 2)) return nullptr;
    IProgram* program = device->CreateProgram(texts[0].c_str(), texts[1].c_str(), 1);
    // A program of another class is released and counts as none.
    m_program = dynamic_cast<CShaderProgram*>(program);
    if (m_program == nullptr) SafeRelease(program);
    return m_program;
}

bool CTerrainRenderer::Render(ITerrainNode* node, int pass) {
    CGLDevice* device = m_state->device;
    if (pass != 1 || node == nullptr || device == nullptr || !Added(node)) return false;
    IMesh* mesh = node->GetMesh();
    const size_t vertices = mesh != nullptr ? mesh->Handle()->positions.size() : 0;
    // The mesh is taken as a square grid: 4225 vertices give side 65 and gridScale 1/64; fewer
    // than three vertices round to a side below 2 and nothing is drawn.
    const int side = int(std::lround(std::sqrt(double(vertices))));
    CShaderProgram* program = Program();
    if (program == nullptr || side < 2) return false;
    GeometryList* geometry = node->GetStream();

    program->Use();
    program->SetFloat("gridScale", 1.0f / float(side - 1));
    program->SetFloat("patternScale", kPatternScale);
    float lightOn[8] = {};
    // Which of the first eight lights the caller enabled, as 1 or 0 each.
    for (int i = 0; i < 8; ++i) lightOn[i] = glIsEnabled(GLenum(GL_LIGHT0 + i)) ? 1.0f : 0.0f;
    program->SetFloat("lit", glIsEnabled(GL_LIGHTING) ? 1.0f : 0.0f);
    program->SetFloats("lightOn", lightOn, 8);
    program->SetFloat("fogMode", FogMode());
    float patternOn[kPatterns], blendOn[kBlendMaps];
    for (int k = 0; k < kPatterns; ++k) {
        ITexture2D* texture = node->GetPattern(k);
        patternOn[k] = texture != nullptr ? 1.0f : 0.0f;
        Bind(k, texture);
    }
    for (int k = 0; k < kBlendMaps; ++k) {
        ITexture2D* texture = node->GetBlendMap(k);
        blendOn[k] = texture != nullptr ? 1.0f : 0.0f;
        Bind(kPatterns + k, texture);
    }
    Bind(kColorUnit, node->GetColorMap());
    // Each sampler uniform is set every call to the unit its texture was bound to above.
    for (int unit = 0; unit < kUnits; ++unit) program->SetInteger(kSamplerNames[unit], unit);
    program->SetFloats("patternOn", patternOn, kPatterns);
    program->SetFloats("blendOn", blendOn, kBlendMaps);
    program->SetFloat("colorOn", node->GetColorMap() != nullptr ? 1.0f : 0.0f);

    device->MatrixMode(GL_MODELVIEW);
    device->PushMatrix();
    const MatriX4 object = node->GetObjectTM();
    device->MultMatrix(&object);
    device->SetState(GL_CULL_FACE, 1);
    device->SetState(GL_VERTEX_ARRAY, 1);
    for (IGeometryObject* draw : *geometry) {
        IVertexBuffer* positions = draw->GetBuffer(Semantic::Positions, 0);
        IVertexBuffer* normals = draw->GetBuffer(Semantic::Normals, 0);
        IVertexBuffer* indices = draw->GetBuffer(Semantic::Indices, 0);
        if (positions == nullptr || indices == nullptr) continue;
        auto* recorded = dynamic_cast<CGeometryObject*>(draw);
        // Geometry of another class gets a default-constructed matrix.
        program->SetMatrix("effect", recorded != nullptr ? recorded->Matrix(1) : MatriX4());
        device->SetPositionBuffer(positions);
        // The normal array follows each object's buffers, so an object without normals does not
        // draw with the previous object's.
        device->SetState(GL_NORMAL_ARRAY, normals != nullptr ? 1 : 0);
        if (normals != nullptr) device->SetNormalBuffer(normals);
        device->DrawIndexedBuffer(GL_TRIANGLES, indices);
    }
    device->SetState(GL_NORMAL_ARRAY, 0);
    device->SetState(GL_VERTEX_ARRAY, 0);
    device->SetState(GL_CULL_FACE, 0);
    device->PopMatrix();
    // Unbinds every unit, ending on unit 0, which is then the active unit.
    for (int unit = kUnits - 1; unit >= 0; --unit) Bind(unit, nullptr);
    device->EndProgram();
    return true;
}

}  // namespace Vexa::Device
