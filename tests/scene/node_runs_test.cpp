// Walks over a tree whose slots were laid out in walk order give what walks
// along the child lists give, through every change of shape, matrix and
// visibility between them: a tree of plain nodes (laid out after a walk
// that finds its shape unchanged, then walked as loops over the run)
// against the same tree of nodes reached only through their virtual
// operations (walked along the child lists, laid out or not).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scene/bounds/aabb.h"
#include "scene/null_node.h"
#include "vexa/math.h"

namespace Vexa {
namespace {

bool SameMatrix(const MatriX4& a, const MatriX4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class Routed final : public CNullNode3D {
public:
    Routed() : CNullNode3D(nullptr) {}
    bool UpdateTM(DC_CONTEXT* dc) override { return CNullNode3D::UpdateTM(dc); }
    bool Cull(int stamp) override { return CNullNode3D::Cull(stamp); }
    bool GetAABB(CAABB* out, int flags) override { return CNullNode3D::GetAABB(out, flags); }
};

MatriX4 RandomPlacement(std::mt19937& random) {
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f), offset(-2.0f, 2.0f);
    Transform t;
    const Vector3 euler(angle(random), angle(random), angle(random));
    const Vector3 position(offset(random), offset(random), offset(random));
    t.SetEulerAngle(&euler);
    t.SetPosition(&position);
    return t.ToMatrix();
}

// The same tree twice, changed in step. Node i of one is node i of the
// other; removed nodes leave a null.
struct Twins {
    static constexpr int kNodes = 60;

    Twins() {
        for (int i = 0; i < kNodes; ++i) {
            CNullNode3D* a = new CNullNode3D(nullptr);
            CNullNode3D* b = new Routed();
            a->SetName(std::to_string(i).c_str());
            b->SetName(std::to_string(i).c_str());
            plain.push_back(a);
            routed.push_back(b);
            if (i > 0) {
                a->SetParent(plain[(i - 1) / 3]);
                b->SetParent(routed[(i - 1) / 3]);
            }
        }
    }
    ~Twins() {
        plain[0]->Release();
        routed[0]->Release();
    }

    // Ends node i and its subtree in both trees.
    void Remove(int i) {
        NodeQueue below;
        plain[i]->GetDescendants(&below, 0);
        std::vector<int> gone{i};
        for (INode3D* node : below) gone.push_back(std::stoi(node->Name()));
        for (std::vector<CNullNode3D*>* tree : {&plain, &routed}) {
            (*tree)[i]->SetParent(nullptr);
            (*tree)[i]->Release();
        }
        for (int g : gone) plain[g] = routed[g] = nullptr;
    }

    void ExpectSame(const std::string& step) const {
        for (int i = 0; i < kNodes; ++i) {
            if (plain[i] == nullptr) continue;
            ASSERT_TRUE(SameMatrix(plain[i]->GetNodeTM(), routed[i]->GetNodeTM())) << step << ", node " << i;
            ASSERT_TRUE(SameMatrix(plain[i]->GetObjectTM(), routed[i]->GetObjectTM())) << step << ", node " << i;
            ASSERT_EQ(plain[i]->CullStamp(), routed[i]->CullStamp()) << step << ", node " << i;
            ASSERT_EQ(plain[i]->DirtyMask(), routed[i]->DirtyMask()) << step << ", node " << i;
        }
    }

