#pragma once
// What the package tests share: a core started in a scratch folder with the
// package module in its module list, packages asked for the way the engine
// asks, package files written with the package writer, and test bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "package_writer.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/file.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa::TestKit {

// The package module the build puts beside the main module.
inline std::string PackageModulePath() { return TestKit::EngineModulePath("package"); }

// Releases a counted object at the end of a scope.
struct ReleaseRef {
    void operator()(IUnknow* object) const {
        if (object != nullptr) object->Release();
    }
};
template <class T>
using Ref = std::unique_ptr<T, ReleaseRef>;

// n bytes that neither compress nor repeat, zero bytes included.
inline std::string NoiseBytes(size_t n, uint32_t seed = 1) {
    std::string bytes(n, '\0');
    uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

inline void WritePackageFile(const std::string& path, const std::vector<Tools::PackageEntry>& entries,
                             const std::string& password, bool compress = true) {
    Tools::PackageOptions options;
    options.password = password;
    options.compress = compress;
    ASSERT_EQ(Tools::WritePackage(entries, path, options), "");
}

// A scratch folder named after the running test, holding a module list with
// the package module, and a core started in it.
class PackageCoreTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = std::make_unique<ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteFile(Core::kModuleListName, PackageModulePath() + "\n");
        testing::internal::CaptureStdout();
        m_core = std::make_unique<Core>();
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(out.find("vexa_package.so ...OK."), std::string::npos) << out;
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        m_core.reset();
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }

    // The answer of the factory manager to class id 3: the package, or null.
    Ref<IPackage> Package(int kind, const char* name = "", const char* password = "") {
        PackageRequest request{kind, name, password};
        return Ask(&request);
    }
    Ref<IPackage> Ask(PackageRequest* request) {
        IUnknow* out = nullptr;
        const int code = m_core->GetFactoryManager()->Query(&out, ClassId::Package, request);
        EXPECT_EQ(code == 0, out != nullptr) << "result " << code;
        auto* package = dynamic_cast<IPackage*>(out);
        EXPECT_EQ(package == nullptr, out == nullptr) << "the answer is a package";
        return Ref<IPackage>(package);
    }

    std::unique_ptr<ScopedWorkDir> m_dir;
    std::unique_ptr<Core> m_core;
};

}  // namespace Vexa::TestKit
