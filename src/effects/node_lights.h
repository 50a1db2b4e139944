#pragma once
// The frame's lights as one node sees them. The device places the lights the
// environment root collected in its light slots for the whole frame; a node
// that draws lit switches off, for its own draw, the lights whose include or
// exclude list leaves it out, and switches them on again afterwards.

namespace Vexa {

class I3Device;
class ICore;

class NodeLights {
public:
    // Switches the device's lights for the node called name; lit() tells
    // whether any light reaches it.
    NodeLights(ICore* core, I3Device* device, const char* name);
    // Every slot the frame uses is on again.
    ~NodeLights();
    NodeLights(const NodeLights&) = delete;
    NodeLights& operator=(const NodeLights&) = delete;

    bool lit() const { return m_reaching != 0; }

private:
    I3Device* m_device;
    int m_used = 0;      // slots the frame's lights take
    int m_reaching = 0;  // of those, the lights that reach the node
};

}  // namespace Vexa
