// CMyArchive, the package holder: how it asks for its package, replaces it,
// hands out files and reads whole files, against a package double whose
// files can deliver fewer bytes than they announce.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/core.h"
#include "io/encoded_file.h"
#include "io/my_archive.h"
#include "support/test_support.h"
#include "vexa/class_ids.h"
#include "vexa/factory_manager.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {
namespace {

// 100 KB of every byte value, more than one read chunk anywhere.
std::string LargeBytes() {
    std::string bytes(100 * 1024, '\0');
    // Each byte is (i * 7919) >> 3 cut to a char; for i = 1 that is 989, which wraps to 221, so
    // neighbouring bytes differ and zero bytes occur inside the string.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

// A read-only file over a byte string whose Read stops `shortBy` bytes
// before the end that Length reports. Counts the live files.
class BytesFile final : public EncodedFile {
public:
    // The shared counter goes up for every file made, so a test can see whether the archive let go
    // of each file it opened.
    BytesFile(std::string bytes, int shortBy, int* alive) : m_bytes(std::move(bytes)), m_shortBy(shortBy), m_alive(alive) {
        ++*m_alive;
    }
    // Pairs with the increment in the constructor: the count only returns to zero once every file
    // has been destroyed.
    ~BytesFile() override { --*m_alive; }

    // Dependence and path queries answer empty values; the archive tests only read bytes.
    void AddDepdendence(const char*, const char*) override {}
    const char* DependenceAlias(int) override { return ""; }
    const char* DependenceAlias(const char*) override { return ""; }
    int DependenceCount() override { return 0; }
    const char* PathName() override { return ""; }
    const char* DependencePathName(const char*) override { return ""; }
    const char* RelativePathName(const char*) override { return ""; }
    // The end is measured against the readable end, not Length: for "short" ("abcdef", short by 2)
    // the file ends at position 4 while Length still says 6.
    bool IsEOF() override { return m_pos >= Readable(); }
    int Pos() override { return m_pos; }
    int Length() override { return static_cast<int>(m_bytes.size()); }
    int Read(void* buffer, int size) override {
        // The count is clamped to what is left before the readable end and never goes below zero,
        // so a negative size or a position past that end reads nothing.
        const int count = std::max(0, std::min(size, Readable() - m_pos));
        // A count of zero copies nothing, which covers the empty file and every read at the end.
        std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(count));
        m_pos += count;
        return count;
    }
    // Writing and seeking fail with -1: the file is read-only and only Read moves the position.
    int Write(const void*, int) override { return -1; }
    int Seek(int, int) override { return -1; }
    void Flush() override {}

private:
    // Bytes a reader can actually get: the full length minus shortBy.
    int Readable() const { return static_cast<int>(m_bytes.size()) - m_shortBy; }

    std::string m_bytes;
    int m_shortBy;
    int m_pos = 0;
    int* m_alive;
};

// What the double factory saw and made.
struct PackageLog {
    std::vector<std::string> requests;  // "kind|name|password"
    std::vector<int> modes;             // the modes Open was called with
    std::vector<std::string> released;  // names of the packages that ended
    // Raised and lowered by every BytesFile through a pointer to this field.
    int liveFiles = 0;
};

// One file of the double package: its bytes and how many of them Read withholds at the end.
struct Content {
    std::string bytes;
    int shortBy = 0;
};

class PackageDouble final : public Counted<IPackage> {
public:
    PackageDouble(std::string name, PackageLog* log) : m_name(std::move(name)), m_log(log) {}
    // Logging the name on destruction lets the tests check both that and in which order packages
    // are released.
    ~PackageDouble() override { m_log->released.push_back(m_name); }
    int ClassID() override { return ClassId::Package; }
    // The mode is logged before the lookup, so an Open of an unknown name is still seen, even
    // though it returns nullptr.
    IFile* Open(const char* name, int mode) override {
        m_log->modes.push_back(mode);
        const auto& files = Files();
        auto found = files.find(name);
        if (found == files.end()) return nullptr;
        // Each opened file gets its own copy of the bytes and starts at position 0.
        return new BytesFile(found->second.bytes, found->second.shortBy, &m_log->liveFiles);
    }

