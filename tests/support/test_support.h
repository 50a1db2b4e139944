#pragma once
// Shared helpers of the engine's test programs: scratch folders, files,
// the test modules and a few counted objects.

#include <string>

#include "scene/bounds/aabb.h"
#include "vexa/counted.h"
#include "vexa/data_sl.h"

namespace Vexa::TestKit {

// A fresh, empty folder under the test work folder that is the current
// directory for the life of the object.
class ScopedWorkDir {
public:
    explicit ScopedWorkDir(const std::string& name);
    ~ScopedWorkDir();
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// Saves data into a new disk file at path; false when the file cannot be
// made or the object refuses.
bool SaveToFile(IDataSL* data, const char* path);

// An input a fuzz target once failed on, kept under tests/fuzz/findings
// ("image/jpeg-huffman-counts-overflow.jpg").
inline std::string FuzzFindingPath(const std::string& name) {
    return std::string(VEXA_FUZZ_FINDINGS_DIR) + "/" + name;
}

// The full path of a test module built from tests/doubles/modules.
std::string TestModulePath(const std::string& name);
// The full path of an engine module built from modules/, by its short name
// ("xml" for build/lib/vexa_xml.so).
std::string EngineModulePath(const std::string& name);
// The log a test module keeps of its queries and destructions; ResetTestModule
// empties it.
std::string TestModuleLog(const std::string& name);
void ResetTestModule(const std::string& name);

// A counted object that tells when it ends.
class TrackedObject final : public Counted<IUnknow> {
public:
    explicit TrackedObject(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~TrackedObject() override {
        if (m_destroyed != nullptr) *m_destroyed = true;
    }
    int Count() const { return m_refCount; }

private:
    bool* m_destroyed;
};

// A plain box that tells its reference count: stands in for a frustum.
class PlainAABB final : public CAABB {
public:
    int Count() const { return m_refCount; }
};

}  // namespace Vexa::TestKit
