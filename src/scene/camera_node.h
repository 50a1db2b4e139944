#pragma once
// CameraNode (class id 205): a scene node that owns a Camera2 and aims it
// from its node transform at every UpdateTM, so that cameras are placed,
// animated and saved with their scene. Owns one reference of its camera and
// of the render-queue object (class 1002) it asks for at construction.

#include "scene/node_base.h"
#include "vexa/camera.h"

namespace Vexa {

class CameraNode final : public CNodeBase<ICameraNode> {
public:
    explicit CameraNode(ICore* core);
    ~CameraNode() override;

    int ClassID() override;
    ICamera* GetCamera() override { return m_camera; }
    bool Load(IFile* file) override;
    bool UpdateTM(DC_CONTEXT* dc) override;

    // Aims the camera: eye at the node's origin, looking down its -z axis
    // with its +y axis up. Returns the camera's Create result.
    virtual bool SyncCamera();
    // Takes over another camera's placement (as the node transform) and its
    // projection mode, field of view, far and near distances.
    virtual bool CopyCamera(ICamera* source);

protected:
    INode3D* NewNode() override;
    bool SaveClassData(IFile* file) override;
    bool LoadClassData(IFile* file) override;

private:
    ICamera* m_camera;                  // one reference
    IUnknow* m_renderQueue = nullptr;   // one reference (class 1002), or null
};

}  // namespace Vexa