    // Built once on first use and shared by every package double and by the test that compares the
    // "large" contents.
    static const std::map<std::string, Content>& Files() {
        static const std::map<std::string, Content> files = {
            {"empty", {"", 0}},
            {"text", {"some text", 0}},
            {"zeros", {std::string("\0a\0\0b\0", 6), 0}},
            {"large", {LargeBytes(), 0}},
            {"short", {"abcdef", 2}},
        };
        return files;
    }

private:
    std::string m_name;
    PackageLog* m_log;
};

// Answers class 3 like the package module, except for two names: "refused"
// gets no package and "not-a-package" gets an object of another kind.
class PackageFactoryDouble final : public Counted<IUnknow> {
public:
    explicit PackageFactoryDouble(PackageLog* log) : m_log(log) {}
    int Query(IUnknow** out, int classId, void* arg) override {
        // A null out pointer or any class other than the package is refused before arg is touched;
        // only then is arg taken as a PackageRequest.
        if (out == nullptr || classId != ClassId::Package) return -1;
        const auto* request = static_cast<const PackageRequest*>(arg);
        const std::string name = request->name;
        // Logged before the name is judged, so refused and strange requests also appear in the
        // log.
        m_log->requests.push_back(std::to_string(request->mode) + "|" + name + "|" + request->password);
        if (name == "refused") return -1;
        if (name == "not-a-package") {
            *out = new TestKit::TrackedObject(&m_strangerDestroyed);
            return 0;
        }
        *out = new PackageDouble(name, m_log);
        return 0;
    }
    bool StrangerDestroyed() const { return m_strangerDestroyed; }

private:
    PackageLog* m_log;
    bool m_strangerDestroyed = false;
};

class MyArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        // The working directory is named after the running test, so tests do not share files.
        m_dir = std::make_unique<TestKit::ScopedWorkDir>(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Whatever the core prints while it starts is captured and thrown away to keep the test
        // output quiet.
        testing::internal::CaptureStdout();
        m_core = std::make_unique<Core>();
        testing::internal::GetCapturedStdout();
        m_factory = new PackageFactoryDouble(&m_log);
        m_factory->AddRef();  // one for the manager, one for the test
        m_core->GetFactoryManager()->AddFactory(m_factory);
    }
    // The test's own reference to the factory goes first; resetting the core then drops the
    // manager's one, and the directory goes last.
    void TearDown() override {
        m_factory->Release();
        testing::internal::CaptureStdout();
        m_core.reset();
        testing::internal::GetCapturedStdout();
        m_dir.reset();
    }

    std::unique_ptr<TestKit::ScopedWorkDir> m_dir;
    std::unique_ptr<Core> m_core;
    PackageFactoryDouble* m_factory = nullptr;
    // The doubles write into this log through pointers, including from destructors; TearDown
    // resets the core before the fixture's members are destroyed.
    PackageLog m_log;
};

TEST_F(MyArchiveTest, AsksForItsPackageAtOnceWithKindNameAndPassword) {
    {
        // The package is requested in the constructor, so it exists as soon as the archive does.
        CMyArchive archive(m_core.get(), 1, "system.dat", "pw");
        EXPECT_NE(archive.Package(), nullptr);
        CMyArchive byPath(m_core.get(), 3, nullptr, nullptr);
        EXPECT_NE(byPath.Package(), nullptr);
    }
    // Null name and password reach the factory as empty texts, which gives "3||" for the second
    // archive.
    EXPECT_EQ(m_log.requests, (std::vector<std::string>{"1|system.dat|pw", "3||"}));
    // byPath was made last and so is destroyed first, which puts its empty name ahead of
    // "system.dat".
    EXPECT_EQ(m_log.released, (std::vector<std::string>{"", "system.dat"})) << "destruction releases the package";
}

