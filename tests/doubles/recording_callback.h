#pragma once
// A resource callback that records what the resource manager tells it. Its
// record lives outside it (the manager may end the callback after the test
// body), and it reports a fixed location for the manager's loading order.

#include <vector>

#include "vexa/counted.h"
#include "vexa/math/vector3.h"
#include "vexa/resource.h"

namespace Vexa::TestKit {

struct CallbackRecord {
    std::vector<IUnknow*> loads;  // the data objects delivered (borrowed; may be null)
    int unloads = 0;
    bool destroyed = false;
};

class RecordingCallback final : public Counted<IResourceCallback> {
public:
    RecordingCallback(CallbackRecord* record, Vector3 center, int state = 3)
        : m_record(record), m_center(center), m_state(state) {}
    ~RecordingCallback() override { m_record->destroyed = true; }

    int GetState() override { return m_state; }
    bool GetLocation(Vector3& center, float& size) override {
        center = m_center;
        size = 0.0f;
        return true;
    }
    double GetFactor() override { return 1.0; }
    IUnknow* GetOwner() override { return nullptr; }
    int OnLoad(IUnknow* data) override {
        m_record->loads.push_back(data);
        m_state |= CallbackState::Delivered;
        // A one-shot callback gives up the reference the manager passed back.
        if ((m_state & CallbackState::OneShot) != 0) Release();
        return 1;
    }
    int OnUnload() override {
        ++m_record->unloads;
        m_state &= ~CallbackState::Delivered;
        return 0;
    }
    int Reserved() override { return 0; }

private:
    CallbackRecord* m_record;
    Vector3 m_center;
    int m_state;
};

}  // namespace Vexa::TestKit
