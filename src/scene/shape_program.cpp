/*
 * Shares one reference-counted program among its holders. The first Acquire builds it on the
 * device from two system texts, and later calls add a reference. Drop releases one reference and
 * empties the slot after the last, so the next Acquire builds it again.
 */
#include "scene/shape_program.h"

#include <string>
#include <vector>

#include "vexa/system_package.h"

namespace Vexa {

bool ShapeProgram::Acquire(ICore* core, I3Device* device) {
    if (m_program != nullptr) {
        m_program->AddRef();
        ++m_holders;
        return true;
    }
    if (device == nullptr) return false;
    const std::vector<std::string> texts =
        ReadSystemTexts(core, {"shaders/filter/sillhouette.v", "shaders/filter/sillhouette.f"});
    m_program = device->CreateProgram(texts[0].c_str(), texts[1].c_str(), 1);
    if (m_program == nullptr) return false;
    m_holders = 1;
    return true;
}

void ShapeProgram::Drop() {
    if (m_program == nullptr || m_holders <= 0) return;
    IProgram* program = m_program;
    // The pointer is copied first because emptying the slot must not lose the reference still to
    // be released.
    if (--m_holders == 0) m_program = nullptr;
    program->Release();
}

}  // namespace Vexa
