/*
 * Builds and deletes a Core inside gtest stdout capture, discarding whatever the core prints while
 * starting and ending.
 */
#include "support/quiet_core.h"

#include <gtest/gtest.h>

namespace Vexa::TestKit {

QuietCore::QuietCore() {
    testing::internal::CaptureStdout();
    m_core = new Core();
    testing::internal::GetCapturedStdout();
}

QuietCore::~QuietCore() {
    testing::internal::CaptureStdout();
    delete m_core;
    testing::internal::GetCapturedStdout();
}

}  // namespace Vexa::TestKit
