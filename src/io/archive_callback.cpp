/*
 * The Delivered flag lets OnLoad pass one archive to the reference node, then refuses repeats
 * until OnUnload clears it.
 */
#include "io/archive_callback.h"

#include "scene/reference_node.h"
#include "vexa/archive.h"

namespace Vexa {

int CMxArchiveCallback::OnLoad(IUnknow* data) {
    if ((m_state & CallbackState::Delivered) != 0) return 0;
    m_state |= CallbackState::Delivered;
    // The flag is already set, so a later call answers 0.
    if (m_owner == nullptr) return 1;
    m_owner->SetArchive(dynamic_cast<IM2Archive*>(data));
    return 0;
}

int CMxArchiveCallback::OnUnload() {
    m_state &= ~CallbackState::Delivered;
    return 0;
}

}  // namespace Vexa
