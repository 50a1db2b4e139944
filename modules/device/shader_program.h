#pragma once
// A GLSL 1.20 program linked from a vertex and a fragment source. Create
// prints what the compiler or linker said to standard error, once per
// failed program, and answers null.

#include <string>
#include <unordered_map>

#include "vexa/counted.h"
#include "vexa/math/matrix4.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CShaderProgram final : public Counted<IProgram> {
public:
    // One reference, or null when a source is missing or does not build.
    static CShaderProgram* Create(const char* vertexText, const char* fragmentText);
    ~CShaderProgram() override;

    void Use() override;
    // Uniforms the program does not have are ignored.
    void SetFloat(const char* name, float value) override;
    void SetVector(const char* name, const Vector4* value, int count) override;
    // For the module's own programs: a sampler unit or integer, a float
    // array, one matrix (stored column by column, as MatriX4 is).
    void SetInteger(const char* name, int value);
    void SetFloats(const char* name, const float* values, int count);
    void SetMatrix(const char* name, const MatriX4& matrix);
    int GetAttributeLocation(const char* name) override;
    void SetMatrices(const char* name, IVertexBuffer* matrices) override;

private:
    explicit CShaderProgram(unsigned id) : m_id(id) {}
    int Location(const char* name);
    // The number of elements of the active uniform array name; 0 without one.
    int ArraySize(const char* name);

    unsigned m_id;
    std::unordered_map<std::string, int> m_locations;
};

}  // namespace Vexa::Device
