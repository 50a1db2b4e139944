/*
 * Builds GLSL programs from a vertex and a fragment source and sets their uniforms by name. Create
 * compiles both shaders, links them and prints the driver's log on one line when a step fails,
 * deleting what it made. Uniform locations are looked up once per name and cached, misses included
 * as -1. Each setter binds the program itself before its glUniform call, so callers need not call
 * Use first, and the program stays bound afterwards.
 */
#include "shader_program.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace Vexa::Device {

namespace {

// The info log of a shader or program, through the matching pair of calls.
template <class GetValue, class GetLog>
std::string InfoLog(GLuint id, GetValue getValue, GetLog getLog) {
    GLint length = 0;
    getValue(id, GL_INFO_LOG_LENGTH, &length);
    // A reported length of 0 still gets one byte, so text.data() is a terminated empty string
    // rather than a null pointer.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    getLog(id, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// The driver's log on one line.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Inner newlines become spaces once trailing ones are cut, e.g. "0:3: error\n0:4: error\n"
    // becomes "0:3: error 0:4: error".
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

GLuint Compile(GLenum kind, const char* text, const char* what) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    std::fprintf(stderr, "vexa_device: %s shader does not compile: %s\n", what, OneLine(InfoLog(shader, glGetShaderiv, glGetShaderInfoLog)).c_str());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

CShaderProgram* CShaderProgram::Create(const char* vertexText, const char* fragmentText) {
    if (vertexText == nullptr || fragmentText == nullptr) {
        std::fprintf(stderr, "vexa_device: program without %s source\n", vertexText == nullptr ? "vertex" : "fragment");
        return nullptr;
    }
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexText, "vertex");
    if (vertex == 0) return nullptr;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentText, "fragment");
    if (fragment == 0) {
        glDeleteShader(vertex);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting attached shaders only flags them; they go when the program is deleted, and the link
    // result is unaffected.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::fprintf(stderr, "vexa_device: program does not link: %s\n", OneLine(InfoLog(program, glGetProgramiv, glGetProgramInfoLog)).c_str());
        glDeleteProgram(program);
        return nullptr;
    }
    return new CShaderProgram(program);
}

CShaderProgram::~CShaderProgram() {
    if (m_id != 0) glDeleteProgram(m_id);
}

void CShaderProgram::Use() { glUseProgram(m_id); }

int CShaderProgram::Location(const char* name) {
    if (name == nullptr) return -1;
    auto found = m_locations.find(name);
    if (found != m_locations.end()) return found->second;
    const int location = glGetUniformLocation(m_id, name);
    // Misses are cached too, so a name the program lacks costs one driver lookup only.
    m_locations.emplace(name, location);
    return location;
}

void CShaderProgram::SetFloat(const char* name, float value) {
    const int location = Location(name);
    if (location < 0) return;
    // glUniform acts on the program in use, so the setter binds its own program first.
    glUseProgram(m_id);
    glUniform1f(location, value);
}

void CShaderProgram::SetInteger(const char* name, int value) {
    const int location = Location(name);
    if (location < 0) return;
    glUseProgram(m_id);
    glUniform1i(location, value);
}

void CShaderProgram::SetFloats(const char* name, const float* values, int count) {
    const int location = Location(name);
    if (location < 0 || values == nullptr || count < 1) return;
    glUseProgram(m_id);
    glUniform1fv(location, count, values);
}

void CShaderProgram::SetMatrix(const char* name, const MatriX4& matrix) {
    const int location = Location(name);
    if (location < 0) return;
    glUseProgram(m_id);
    // The matrix is passed from _11 without transposing, which relies on MatriX4 being stored
    // column by column.
    glUniformMatrix4fv(location, 1, GL_FALSE, &matrix._11);
}

void CShaderProgram::SetVector(const char* name, const Vector4* value, int count) {
    const int location = Location(name);
    if (location < 0 || value == nullptr || count < 1) return;
    glUseProgram(m_id);
    glUniform4fv(location, count, &value->x);
}

int CShaderProgram::GetAttributeLocation(const char* name) {
    return name != nullptr ? glGetAttribLocation(m_id, name) : -1;
}

int CShaderProgram::ArraySize(const char* name) {
    GLint count = 0;
    glGetProgramiv(m_id, GL_ACTIVE_UNIFORMS, &count);
    // Drivers may report an array uniform as "name[0]"; both spellings are accepted.
    const std::string base = name, indexed = base + "[0]";
    for (GLint i = 0; i < count; ++i) {
        char text[256];
        GLint size = 0;
        GLenum type = 0;
        // Names longer than 255 characters come back cut and never match.
        glGetActiveUniform(m_id, static_cast<GLuint>(i), sizeof text, nullptr, &size, &type, text);
        if (base == text || indexed == text) return size;
    }
    return 0;
}

void CShaderProgram::SetMatrices(const char* name, IVertexBuffer* matrices) {
    const int location = Location(name);
    if (location < 0 || matrices == nullptr || matrices->GetType() != GL_FLOAT || matrices->GetComponents() != 16)
        return;
    // Capped by the uniform array's size: 40 matrices for a 32-element array send 32, and an
    // inactive name gives 0 and sends nothing.
    const int count = std::min(matrices->GetCount(), ArraySize(name));
    const void* data = matrices->Lock();
    if (data != nullptr && count > 0) {
        glUseProgram(m_id);
        glUniformMatrix4fv(location, count, GL_FALSE, static_cast<const GLfloat*>(data));
    }
    // Unlock follows every Lock, also when Lock gave null or nothing was sent.
    matrices->Unlock();
}

}  // namespace Vexa::Device
