// The counted-object behaviour every engine class shares.

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_support.h"
#include "vexa/counted.h"

namespace Vexa {
namespace {

// Counted object that reports class id 42 and sets a caller-owned flag when it is deleted, so the
// tests can see the moment the last Release frees it.
class Identified final : public Counted<IUnknow> {
public:
    explicit Identified(bool* destroyed) : m_destroyed(destroyed) {}
    // Writes through the pointer given at construction, so the flag must outlive the object.
    ~Identified() override { *m_destroyed = true; }
    int ClassID() override { return 42; }

private:
    bool* m_destroyed;
};

TEST(CountedObject, ReleaseOfTheLastReferenceDeletesAndAnswersZero) {
    bool destroyed = false;
    auto* object = new Identified(&destroyed);
    // A new object starts with one reference, so AddRef answers 2, the first Release answers 1 and
    // the second answers 0 and deletes.
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(CountedObject, CountIsTheSigned32BitWordAfterTheTablePointer) {
    bool destroyed = false;
    auto* object = new Identified(&destroyed);
    object->AddRef();
    int32_t count = 0;
    // Copies the four bytes just past the first pointer-sized word of the object; after one AddRef
    // on top of the creation reference they must hold 2.
    std::memcpy(&count, reinterpret_cast<const char*>(object) + sizeof(void*), sizeof count);
    EXPECT_EQ(count, 2);
    object->Release();
    object->Release();
}

TEST(CountedObject, QueryAnswersItsOwnClassIdOnly) {
    bool destroyed = false;
    auto* object = new Identified(&destroyed);

    IUnknow* out = nullptr;
    // A matching id stores the object itself and adds a reference, which raises the count from 1
    // to 2.
    EXPECT_EQ(object->Query(&out, 42, nullptr), 0);
    EXPECT_EQ(out, object);
    EXPECT_EQ(object->RefCount(), 2);

    // A non-null sentinel shows whether a refused Query writes to its output at all.
    IUnknow* untouched = reinterpret_cast<IUnknow*>(0x1234);
    EXPECT_EQ(object->Query(&untouched, 43, nullptr), -1);
    EXPECT_EQ(untouched, reinterpret_cast<IUnknow*>(0x1234));
    EXPECT_EQ(object->RefCount(), 2);

    // Two releases: one for the reference Query added and one for the creation reference.
    out->Release();
    object->Release();
    EXPECT_TRUE(destroyed);
}

TEST(CountedObject, ClassWithoutAnIdAnswersZero) {
    TestKit::TrackedObject* object = new TestKit::TrackedObject();
    EXPECT_EQ(object->ClassID(), 0);
    object->Release();
}

TEST(CountedObject, AssignRefKeepsTheValueWhenStoredAgain) {
    bool destroyed = false;
    auto* object = new TestKit::TrackedObject(&destroyed);
    IUnknow* slot = nullptr;
    AssignRef(slot, object);
    object->Release();  // the slot holds the only reference now
    // Storing the pointer the slot already holds must not drop its only reference, so the count
    // stays at 1.
    AssignRef(slot, slot);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Count(), 1);
    // Storing null releases the old value, which was the last reference, so the object is deleted.
    AssignRef(slot, static_cast<IUnknow*>(nullptr));
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace Vexa
