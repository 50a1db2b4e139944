/*
 * Copies the bound viewport's colour and depth into two textures kept in the shared state, at most
 * once per frame number, and hands them out borrowed; the scene texture source answers the colour
 * copy.
 */
#include "scene_texture_source.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl_device.h"
#include "texture.h"
#include "vexa/class_ids.h"

namespace Vexa::Device {

namespace {

bool CopyViewport(CTexture*& texture, const char* name, bool depth, const GLint* viewport) {
    // Made on first use and kept in the state; Allocate is asked for the viewport's size on every
    // copy.
    if (texture == nullptr) texture = CTexture::CreateTarget(name, depth);
    if (texture == nullptr || !texture->Allocate(viewport[2], viewport[3])) return false;
    glBindTexture(GL_TEXTURE_2D, texture->Id());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace

CTexture* SceneCopy(ModuleState& state, bool depth) {
    if (state.device == nullptr || !state.device->IsReady()) return nullptr;
    // Both copies are taken together; when either fails, sceneCopyFrame is not advanced, so the
    // next ask in the same frame copies again.
    if (state.sceneCopyFrame != state.frameNumber) {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const bool color = CopyViewport(state.sceneColor, "scene@color", false, viewport);
        const bool deep = CopyViewport(state.sceneDepth, "scene@depth", true, viewport);
        if (!color || !deep) return nullptr;
        state.sceneCopyFrame = state.frameNumber;
    }
    return depth ? state.sceneDepth : state.sceneColor;
}

int CSceneTextureSource::ClassID() { return ClassId::SceneTextureSource; }

ITexture* CSceneTextureSource::GetTexture() { return SceneCopy(*m_state, false); }

}  // namespace Vexa::Device