    std::vector<CNullNode3D*> plain, routed;
};

std::vector<std::string> Names(const NodeList& nodes) {
    std::vector<std::string> names;
    for (INode3D* node : nodes) names.push_back(node->Name());
    return names;
}

TEST(NodeRuns, WalksAgreeWithTheChildListsThroughEveryChange) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        Twins twins;
        std::uniform_int_distribution<int> pick(0, Twins::kNodes - 1), action(0, 11);
        DC_CONTEXT dc;
        const Vector3 min(-2.5f, -2.0f, -2.5f), max(2.5f, 3.0f, 2.0f);
        const MatriX4 volumeTM = RandomPlacement(random);
        CAABB volume(&min, &max, &volumeTM);
        int stamp = 0;
        for (int step = 0; step < 400; ++step) {
            const int i = pick(random);
            const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            if (twins.plain[i] == nullptr) continue;
            switch (action(random)) {
                case 0: {
                    const MatriX4 local = RandomPlacement(random);
                    twins.plain[i]->SetLocalTM(&local);
                    twins.routed[i]->SetLocalTM(&local);
                    break;
                }
                case 1: {
                    // A new parent; one below the node is refused by both.
                    const int j = pick(random);
                    if (i == 0 || twins.plain[j] == nullptr) break;
                    twins.plain[i]->SetParent(twins.plain[j]);
                    twins.routed[i]->SetParent(twins.routed[j]);
                    break;
                }
                case 2: {
                    const bool visible = !twins.plain[i]->IsVisible();
                    twins.plain[i]->SetVisible(visible);
                    twins.routed[i]->SetVisible(visible);
                    break;
                }
                case 3: {
                    const MatriX4 offset = (i % 2) == 0 ? TranslationMatrix(0.5f, 0, 0) : MatriX4();
                    twins.plain[i]->SetOffsetTM(&offset);
                    twins.routed[i]->SetOffsetTM(&offset);
                    break;
                }
                case 4:
                    if (i == 0) break;
                    if (step % 5 == 0) {
                        twins.Remove(i);
                        break;
                    }
                    // Out of the tree for a few walks, then back under the top.
                    twins.plain[i]->SetParent(nullptr);
                    twins.routed[i]->SetParent(nullptr);
                    for (int walk = 0; walk < 3; ++walk) {
                        twins.plain[0]->Update(&dc, 0);
                        twins.routed[0]->Update(&dc, 0);
                        NodeList a, b;
                        twins.plain[0]->CollectVisible(&a, &volume, 1, nullptr);
                        twins.routed[0]->CollectVisible(&b, &volume, 1, nullptr);
                        ASSERT_EQ(Names(a), Names(b)) << where << " (collect while out)";
                    }
                    twins.ExpectSame(where + " (out of the tree)");
                    twins.plain[i]->SetParent(twins.plain[0]);
                    twins.routed[i]->SetParent(twins.routed[0]);
                    break;
                case 5:
                case 6: {
                    // Walks from the top, often twice in a row so that the
                    // second finds the shape unchanged.
                    const unsigned int flags = (step % 3) == 0 ? 255u : 0u;
                    twins.plain[0]->Update(&dc, flags);
                    twins.routed[0]->Update(&dc, flags);
                    twins.ExpectSame(where + " (update)");
                    break;
                }
                case 7:
                    // From a node inside the tree.
                    twins.plain[i]->Update(&dc, 0);
                    twins.routed[i]->Update(&dc, 0);
                    twins.ExpectSame(where + " (update below the top)");
                    break;
                case 8:
                case 9:
                    ++stamp;
                    twins.plain[(step % 2) == 0 ? 0 : i]->Cull(stamp);
                    twins.routed[(step % 2) == 0 ? 0 : i]->Cull(stamp);
                    twins.ExpectSame(where + " (cull)");
                    break;
                default: {
                    NodeList a, b;
                    const int flags = (step % 2) == 0 ? 1 : 3;
                    twins.plain[(step % 4) == 0 ? i : 0]->CollectVisible(&a, &volume, flags, nullptr);
                    twins.routed[(step % 4) == 0 ? i : 0]->CollectVisible(&b, &volume, flags, nullptr);
                    ASSERT_EQ(Names(a), Names(b)) << where << " (collect)";
                    break;
                }
            }
        }
    }
}

bool InOneRun(const std::vector<CNullNode3D*>& nodes) {
    NodeRun* run = nodes[0]->m_run;
    if (run == nullptr || !run->valid) return false;
    return std::all_of(nodes.begin(), nodes.end(), [run](CNullNode3D* node) { return node->m_run == run; });
}

TEST(NodeRuns, AWalkThatFindsTheShapeUnchangedLaysTheTreeOut) {
    Twins twins;
    DC_CONTEXT dc;
    twins.plain[0]->Update(&dc, 0);
    EXPECT_FALSE(InOneRun(twins.plain)) << "the first walk only notes the shape";
    twins.plain[0]->Cull(1);
    ASSERT_TRUE(InOneRun(twins.plain));
    // Walk order: every node's subtree follows it.
    NodeRun* run = twins.plain[0]->m_run;
    for (CNullNode3D* node : twins.plain) {
        NodeQueue below;
        node->GetDescendants(&below, 0);
        EXPECT_EQ(run->end[node->m_runIndex] - node->m_runIndex, static_cast<int>(below.size()) + 1);
        EXPECT_EQ(node->m_slot, &run->slots[node->m_runIndex]);
    }

    // Moving a matrix keeps the layout; a change of shape ends it, and the
    // next walk that finds the new shape unchanged lays the tree out again.
    const MatriX4 moved = TranslationMatrix(1, 2, 3);
    twins.plain[4]->SetLocalTM(&moved);
    twins.plain[0]->Update(&dc, 0);
    EXPECT_TRUE(InOneRun(twins.plain));
    twins.plain[30]->SetParent(twins.plain[1]);
    EXPECT_FALSE(InOneRun(twins.plain));
    twins.plain[0]->Update(&dc, 0);
    twins.plain[0]->Update(&dc, 0);
    EXPECT_TRUE(InOneRun(twins.plain));
}

TEST(NodeRuns, NodesWithWalksOfTheirOwnAreLaidOutAndWalkedAlongTheirLists) {
    // Routed nodes run the base's code only through their overrides: their
    // tree is laid out all the same, but no walk loops over the run.
    Twins twins;
    DC_CONTEXT dc;
    for (int walk = 0; walk < 3; ++walk) twins.routed[0]->Update(&dc, 255);
    ASSERT_TRUE(InOneRun(twins.routed));
    EXPECT_EQ(twins.routed[0]->m_run->bits, 0);
}

}  // namespace
}  // namespace Vexa
