#pragma once
// Creation records passed as the third argument of Query. Where a record
// holds a pointer, the field is pointer-sized.

namespace Vexa {

// Class id 3 (a package of the package module).
struct PackageRequest {
    int mode = 0;
    const char* name = "";
    const char* password = "";
};

}  // namespace Vexa
