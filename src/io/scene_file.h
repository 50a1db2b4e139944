#pragma once
// Saving a scene file: the top node's class id and record into path, and its
// XML companion (path plus ".xml") holding one element per node of the tree,
// filled with what each node writes while it saves (names, ids, data file
// paths, materials). The scene archive module reads both back.

namespace Vexa {

class ICore;
class IFactoryManager;
class INode3D;

// False when the file cannot be created or the node refuses to save. The
// tree's nodes are bound to the companion's elements only while it saves:
// afterwards the top node is bound again to its previous element.
bool SaveSceneFile(ICore* core, INode3D* top, const char* path);
// The same with the XML documents made by factories (tools that run
// without a core); without factories no companion is written.
bool SaveSceneFile(IFactoryManager* factories, INode3D* top, const char* path);

}  // namespace Vexa
