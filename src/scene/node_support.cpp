/*
 * Hands out node ids from a counter, splits the first step off a child path, and keeps one map of
 * measured record lengths shared by nested save sessions. The map is cleared when the outermost
 * session opens and again when it closes, so no length outlives the save that measured it.
 */
#include "scene/node_support.h"

#include <cstdlib>
#include <cstring>

namespace Vexa {

uint32_t NewNodeId() {
    static uint32_t next = 1;
    uint32_t id = next++;
    // When the counter wraps, the id 0 is skipped and 1 is returned instead.
    if (id == 0) id = next++;  // 0 reads as "no id" in scene files
    return id;
}

NodePathStep ParseNodePath(const char* path) {
    NodePathStep step;
    if (path == nullptr) return step;
    const char* slash = std::strchr(path, '/');
    std::string head = slash != nullptr ? std::string(path, slash) : std::string(path);
    if (slash != nullptr) step.rest = slash + 1;
    const std::size_t colon = head.find(':');
    if (colon != std::string::npos) {
        // For "arm:2/hand" the name is "arm", the index 2 and the rest "hand"; ":3" leaves an
        // empty name and sets indexOnly.
        step.index = std::atoi(head.c_str() + colon + 1);
        head.resize(colon);
        step.indexOnly = colon == 0;
    }
    step.name = std::move(head);
    return step;
}

namespace {

// Open sessions (nested Saves) and the lengths measured in the outermost one.
int g_sessionDepth = 0;

std::unordered_map<const INode3D*, int32_t>& Lengths() {
    static std::unordered_map<const INode3D*, int32_t> lengths;
    return lengths;
}

}  // namespace

NodeSaveSession::NodeSaveSession() {
    if (g_sessionDepth++ == 0) Lengths().clear();
}

NodeSaveSession::~NodeSaveSession() {
    if (--g_sessionDepth == 0) Lengths().clear();
}

int32_t NodeSaveSession::Known(const INode3D* node) {
    auto found = Lengths().find(node);
    return found == Lengths().end() ? -1 : found->second;
}

void NodeSaveSession::Remember(const INode3D* node, int32_t length) { Lengths()[node] = length; }

}  // namespace Vexa
