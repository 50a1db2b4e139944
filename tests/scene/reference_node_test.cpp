// The archive callback of reference nodes: one delivery until unloaded, a
// callback whose owner is gone, and deliveries that are no archive.

#include <gtest/gtest.h>

#include "io/archive_callback.h"
#include "scene/null_node.h"
#include "scene/reference_node.h"
#include "support/test_support.h"
#include "vexa/archive.h"

namespace Vexa {
namespace {

class TestArchive final : public Counted<IM2Archive> {
public:
    TestArchive() : m_node(new CNullNode3D(nullptr)) { m_node->SetName("content"); }
    ~TestArchive() override { m_node->Release(); }
    INode3D* GetNode() override { return m_node; }

private:
    INode3D* m_node;
};

TEST(ArchiveCallback, DeliversOnceUntilUnloaded) {
    auto* node = new CReferenceNode(nullptr);
    auto* archive = new TestArchive();
    auto* callback = new CMxArchiveCallback(nullptr, node);
    EXPECT_EQ(callback->GetState(), 2);

    EXPECT_EQ(callback->OnLoad(archive), 0);
    ASSERT_NE(node->Content(), nullptr);
    EXPECT_STREQ(node->Content()->Name(), "content");
    EXPECT_EQ(callback->GetState() & CallbackState::Delivered, CallbackState::Delivered);

    // A second delivery is ignored, even one that is no archive.
    EXPECT_EQ(callback->OnLoad(nullptr), 0);
    EXPECT_NE(node->Content(), nullptr);

    callback->OnUnload();
    TestKit::TrackedObject notAnArchive;
    EXPECT_EQ(callback->OnLoad(&notAnArchive), 0) << "delivered again after unloading";
    EXPECT_EQ(node->Content(), nullptr) << "what is no archive clears the content";

    callback->ClearOwner();
    callback->OnUnload();
    EXPECT_EQ(callback->OnLoad(archive), 1) << "no owner to tell";

    callback->Release();
    archive->Release();
    node->Release();
}

}  // namespace
}  // namespace Vexa
