#pragma once
// Pieces of the node behaviour that do not depend on the node class: ids,
// child paths and the bookkeeping of a save in progress.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "vexa/node.h"

namespace Vexa {

// A process-unique 32-bit node id (node ids are saved as int32, so they
// cannot be addresses on this platform).
uint32_t NewNodeId();

// One step of a child path: "name", "name:index" or ":index".
struct NodePathStep {
    std::string name;
    int index = 0;
    bool indexOnly = false;  // the step was ":index"
    std::string rest;        // what follows the first "/", or ""
};
NodePathStep ParseNodePath(const char* path);

// Record lengths measured while a subtree is saved. The outermost Save opens
// the session; a node whose length is known answers a measuring file (a null
// file) with its length at once, so saving stays linear in the number of
// nodes whatever the depth of the tree.
class NodeSaveSession {
public:
    // Opens a session, or joins the one that is open.
    NodeSaveSession();
    ~NodeSaveSession();
    NodeSaveSession(const NodeSaveSession&) = delete;
    NodeSaveSession& operator=(const NodeSaveSession&) = delete;

    // The measured record length of node, or -1.
    static int32_t Known(const INode3D* node);
    static void Remember(const INode3D* node, int32_t length);
};

}  // namespace Vexa
