#pragma once
// An engine core made and ended in the current folder with its progress
// lines ("modules.win32", teardown) kept out of the test output.

#include "core/core.h"

namespace Vexa::TestKit {

class QuietCore {
public:
    QuietCore();
    ~QuietCore();
    QuietCore(const QuietCore&) = delete;
    QuietCore& operator=(const QuietCore&) = delete;

    Core* get() const { return m_core; }
    Core* operator->() const { return m_core; }
    operator Core*() const { return m_core; }

private:
    Core* m_core;
};

}  // namespace Vexa::TestKit
