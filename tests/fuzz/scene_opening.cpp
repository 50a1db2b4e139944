/*
 * Opens kScenePath through the factory manager as an archive in mode 2 and lets the resource
 * manager run one update. It then saves the archive's node tree into a memory file that is
 * dropped.
 */
#include "scene_opening.h"

#include "fuzz_session.h"
#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/node.h"
#include "vexa/requests.h"
#include "vexa/resource_manager.h"

namespace Vexa::Fuzz {

void OpenScene(ICore* core) {
    OpenRequest request;
    request.mode = 2;
    request.text = kScenePath;
    IUnknow* made = nullptr;
    if (core->GetFactoryManager()->Query(&made, ClassId::M2Archive, &request) != 0) return;
    if (auto* archive = dynamic_cast<IM2Archive*>(made)) {
        if (IResourceManager* resources = core->GetResourceManager()) resources->Update();
        if (INode3D* top = archive->GetNode()) {
            auto* saved = new TestKit::MemoryFile();
            top->Save(saved);
            saved->Release();
        }
    }
    made->Release();
}

}  // namespace Vexa::Fuzz
