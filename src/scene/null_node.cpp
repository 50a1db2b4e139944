/*
 * Instantiates the node base for INode3D and builds the plain grouping node, caching the core's
 * device when a core is given.
 */
#include "scene/null_node.h"

#include "scene/node_base_impl.h"

namespace Vexa {

template class CNodeBase<INode3D>;

CNullNode3D::CNullNode3D(ICore* core)
    : CNodeBase<INode3D>(core), m_device(core != nullptr ? core->Get3Device() : nullptr) {}

int CNullNode3D::ClassID() { return ClassId::NullNode; }

INode3D* CNullNode3D::NewNode() { return new CNullNode3D(m_core); }

}  // namespace Vexa
