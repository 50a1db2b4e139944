// Spline files, loaded by the spline module as a spline node asks for them
// (class id 32 with the file's name, opened through the package module); a
// spline that loads is saved again, reshaped, and handed to a spline node
// that bounds its line.

#include "effects/spline_node.h"
#include "fuzz_session.h"
#include "scene/bounds/aabb.h"
#include "support/in_memory_file.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/mesh.h"
#include "vexa/requests.h"
#include "vexa/spline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Vexa::Core* core = Vexa::Fuzz::SharedCore({"package", "spline"});
    if (!Vexa::Fuzz::WriteBytes("input.line", Vexa::Fuzz::Bytes(data, size))) return 0;
    Vexa::ResourceRequest request;
    request.name = "input.line";
    Vexa::IUnknow* made = nullptr;
    if (core->GetFactoryManager()->Query(&made, Vexa::ClassId::Spline, &request) != 0 || made == nullptr) return 0;
    if (auto* spline = dynamic_cast<Vexa::ISpline*>(made)) {
        auto* saved = new Vexa::TestKit::MemoryFile();
        spline->Save(saved);
        saved->Release();
        // Every change of shape rebuilds the line from what was loaded.
        spline->SetWidth(spline->GetWidth() > 0 ? 0.0f : 0.5f);
        spline->SetKind(1 - spline->GetKind());
        Vexa::IUnknow* nodeData = spline;
        Vexa::IUnknow* node = nullptr;
        if (core->GetFactoryManager()->Query(&node, Vexa::ClassId::SplineNode, &nodeData) == 0 && node != nullptr) {
            Vexa::CAABB box;
            if (auto* splineNode = dynamic_cast<Vexa::CSplineNode*>(node)) splineNode->GetAABB(&box, 1);
            node->Release();
        }
    }
    made->Release();
    return 0;
}
