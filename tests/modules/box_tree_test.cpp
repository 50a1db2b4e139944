// The space module's box tree against a plain scan of the same boxes, over
// random builds, moves and refits. Mutants it catches: a refit that stops
// at the leaf (moved boxes escape their ancestors' bounds), a refit that
// forgets a second moved item of the same leaf, a query that drops touching
// boxes, a split that loses or repeats items.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "box_tree.h"

namespace Vexa::Space {
namespace {

Box RandomBox(std::mt19937& random, float extent, float maxSize) {
    std::uniform_real_distribution<float> at(-extent, extent), size(0.0f, maxSize);
    Box box;
    for (int a = 0; a < 3; ++a) {
        box.min[a] = at(random);
        box.max[a] = box.min[a] + size(random);
    }
    return box;
}

std::vector<int32_t> Scan(const std::vector<Box>& boxes, const Box& volume) {
    std::vector<int32_t> hits;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].Meets(volume)) hits.push_back(static_cast<int32_t>(i));
    return hits;
}

std::vector<int32_t> Sorted(std::vector<int32_t> items) {
    std::sort(items.begin(), items.end());
    return items;
}

TEST(BoxTree, QueriesMatchAScanThroughMovesAndRefits) {
    // Few boxes per leaf (several leaves), many (deep tree), and clustered
    // boxes whose centres coincide.
    struct Case {
        const char* what;
        int count;
        float extent;
    } cases[] = {{"one leaf", 3, 10.0f}, {"a few leaves", 37, 10.0f}, {"deep", 2000, 100.0f}, {"piled up", 300, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(7);
        std::vector<Box> boxes;
        for (int i = 0; i < c.count; ++i) boxes.push_back(RandomBox(random, c.extent, 3.0f));
        BoxTree tree;
        tree.Build(boxes);
        for (int step = 0; step < 30; ++step) {
            // A handful of moves per step (below the rebuild threshold), twice
            // the same item now and then.
            std::uniform_int_distribution<int> pick(0, c.count - 1);
            for (int m = 0; m < 1 + c.count / 50; ++m) {
                const int item = pick(random);
                boxes[static_cast<std::size_t>(item)] = RandomBox(random, c.extent + 20.0f, 3.0f);
                tree.Move(item, boxes[static_cast<std::size_t>(item)]);
                if (m == 0) tree.Move((item + 1) % c.count, boxes[static_cast<std::size_t>((item + 1) % c.count)]);
            }
            tree.Refit();
            for (int q = 0; q < 10; ++q) {
                const Box volume = RandomBox(random, c.extent + 20.0f, 15.0f);
                std::vector<int32_t> hits;
                tree.Query(volume, &hits);
                ASSERT_EQ(Sorted(hits), Scan(boxes, volume)) << "step " << step << " query " << q;
            }
        }
    }
}

TEST(BoxTree, TouchingAndPointVolumesMeet) {
    Box a;  // (0,0,0)..(1,1,1)
    a.max[0] = a.max[1] = a.max[2] = 1.0f;
    Box far = a;
    for (int k = 0; k < 3; ++k) far.min[k] = far.max[k] = 5.0f;
    BoxTree tree;
    tree.Build({a, far});
    struct Case {
        const char* what;
        Box volume;
        std::vector<int32_t> expected;
    };
    Box face;  // touches a's x = 1 face
    face.min[0] = 1.0f, face.max[0] = 2.0f, face.max[1] = face.max[2] = 1.0f;
    Box corner;  // the point (1, 1, 1)
    for (int k = 0; k < 3; ++k) corner.min[k] = corner.max[k] = 1.0f;
    Box gap = face;  // just beyond the face
    gap.min[0] = 1.0001f;
    Box both;
    for (int k = 0; k < 3; ++k) both.min[k] = -1.0f, both.max[k] = 5.0f;
    Box endless;  // unused places in the tree must not answer it
    for (int k = 0; k < 3; ++k) endless.min[k] = -INFINITY, endless.max[k] = INFINITY;
    Box beyond = endless;  // the half-space beyond the far point
    beyond.min[0] = 5.0f;
    const Case cases[] = {{"a face", face, {0}},           {"a corner point", corner, {0}}, {"a gap", gap, {}},
                          {"everything", both, {0, 1}},    {"the far point", far, {1}},
                          {"endless", endless, {0, 1}},    {"a half-space", beyond, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> hits;
        tree.Query(c.volume, &hits);
        EXPECT_EQ(Sorted(hits), c.expected);
    }
}

TEST(BoxTree, RefitTouchesOnlyThePathOfAMovedBox) {
    std::mt19937 random(3);
    std::vector<Box> boxes;
    for (int i = 0; i < 4096; ++i) boxes.push_back(RandomBox(random, 100.0f, 1.0f));
    BoxTree tree;
    tree.Build(boxes);
    EXPECT_EQ(tree.Refit(), 0) << "nothing moved";
    Box moved = boxes[10];
    moved.max[0] += 500.0f;  // grows every ancestor up to the root
    tree.Move(10, moved);
    const int recomputed = tree.Refit();
    EXPECT_GE(recomputed, 2);
    EXPECT_LE(recomputed, tree.Depth() + 1);
    std::vector<int32_t> hits;
    Box probe;
    probe.min[0] = probe.max[0] = moved.max[0];
    for (int k = 1; k < 3; ++k) probe.min[k] = moved.min[k], probe.max[k] = moved.max[k];
    tree.Query(probe, &hits);
    EXPECT_NE(std::find(hits.begin(), hits.end(), 10), hits.end());
}

TEST(BoxTree, EmptyTreeAndUnknownItemsAreHarmless) {
    BoxTree tree;
    std::vector<int32_t> hits;
    tree.Query(Box(), &hits);
    tree.Build({});
    tree.Query(Box(), &hits);
    tree.Move(0, Box());
    tree.Move(-1, Box());
    EXPECT_EQ(tree.Refit(), 0);
    tree.Query(Box(), nullptr);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace Vexa::Space
