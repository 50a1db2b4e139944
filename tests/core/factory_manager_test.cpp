// The factory manager: asks its factories in registration order and owns them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/factory_manager.h"

namespace Vexa {
namespace {

// A factory that answers one class id with a plain object and writes its
// end into a shared log.
class OneIdFactory final : public Counted<IUnknow> {
public:
    OneIdFactory(int answers, std::string name, std::vector<std::string>* log)
        : m_answers(answers), m_name(std::move(name)), m_log(log) {}
    // Records "~name" in the shared log when the factory is destroyed, so a test can read the
    // order in which the manager ended its factories.
    ~OneIdFactory() override { m_log->push_back("~" + m_name); }

    // Logs every request as "name?classId" before checking it, so the log shows each factory that
    // was asked, including those that refused. On a mismatch it returns -1 and leaves *out
    // untouched.
    int Query(IUnknow** out, int classId, void*) override {
        m_log->push_back(m_name + "?" + std::to_string(classId));
        if (classId != m_answers) return -1;
        // Adds a reference before handing out this, so the caller's Release balances it and the
        // reference the manager holds is kept.
        AddRef();
        *out = this;
        return 0;
    }

private:
    int m_answers;
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Both factories answer 210. The log holds only "first?210", which shows the manager asks in
// registration order and stops at the first success. For 1000 neither answers, so both are asked
// in order and the result is -1.
TEST(FactoryManager, TheFirstFactoryThatAnswersWins) {
    std::vector<std::string> log;
    auto* manager = new CFactoryManager();
    auto* first = new OneIdFactory(210, "first", &log);
    auto* second = new OneIdFactory(210, "second", &log);
    manager->AddFactory(first);
    manager->AddFactory(second);

    IUnknow* out = nullptr;
    EXPECT_EQ(manager->Query(&out, 210, nullptr), 0);
    EXPECT_EQ(out, first);
    // Gives back the reference that Query added.
    out->Release();
    EXPECT_EQ(log, (std::vector<std::string>{"first?210"}));

    log.clear();
    // A recognisable non-null value that lets the next checks show a failed Query leaves *out
    // exactly as it was.
    IUnknow* untouched = reinterpret_cast<IUnknow*>(0x10);
    EXPECT_EQ(manager->Query(&untouched, 1000, nullptr), -1);
    EXPECT_EQ(untouched, reinterpret_cast<IUnknow*>(0x10));
    EXPECT_EQ(log, (std::vector<std::string>{"first?1000", "second?1000"}));
    // Releasing the manager also ends both factories. The log is still alive here, so their
    // destructor entries have somewhere to go.
    manager->Release();
}

TEST(FactoryManager, EmptyManagerAnswersMinusOne) {
    CFactoryManager* manager = new CFactoryManager();
    IUnknow* out = nullptr;
    EXPECT_EQ(manager->Query(&out, 1, nullptr), -1);
    EXPECT_EQ(out, nullptr);
    manager->Release();
}

// AddFactory reports true for a null factory, but the count shows nothing was stored.
TEST(FactoryManager, NullFactoryIsNotAdded) {
    CFactoryManager* manager = new CFactoryManager();
    EXPECT_TRUE(manager->AddFactory(nullptr));
    EXPECT_EQ(manager->FactoryCount(), 0);
    manager->Release();
}

TEST(FactoryManager, ReleasesItsFactoriesFromTheLastToTheFirst) {
    std::vector<std::string> log;
    auto* manager = new CFactoryManager();
    // The test keeps no pointer and never releases these factories, so the manager takes over the
    // only reference to each.
    for (const char* name : {"a", "b", "c"}) manager->AddFactory(new OneIdFactory(1, name, &log));
    manager->Release();
    // The factories were added as a, b, c and end as c, b, a.
    EXPECT_EQ(log, (std::vector<std::string>{"~c", "~b", "~a"}));
}

}  // namespace
}  // namespace Vexa
