// The per-frame walks below plain nodes: Update, Cull and CollectVisible give
// the same matrices (to the byte), stamps and found nodes as when every node
// is reached through its virtual operations, and a node class that overrides
// any operation a walk reaches is still asked through its override.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "vexa/math.h"

namespace Vexa {
namespace {

// Compares the raw bytes with memcmp, so the walks must give bit-identical matrices; results that
// differ only in rounding, or only in the sign of a zero, fail.
bool SameMatrix(const MatriX4& a, const MatriX4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first Euler component is the angle in radians (0.0174532925 is pi/180), the second a
// hundredth of the degrees and the third a fixed 0.3, so each node turns about more than one axis
// and the products of matrices down the tree are not trivial.
MatriX4 Placed(float degrees, const Vector3& position) {
    Transform t;
    const Vector3 euler(degrees * 0.0174532925f, degrees * 0.01f, 0.3f);
    t.SetEulerAngle(&euler);
    t.SetPosition(&position);
    return t.ToMatrix();
}

// A plain node reached only through its virtual operations: it runs the
// base's code, but from its own overrides, so no walk may take it as plain.
class Routed : public CNullNode3D {
public:
    Routed() : CNullNode3D(nullptr) {}
    // Each override only forwards to the base, so a tree of these nodes must reach the same
    // results as a tree of plain ones; a difference can only come from how a walk calls the
    // operation.
    bool UpdateTM(DC_CONTEXT* dc) override { return CNullNode3D::UpdateTM(dc); }
    bool Cull(int stamp) override { return CNullNode3D::Cull(stamp); }
    bool GetAABB(CAABB* out, int flags) override { return CNullNode3D::GetAABB(out, flags); }
};

// Node classes that each change one operation a walk reaches.
class MovedParent final : public CNullNode3D {
public:
    MovedParent() : CNullNode3D(nullptr) {}
    // Appends a shift of 7 in y to whatever the base answers as the parent's matrix.
    MatriX4 GetParentNodeTM() override { return CNullNode3D::GetParentNodeTM() * TranslationMatrix(0, 7, 0); }
};
class ScaledLocal final : public CNullNode3D {
public:
    ScaledLocal() : CNullNode3D(nullptr) {}
    // Multiplies every element of the stored local matrix by two, not only its translation.
    MatriX4 GetLocalTM() override { return m_slot->local * 2.0f; }
};
class ShiftedNode final : public CNullNode3D {
public:
    ShiftedNode() : CNullNode3D(nullptr) {}
    MatriX4 CalcNodeTM() override { return CNullNode3D::CalcNodeTM() * TranslationMatrix(0, 0, 5); }
};
class ShiftedObject final : public CNullNode3D {
public:
    ShiftedObject() : CNullNode3D(nullptr) {}
    MatriX4 CalcObjectTM() override { return CNullNode3D::CalcObjectTM() * TranslationMatrix(3, 0, 0); }
};
class AnsweredNode final : public CNullNode3D {
public:
    AnsweredNode() : CNullNode3D(nullptr) {}
    // Ignores the parent and every stored matrix and always answers a shift of 40 in z.
    MatriX4 GetNodeTM() override { return TranslationMatrix(0, 0, 40); }
};
class OwnUpdateTM final : public CNullNode3D {
public:
    OwnUpdateTM() : CNullNode3D(nullptr) {}
    // Writes both stored matrices directly and never looks at the parent, so a walk that computed
    // this node's matrices itself would give other ones.
    bool UpdateTM(DC_CONTEXT*) override {
        m_slot->node = TranslationMatrix(-9, 0, 0);
        m_slot->object = m_slot->node;
        return true;
    }
};
class OwnUpdate final : public CNullNode3D {
public:
    OwnUpdate() : CNullNode3D(nullptr) {}
    // Sets bit 1 of the flags before running the base's Update.
    bool Update(DC_CONTEXT* dc, unsigned int flags) override { return CNullNode3D::Update(dc, flags | 1); }
};
class WideBox final : public CNullNode3D {
public:
    WideBox() : CNullNode3D(nullptr) {}
    // Answers a box from -30 to 30 on each axis under the node's object matrix, far larger than
    // the volume CollectVisible is given below.
    bool GetAABB(CAABB* out, int flags) override {
        const Vector3 min(-30, -30, -30), max(30, 30, 30);
        return out->Set(&min, &max, &m_slot->object);
    }
};
class AlwaysFound final : public CNullNode3D {
public:
    AlwaysFound() : CNullNode3D(nullptr) {}
    // Adds itself ahead of whatever the base's collection adds, so it is found even where its box
    // misses the volume.
    int CollectVisible(NodeList* out, IAABB* volume, int flags, INodeFilter* filter) override {
        out->push_back(this);
        return CNullNode3D::CollectVisible(out, volume, flags, filter);
    }
};

using MakeNode = std::function<CNullNode3D*()>;

template <class T>
MakeNode Make() {
    // Each call of the returned function makes a new node, and the Tree that calls it takes it
    // over.
    return [] { return new T(); };
}

// A tree of depth four, fan-out three, with the special node in the middle
// of the second level; every other node made by plain.
struct Tree {
    // Node i's parent is node (i - 1) / 3, so 0 is the root, 1 to 3 the second level, 4 to 12 the
    // third and 13 to 39 the fourth: 1 + 3 + 9 + 27 = 40, with node 2 in the middle of the second
    // level.
    Tree(const MakeNode& plain, const MakeNode& special) {
        for (int i = 0; i < 40; ++i) {
            const bool isSpecial = i == 2;
            CNullNode3D* node = isSpecial ? special() : plain();
            node->SetName(std::to_string(i).c_str());
            // Node 7, for example, gets an angle of 7 * 17 % 90 = 29 degrees and a position of (0,
            // 0.5, -1.2).
            const MatriX4 local = Placed(float(i * 17 % 90), Vector3(1.5f * float(i % 5) - 3.0f, 0.5f, -1.2f * float(i % 3)));
            node->SetLocalTM(&local);
            // Nodes 1, 5, 9 and so on to 37 also get an offset matrix, so on a quarter of the tree
            // the object matrix differs from the node matrix.
            if (i % 4 == 1) {
                const MatriX4 offset = TranslationMatrix(0.25f, 0, 0);
                node->SetOffsetTM(&offset);
            }
            // A parent's index is always smaller than its child's, so the parent already exists
            // when SetParent is called.
            if (i > 0) node->SetParent(nodes[(i - 1) / 3]);
            nodes.push_back(node);
        }
    }
    // Only the root's reference is given back here; every other node was handed to its parent by
    // SetParent.
    ~Tree() { nodes[0]->Release(); }
    std::vector<CNullNode3D*> nodes;
};

CNullNode3D* MakePlain() { return new CNullNode3D(nullptr); }

struct Special {
    const char* name;
    MakeNode make;
};

// The first two entries change no operation and serve as controls; each of the others changes
// exactly one.
const Special kSpecials[] = {
    {"plain", MakePlain},
    {"routed", Make<Routed>()},
    {"moved parent", Make<MovedParent>()},
    {"scaled local", Make<ScaledLocal>()},
    {"shifted node", Make<ShiftedNode>()},
    {"shifted object", Make<ShiftedObject>()},
    {"answered node", Make<AnsweredNode>()},
    {"own UpdateTM", Make<OwnUpdateTM>()},
    {"own Update", Make<OwnUpdate>()},
    {"wide box", Make<WideBox>()},
    {"always found", Make<AlwaysFound>()},
};

// Each special goes into two trees: one whose other nodes are plain and may be walked directly,
// and one whose other nodes are Routed and must be asked through their overrides; the matrices
// must match node for node.
TEST(NodeWalks, UpdateGivesTheMatricesOfTheVirtualOperations) {
    for (const Special& special : kSpecials) {
        Tree walked(MakePlain, special.make), routed(Make<Routed>(), special.make);
        DC_CONTEXT dc;
        // Two rounds, all flags and then none, each after node 1 is moved again, so the second
        // round walks a tree that is only partly dirty.
        for (unsigned int flags : {255u, 0u}) {
            // Moving the root's child again marks that subtree dirty only.
            const MatriX4 moved = Placed(33, Vector3(1, 2, 3));
            walked.nodes[1]->SetLocalTM(&moved);
            routed.nodes[1]->SetLocalTM(&moved);
            walked.nodes[0]->Update(&dc, flags);
            routed.nodes[0]->Update(&dc, flags);
            for (std::size_t i = 0; i < walked.nodes.size(); ++i) {
                EXPECT_TRUE(SameMatrix(walked.nodes[i]->GetNodeTM(), routed.nodes[i]->GetNodeTM()))
                    << special.name << ", node " << i << ", flags " << flags;
                EXPECT_TRUE(SameMatrix(walked.nodes[i]->GetObjectTM(), routed.nodes[i]->GetObjectTM()))
                    << special.name << ", node " << i << ", flags " << flags;
                EXPECT_EQ(walked.nodes[i]->DirtyMask(), 0) << special.name << ", node " << i;
            }
        }
    }
}

TEST(NodeWalks, SpecialNodesShapeTheMatricesBelowThem) {
    // Under a parent whose GetNodeTM answers its own matrix, a plain child
    // follows that answer, not the parent's stored node matrix.
    Tree tree(MakePlain, Make<AnsweredNode>());
    DC_CONTEXT dc;
    tree.nodes[0]->Update(&dc, 255);
    // Node 7's parent is (7 - 1) / 3 = 2, the AnsweredNode, so its node matrix must be that node's
    // answer times its own local matrix.
    const MatriX4 expected = TranslationMatrix(0, 0, 40) * tree.nodes[7]->GetLocalTM();
    EXPECT_TRUE(SameMatrix(tree.nodes[7]->GetNodeTM(), expected));
}

TEST(NodeWalks, CullStampsEveryNodeAndDropsChildrenThatEnd) {
    class Ending final : public CNullNode3D {
    public:
        Ending() : CNullNode3D(nullptr) {}
        // Stamps through the base, then answers false so that its parent drops it.
        bool Cull(int stamp) override {
            CNullNode3D::Cull(stamp);
            return false;
        }
    };
    const Special specials[] = {{"plain", MakePlain}, {"routed", Make<Routed>()}, {"ending", Make<Ending>()}};
    for (const Special& special : specials) {
        Tree tree(MakePlain, special.make);
        const bool ends = std::string(special.name) == "ending";
        // The tree keeps the ending node's reference until it drops it.
        tree.nodes[2]->AddRef();
        tree.nodes[0]->Cull(41);
        // Every node, the ending node's children included, must carry the stamp, so answering
        // false drops a node without undoing the stamps below it.
        for (CNullNode3D* node : tree.nodes) EXPECT_EQ(node->CullStamp(), 41) << special.name << " " << node->Name();
        // The root had three children; dropping node 2 leaves two.
        EXPECT_EQ(tree.nodes[0]->GetChildren()->size(), ends ? 2u : 3u) << special.name;
        // Once dropped, node 2 holds only the reference taken above; kept, it also holds its
        // parent's.
        EXPECT_EQ(tree.nodes[2]->RefCount(), ends ? 1 : 2) << special.name;
        tree.nodes[2]->Release();
    }
}

std::vector<std::string> Found(const Tree& tree, IAABB* volume) {
    NodeList found;
    // Flag 1 and no filter, from the root down; the names come back in the order the walk found
    // them.
    tree.nodes[0]->CollectVisible(&found, volume, 1, nullptr);
    std::vector<std::string> names;
    for (INode3D* node : found) names.push_back(node->Name());
    return names;
}

TEST(NodeWalks, CollectVisibleFindsWhatTheVirtualOperationsFind) {
    // The volume's top is at 1.2 rather than 1.5, and it is turned and moved, so it is not
    // symmetric about any node.
    const Vector3 min(-1.5f, -1.5f, -1.5f), max(1.5f, 1.2f, 1.5f);
    const MatriX4 turned = Placed(25, Vector3(-4, 2, -2));
    CAABB box(&min, &max, &turned);
    for (const Special& special : kSpecials) {
        Tree walked(MakePlain, special.make), routed(Make<Routed>(), special.make);
        // Hiding node 5 in both trees makes the two walks also agree on skipping it.
        walked.nodes[5]->SetVisible(false);
        routed.nodes[5]->SetVisible(false);
        DC_CONTEXT dc;
        walked.nodes[0]->Update(&dc, 255);
        routed.nodes[0]->Update(&dc, 255);
        const std::vector<std::string> names = Found(walked, &box);
        EXPECT_EQ(names, Found(routed, &box)) << special.name;
        EXPECT_FALSE(names.empty()) << special.name << ": the volume meets some of the tree";
        // Fewer than 36 of the 40 names, so the volume does not simply take in the whole tree.
        EXPECT_LT(names.size(), walked.nodes.size() - 4) << special.name << ": and misses some";
    }
}

}  // namespace
}  // namespace Vexa
