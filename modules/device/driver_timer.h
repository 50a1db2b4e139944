#pragma once
// Adds the time spent in one call into the driver to the device's totals,
// for the benchmark's share of frame time spent inside the driver.

#include <chrono>

#include "gl_device.h"

namespace Vexa::Device {

class DriverTimer {
public:
    explicit DriverTimer(CGLDevice& device) : m_device(device), m_start(std::chrono::steady_clock::now()) {}
    ~DriverTimer() {
        m_device.m_driverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        ++m_device.m_driverCalls;
    }
    DriverTimer(const DriverTimer&) = delete;
    DriverTimer& operator=(const DriverTimer&) = delete;

private:
    CGLDevice& m_device;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace Vexa::Device