TEST_F(MyArchiveTest, SetPackageReleasesTheOldPackageFirstEvenWhenTheNewOneFails) {
    CMyArchive archive(m_core.get(), 3, "first", "");
    EXPECT_TRUE(archive.SetPackage("second", "pw", 1));
    // Replacing the package releases the old one.
    EXPECT_EQ(m_log.released, std::vector<std::string>{"first"});
    EXPECT_FALSE(archive.SetPackage("refused", "", 1));
    // "second" is released even though the request for "refused" then fails, so the archive is
    // left with no package at all.
    EXPECT_EQ(m_log.released, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(archive.Package(), nullptr);
    EXPECT_EQ(archive.Open("text"), nullptr) << "no package: no file";
    EXPECT_EQ(archive.ToString("text"), "");

    // The archive already holds no package here, so this failure has nothing of its own to
    // release.
    EXPECT_FALSE(archive.SetPackage("not-a-package", "", 1));
    EXPECT_TRUE(m_factory->StrangerDestroyed()) << "an answer that is no package is released";
    // A kind of 7 and null texts are passed on unchanged, giving "7||" as the last request.
    EXPECT_TRUE(archive.SetPackage(nullptr, nullptr, 7)) << "any kind is passed on";
    EXPECT_EQ(m_log.requests.back(), "7||");
}

TEST_F(MyArchiveTest, ToStringReadsTheWholeFileZeroBytesIncluded) {
    // An empty name is not refused by the factory double, so this archive has a package.
    CMyArchive archive(m_core.get(), 3, "", "");
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", ""},
        {"text", "some text"},
        {"zeros", std::string("\0a\0\0b\0", 6)},
        {"large", PackageDouble::Files().at("large").bytes},
        {"short", "abcd"},  // a file that delivers less than its length gives what it delivered
        {"missing", ""},
    };
    // After each read the live count must be back to zero, including the missing name, which opens
    // nothing.
    for (const Case& c : cases) {
        const std::string got = archive.ToString(c.name);
        // Compared with == and reported by size alone, since the texts can hold zero bytes or be
        // 100 KB long.
        EXPECT_TRUE(got == c.expected) << c.name << ": " << got.size() << " bytes";
        EXPECT_EQ(m_log.liveFiles, 0) << c.name << ": the file is released";
    }
    EXPECT_EQ(archive.ToString(nullptr), "");
    // Six cases give six Opens, the missing name included; the null name adds none, so
    // ToString(nullptr) never reaches the package.
    EXPECT_EQ(m_log.modes, std::vector<int>(6, 1)) << "every file is opened with mode 1";
}

TEST_F(MyArchiveTest, OpenHandsTheCallerTheOnlyReference) {
    CMyArchive archive(m_core.get(), 3, "", "");
    IFile* file = archive.Open("text");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(m_log.liveFiles, 1);
    // Release returning 0 shows that the archive kept no reference to the file it handed out.
    EXPECT_EQ(file->Release(), 0);
    EXPECT_EQ(m_log.liveFiles, 0);
    EXPECT_EQ(archive.Open("missing"), nullptr);
    EXPECT_EQ(archive.Open(nullptr), nullptr);
}

TEST_F(MyArchiveTest, WithoutACoreThereIsNoPackage) {
    // With no core there is no factory to ask, so none of the calls below reach the double.
    CMyArchive archive(nullptr, 3, "", "");
    EXPECT_EQ(archive.Package(), nullptr);
    EXPECT_EQ(archive.Open("text"), nullptr);
    EXPECT_EQ(archive.ToString("text"), "");
    EXPECT_FALSE(archive.SetPackage("", "", 3));
    EXPECT_TRUE(m_log.requests.empty());
}

TEST_F(MyArchiveTest, AnswersItsOwnClassIdOnly) {
    // Made with new because the final Release destroys it.
    auto* archive = new CMyArchive(m_core.get(), 3, "", "");
    EXPECT_EQ(archive->ClassID(), ClassId::MyArchive);
    IUnknow* out = nullptr;
    // A successful Query hands out the archive itself and adds a reference, hence the two Releases
    // returning 1 and then 0.
    ASSERT_EQ(archive->Query(&out, ClassId::MyArchive, nullptr), 0);
    EXPECT_EQ(out, static_cast<IUnknow*>(archive));
    // The package class is refused even though the archive holds a package.
    EXPECT_EQ(archive->Query(&out, ClassId::Package, nullptr), -1);
    EXPECT_EQ(archive->Release(), 1);
    EXPECT_EQ(archive->Release(), 0);
}

}  // namespace
}  // namespace Vexa
