#pragma once
// A 2D texture the device loaded from a picture file. Load modes: 0 plain
// (linear filtering, repeating), bit 4 with mipmaps, bit 8 clamped to the
// edge (projected pictures must not repeat). The device's cache keeps one
// reference per name and mode; callers get their own.

#include <string>

#include "image_file.h"
#include "vexa/counted.h"
#include "vexa/render.h"

namespace Vexa::Device {

class CTexture final : public Counted<ITexture2D> {
public:
    static constexpr int kMipmaps = 4;
    static constexpr int kClamp = 8;

    // A texture of the picture (one reference), or null when the driver
    // refuses it.
    static CTexture* Create(const std::string& name, const Image& image, int mode);
    // An empty texture that frames are drawn or copied into: colour (RGBA)
    // or depth, linear and clamped to the edge; Allocate gives it storage.
    // One reference, or null when the driver refuses.
    static CTexture* CreateTarget(const std::string& name, bool depth);
    ~CTexture() override;

    void Bind() override;
    void SetParameter(int name, int value) override;
    // PNG or TGA by the extension; false when the file cannot be written.
    bool SaveToFile(const char* path) override;
    const char* Name() override { return m_name.c_str(); }
    void GetSize(int* width, int* height) override;

    // Storage for width x height, its content undefined; nothing when the
    // size is already that. False for a size the driver refuses.
    bool Allocate(int width, int height);
    unsigned Id() const { return m_id; }

private:
    CTexture(std::string name, unsigned id, int width, int height, bool depth = false);

    std::string m_name;
    unsigned m_id;
    int m_width;
    int m_height;
    bool m_depth;
};

}  // namespace Vexa::Device
