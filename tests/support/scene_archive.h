#pragma once
// Opening a scene file the way scripts do: the scene archive (class id
// 30003) of the core's factories.

#include "vexa/archive.h"
#include "vexa/class_ids.h"
#include "vexa/core.h"
#include "vexa/factory_manager.h"
#include "vexa/requests.h"

namespace Vexa::TestKit {

// The scene archive of the scene file at path (one reference), or null.
inline IM2Archive* OpenSceneArchive(ICore* core, const char* path) {
    OpenRequest request;
    request.mode = 2;
    request.text = path;
    IUnknow* made = nullptr;
    if (core->GetFactoryManager()->Query(&made, ClassId::M2Archive, &request) != 0) return nullptr;
    auto* archive = dynamic_cast<IM2Archive*>(made);
    if (archive == nullptr && made != nullptr) made->Release();
    return archive;
}

}  // namespace Vexa::TestKit
