#pragma once
// Creation records passed as the third argument of Query. Where a record
// holds a pointer, the field is pointer-sized.

#include <cstddef>
#include <cstdint>

namespace Vexa {

class IResourceCallback;

// Class id 3 (a package of the package module).
struct PackageRequest {
    int mode = 0;
    const char* name = "";
    const char* password = "";
};

// A request for named data (meshes, skins, animations, terrains) to the
// resource factory. Requesters zero the whole record before filling it.
struct ResourceRequest {
    int32_t reserved = 0;
    int32_t id = 0;                          // 0: the name's hash
    const char* name = nullptr;              // the resource path, or null
    IResourceCallback* callback = nullptr;   // told when the data arrives, or null
};

// Archives (class 30003) and XML documents (class 33); the first four fields
// have the layout of ResourceRequest.
struct OpenRequest {
    int32_t mode = 0;
    int32_t id = 0;
    const char* text = nullptr;              // a name or a document text
    IResourceCallback* callback = nullptr;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
};
static_assert(offsetof(OpenRequest, mode) == offsetof(ResourceRequest, reserved));
static_assert(offsetof(OpenRequest, text) == offsetof(ResourceRequest, name));
static_assert(offsetof(OpenRequest, callback) == offsetof(ResourceRequest, callback));

}  // namespace Vexa
