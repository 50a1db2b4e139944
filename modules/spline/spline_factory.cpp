/*
 * Makes splines for the core: an empty one for a request without a name, else one loaded from the
 * named file, opened through a package asked for at the first load.
 */
#include "spline_factory.h"

#include "spline.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa::Splines {

CSplineFactory::~CSplineFactory() { SafeRelease(m_package); }

IFile* CSplineFactory::OpenFile(const char* name) {
    if (!m_packageAsked) {
        // Marked before asking, so a package that cannot be had is asked for only once.
        m_packageAsked = true;
        PackageRequest paths;
        paths.mode = PackageKind::Paths;
        if (IFactoryManager* manager = m_core != nullptr ? m_core->GetFactoryManager() : nullptr)
            manager->Query(&m_package, ClassId::Package, &paths);
    }
    auto* package = dynamic_cast<IPackage*>(m_package);
    return package != nullptr ? package->Open(name, 1) : nullptr;
}

int CSplineFactory::Query(IUnknow** out, int classId, void* arg) {
    if (out == nullptr || classId != ClassId::Spline) return -1;
    const auto* request = static_cast<const ResourceRequest*>(arg);
    if (request == nullptr || request->name == nullptr || request->name[0] == '\0') {
        *out = new CSpline(m_core);
        return 0;
    }
    IFile* file = OpenFile(request->name);
    if (file == nullptr) return -1;
    auto* spline = new CSpline(m_core);
    const bool loaded = spline->Load(file);
    // The file is released whether or not the load worked, and a spline that failed to load is
    // released.
    file->Release();
    if (!loaded) {
        spline->Release();
        return -1;
    }
    *out = spline;
    return 0;
}

}  // namespace Vexa::Splines
