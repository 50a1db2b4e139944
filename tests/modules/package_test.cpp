// The package module: zip packages read with and without their password,
// damaged packages, member names, folder packages and files by path, and the
// read operations of every file a package hands out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "io/file.h"
#include "io/my_archive.h"
#include "modules/package_fixture.h"
#include "platform/library.h"
#include "support/test_support.h"
#include "vexa/core.h"

namespace Vexa {
namespace {

using TestKit::NoiseBytes;
using TestKit::Ref;
using TestKit::WriteFile;
using TestKit::WritePackageFile;

// The one password every encrypted package here is written with; the password test varies it by
// one character and by letter case to show that only an exact match opens.
const char kPassword[] = "secret-password-123";

// Built once on first call as a function-local static, so the 200 KiB noise member is made a
// single time and every case compares against the same bytes. The set covers an empty member, CR
// LF text, zero bytes inside a member, a member larger than one read chunk, and the nested path
// that the name tests look up.
const std::vector<Tools::PackageEntry>& Members() {
    static const std::vector<Tools::PackageEntry> members = {
        {"empty.txt", ""},
        {"readme.txt", "plain text\r\n"},
        {"zeros.bin", std::string("a\0b\0\0c", 6)},
        {"big.bin", NoiseBytes(200 * 1024)},  // more than libzip's and our read chunks
        {"shaders/filter/x.v", "void main() {}\n"},
    };
    return members;
}

// The whole content as ToString reads it: Length() bytes through Read.
std::string ReadAll(IFile* file) {
    // The buffer is sized from Length(), then cut to what Read returned, so a short read shows up
    // as a shorter string rather than as trailing zero bytes: a Length of 12 with Read returning 5
    // gives 5 bytes.
    std::string bytes(static_cast<size_t>(file->Length()), '\0');
    bytes.resize(static_cast<size_t>(file->Read(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

// Writes a new file each time: rewriting a file in place makes ext4 flush it
// to disk on close, which turns a loop over many variants into seconds of
// waiting.
void WriteFresh(const std::string& path, const std::string& bytes) {
    // The old file is removed first so the write makes a new one; remove returns false without
    // throwing when the path does not exist yet, so the first call also works.
    std::filesystem::remove(path);
    WriteFile(path, bytes);
}

// Sets VEXA_DATA for one scope and restores the previous setting.
class DataRoot {
public:
    // Records whether VEXA_DATA was set at all, because an empty value and an unset variable
    // differ. The old value is copied into a string before setenv, since setenv may invalidate the
    // pointer getenv returned.
    explicit DataRoot(const std::string& value) {
        if (const char* old = std::getenv("VEXA_DATA")) m_old = old, m_had = true;
        ::setenv("VEXA_DATA", value.c_str(), 1);
    }
    // Puts back the old value, or unsets the variable when there was none, so later tests see the
    // environment exactly as it was before this scope.
    ~DataRoot() {
        if (m_had)
            ::setenv("VEXA_DATA", m_old.c_str(), 1);
        else
            ::unsetenv("VEXA_DATA");
    }

private:
    // m_old is meaningful only when m_had is true.
    std::string m_old;
    bool m_had = false;
};

using PackageTest = TestKit::PackageCoreTest;

// Covers all four combinations of encryption and compression. Each case rewrites pack.zip, opens
// it through CMyArchive and compares every member via ToString. The comparison uses EXPECT_TRUE
// with == rather than EXPECT_EQ, so a mismatch in the 200 KiB member prints only its name and size
// instead of both contents.
TEST_F(PackageTest, EveryMemberReadsBackByteExactThroughToString) {
    struct Case {
        const char* what;
        const char* password;
        bool compress;
    };
    for (const Case& c : {Case{"deflated, encrypted", kPassword, true}, Case{"stored, encrypted", kPassword, false},
                          Case{"deflated, plain", "", true}, Case{"stored, plain", "", false}}) {
        SCOPED_TRACE(c.what);
        // WritePackageFile asserts that the writer returned an empty error string, so a failed
        // write stops the test before the open is checked.
        WritePackageFile("pack.zip", Members(), c.password, c.compress);
        // A null Package() means the open failed; the ASSERT stops there, before ToString is
        // called on an archive with no package.
        CMyArchive archive(m_core.get(), PackageKind::Archive, "pack.zip", c.password);
        ASSERT_NE(archive.Package(), nullptr);
        for (const Tools::PackageEntry& member : Members()) {
            const std::string got = archive.ToString(member.name.c_str());
            EXPECT_TRUE(got == member.bytes) << member.name << ": " << got.size() << " bytes";
        }
    }
}

// Whether a package opens and whether its encrypted member opens are checked separately. A wrong
// password refuses the package itself. An empty password still opens the package but not its
// encrypted members. A plain package opens with any password.
TEST_F(PackageTest, ThePasswordDecidesWhatOpens) {
    struct Case {
        const char* written;
        const char* given;
        bool packageOpens;
        bool memberOpens;
    };
    const Case cases[] = {
        {kPassword, kPassword, true, true},
        {kPassword, "secret-password-124", false, false},  // one character off
        {kPassword, "SECRET-PASSWORD-123", false, false},
        {kPassword, "", true, false},  // no password: plain members only
        {"", "", true, true},
        {"", "unused", true, true},  // nothing to unlock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " opened with " + c.given);
        // compress is left at its default, so every case here uses deflated members.
        WritePackageFile("pack.zip", Members(), c.written);
        Ref<IPackage> package = Package(PackageKind::Archive, "pack.zip", c.given);
        // The open must match the table exactly either way; an ASSERT ends the test at the first
        // mismatch.
        ASSERT_EQ(package != nullptr, c.packageOpens);
        if (!package) continue;
        Ref<IFile> file(package->Open("readme.txt", 1));
        // The member is checked only when the package opened, because of the continue above.
        ASSERT_EQ(file != nullptr, c.memberOpens);
        if (file) {
            EXPECT_EQ(ReadAll(file.get()), "plain text\r\n");
        }
    }
}

// Each name must be refused with and without a password: a missing file, a folder with a zip name,
// text that is no zip, an empty file, an empty name, and a $ name whose target is missing.
TEST_F(PackageTest, WhatIsNoPackageFileGivesNoPackage) {
    std::filesystem::create_directory("folder.zip");
    WriteFile("text.zip", "no zip at all\n");
    WriteFile("empty.zip", "");
    for (const char* name : {"missing.zip", "folder.zip", "text.zip", "empty.zip", "", "$missing.zip"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Package(PackageKind::Archive, name, kPassword), nullptr);
        EXPECT_EQ(Package(PackageKind::Archive, name, ""), nullptr);
    }
    // A request whose name and password are null pointers must also be answered with null.
    PackageRequest noName{PackageKind::Archive, nullptr, nullptr};
    EXPECT_EQ(Ask(&noName), nullptr);
}

// Every prefix of a small encrypted package is tried, from zero bytes up to one byte short of the
// whole; the loop stops before the full length, so no case is a complete package.
TEST_F(PackageTest, APackageCutAtAnyLengthIsRefused) {
    const std::vector<Tools::PackageEntry> small = {{"a.txt", "first member"}, {"b.bin", NoiseBytes(300)}};
    WritePackageFile("whole.zip", small, kPassword);
    const std::string whole = TestKit::ReadFile("whole.zip");
    for (size_t length = 0; length < whole.size(); ++length) {
        // WriteFresh is used because this loop writes one variant for each byte of the package.
        WriteFresh("cut.zip", whole.substr(0, length));
        EXPECT_EQ(Package(PackageKind::Archive, "cut.zip", kPassword), nullptr) << "cut at " << length;
    }
    // A large member cut inside its data.
    WritePackageFile("whole.zip", Members(), kPassword);
    // For the large package, only two cuts are tried: one at half the length, inside the big
    // member's data, and one a single byte short of the end. Trying every length here would mean
    // hundreds of thousands of writes.
    const std::string large = TestKit::ReadFile("whole.zip");
    for (size_t length : {large.size() / 2, large.size() - 1}) {
        WriteFresh("cut.zip", large.substr(0, length));
        EXPECT_EQ(Package(PackageKind::Archive, "cut.zip", kPassword), nullptr) << "cut at " << length;
    }
}

TEST_F(PackageTest, AMemberOfAnUnknownEncryptionIsRefusedWithoutALeak) {
    // A directory entry flagged for "strong" encryption with an ordinary
    // compression method names an encryption no reader here knows. The
    // first encrypted member decides whether the password opens the
    // package; a later one is refused alone. Under the sanitizers this
    // also checks that refusing it leaks nothing.
    const std::vector<Tools::PackageEntry> members = {{"a.txt", "first member"}, {"b.txt", "second member"}};
    struct Case {
        const char* what;
        int member;  // whose directory entry is changed
        bool packageOpens;
    } cases[] = {{"the first member", 0, false}, {"a later member", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePackageFile("whole.zip", members, kPassword);
        std::string bytes = TestKit::ReadFile("whole.zip");
        // "PK\x01\x02" is the zip central directory header signature; searching from the start
        // finds the entry of the first member.
        std::size_t entry = bytes.find("PK\x01\x02");
        // Each skip searches from 4 bytes past the previous match so the same signature is not
        // found again; for member 1, one skip moves to the entry for b.txt.
        for (int skip = 0; skip < c.member; ++skip) entry = bytes.find("PK\x01\x02", entry + 4);
        ASSERT_NE(entry, std::string::npos);
        // In a central directory header, offset 8 is the low byte of the general purpose flags.
        // The OR keeps the bits already set, including the ordinary encryption bit.
        bytes[entry + 8] = static_cast<char>(bytes[entry + 8] | 0x40);  // flags: strong encryption
        // Offsets 10 and 11 hold the compression method as a little-endian 16-bit value; 8 and 0
        // give method 8.
        bytes[entry + 10] = 8, bytes[entry + 11] = 0;                     // method: deflate, not AES
        WriteFresh("strong.zip", bytes);
        Ref<IPackage> package = Package(PackageKind::Archive, "strong.zip", kPassword);
        // Damaging a.txt's entry refuses the whole package. Damaging b.txt's entry leaves the
        // package open, and the lines below run for that case only.
        ASSERT_EQ(package != nullptr, c.packageOpens);
        if (!package) continue;
        // The damaged b.txt is refused, while a.txt in the same package still reads back in full.
        EXPECT_EQ(Ref<IFile>(package->Open("b.txt", 1)), nullptr);
        Ref<IFile> first(package->Open("a.txt", 1));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(ReadAll(first.get()), "first member");
    }
}

// Each position of both an encrypted and a plain package is damaged in turn, and the package is
// reopened under the same password it was written with.
TEST_F(PackageTest, ADamagedByteNeverGivesWrongContent) {
    // Each byte in turn is changed; the package or the member may be refused,
    // but a member that opens holds exactly what was written.
    const std::vector<Tools::PackageEntry> small = {{"a.txt", "first member"}, {"b.bin", NoiseBytes(200)}};
    for (const char* password : {kPassword, ""}) {
        // *password is zero only for the empty password, which names the plain case.
        SCOPED_TRACE(*password ? "encrypted" : "plain");
        WritePackageFile("whole.zip", small, password);
        const std::string whole = TestKit::ReadFile("whole.zip");
        // Counts refusals of the package and of single members together, across all damaged
        // positions.
        int refused = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            std::string damaged = whole;
            // XOR with a nonzero constant is guaranteed to change the byte at every position.
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
            WriteFresh("damaged.zip", damaged);
            Ref<IPackage> package = Package(PackageKind::Archive, "damaged.zip", password);
            if (!package) {
                ++refused;
                continue;
            }
            for (const Tools::PackageEntry& member : small) {
                Ref<IFile> file(package->Open(member.name.c_str(), 1));
                if (file)
                    EXPECT_EQ(ReadAll(file.get()), member.bytes) << member.name << ", byte " << i;
                else
                    ++refused;
            }
        }
        // At least one damaged position must be detected and refused, not merely tolerated.
        EXPECT_GT(refused, 0);
    }
}

// A name is matched after its backslashes become slashes, . and .. parts are resolved, and letter
// case is ignored. Leading slashes, names that climb out with .., $ names, folder names, and the
// empty name are refused.
TEST_F(PackageTest, MemberNamesAreMatchedInTheirNormalForm) {
    WritePackageFile("pack.zip", Members(), kPassword);
    Ref<IPackage> package = Package(PackageKind::Archive, "pack.zip", kPassword);
    ASSERT_TRUE(package);
    const std::string shader = "void main() {}\n";
    struct Case {
        const char* name;
        bool found;
    };
    const Case cases[] = {
        {"shaders/filter/x.v", true},
        {"shaders\\filter\\x.v", true},
        {"./shaders/other/../filter/x.v", true},
        {"SHADERS/Filter/X.V", true},  // written on a system that ignores case
        {"shaders/filter/y.v", false},
        {"shaders/filter", false},
        {"shaders", false},
        {"/shaders/filter/x.v", false},
        {"../shaders/filter/x.v", false},
        {"$shaders/filter/x.v", false},
        {"", false},
    };
    for (const Case& c : cases) {
        Ref<IFile> file(package->Open(c.name, 1));
        ASSERT_EQ(file != nullptr, c.found) << c.name;
        if (file) {
            EXPECT_EQ(ReadAll(file.get()), shader) << c.name;
        }
    }
    // A null name is refused like the empty one.
    EXPECT_EQ(package->Open(nullptr, 1), nullptr);
}

// The member is opened, then the last reference to the package is dropped, and the file must still
// read back in full. zeros.bin is used so that the zero bytes inside it are checked too.
TEST_F(PackageTest, AFileOutlivesThePackageThatOpenedIt) {
    WritePackageFile("pack.zip", Members(), kPassword);
    Ref<IPackage> package = Package(PackageKind::Archive, "pack.zip", kPassword);
    ASSERT_TRUE(package);
    Ref<IFile> file(package->Open("zeros.bin", 1));
    ASSERT_TRUE(file);
    package.reset();
    // The explicit length of 6 is needed; without it the string would stop at the first zero byte.
    EXPECT_EQ(ReadAll(file.get()), std::string("a\0b\0\0c", 6));
}

// The paths package opens relative, backslash, dotted and absolute names, and $ names under
// VEXA_DATA. PathName gives the normalized form; a $ name keeps a "$/" prefix instead of becoming
// an absolute path.
TEST_F(PackageTest, FilesByPathIncludingDataPaths) {
    std::filesystem::create_directories("data/sub");
    WriteFile("data/sub/f.txt", "by path");
    const std::string absolute = m_dir->Path() + "/data/sub/f.txt";
    // VEXA_DATA points at the scratch data folder before any package is asked for, so $sub names
    // data/sub; it is restored when the test ends.
    DataRoot root(m_dir->Path() + "/data");
    struct Case {
        std::string name;
        bool found;
        std::string pathName;
    };
    const Case cases[] = {
        {"data/sub/f.txt", true, "data/sub/f.txt"},
        {"data\\sub\\.\\f.txt", true, "data/sub/f.txt"},
        {absolute, true, absolute},
        {"$sub/f.txt", true, "$/sub/f.txt"},
        {"$/sub/f.txt", true, "$/sub/f.txt"},
        {"$sub/../sub/f.txt", true, "$/sub/f.txt"},
        {"data/sub/g.txt", false, ""},
        {"data/sub", false, ""},  // a folder
        {"$sub", false, ""},
        {"", false, ""},
    };
    // The node factory asks with no record; scripts and archives ask for kind 3.
    PackageRequest* noRecord = nullptr;
    // The same table is run against both ways of reaching the paths package: kind Paths, and a
    // query with no request record at all.
    Ref<IPackage> packages[] = {Package(PackageKind::Paths), Ask(noRecord)};
    for (const Ref<IPackage>& package : packages) {
        ASSERT_TRUE(package);
        for (const Case& c : cases) {
            Ref<IFile> file(package->Open(c.name.c_str(), 1));
            ASSERT_EQ(file != nullptr, c.found) << c.name;
            if (!file) continue;
            EXPECT_EQ(ReadAll(file.get()), "by path") << c.name;
            EXPECT_STREQ(file->PathName(), c.pathName.c_str()) << c.name;
        }
    }
    // Through CMyArchive, a missing file reads as an empty string, the same as an empty file
    // would.
    CMyArchive archive(m_core.get(), PackageKind::Paths, "", "");
    EXPECT_EQ(archive.ToString("$sub/f.txt"), "by path");
    EXPECT_EQ(archive.ToString("$sub/none.txt"), "");
}

// The folder is named four ways: relative, with a trailing slash, as a $ name, and as an absolute
// path. Names are resolved inside the folder, and anything that leaves it or names a folder is
// refused. A missing folder, a regular file, or an empty name gives no package.
TEST_F(PackageTest, AFolderPackageOpensFilesInsideItsFolderOnly) {
    std::filesystem::create_directories("data/sub");
    WriteFile("data/sub/f.txt", "inside");
    WriteFile("outside.txt", "outside");
    // VEXA_DATA is the scratch folder itself here, so "$data" names the same folder as "data".
    DataRoot root(m_dir->Path());
    const std::string absolute = m_dir->Path() + "/data";
    for (const char* folder : {"data", "data/", "$data", absolute.c_str()}) {
        SCOPED_TRACE(folder);
        Ref<IPackage> package = Package(PackageKind::Folder, folder);
        ASSERT_TRUE(package);
        Ref<IFile> file(package->Open("sub\\f.txt", 1));
        ASSERT_TRUE(file);
        EXPECT_EQ(ReadAll(file.get()), "inside");
        // PathName is relative to the package folder and uses forward slashes.
        EXPECT_STREQ(file->PathName(), "sub/f.txt");
        // "$outside.txt" is refused even though VEXA_DATA points at the folder that holds
        // outside.txt.
        for (const char* name : {"../outside.txt", "sub/../../outside.txt", "/outside.txt", "$outside.txt", "sub"})
            EXPECT_EQ(Ref<IFile>(package->Open(name, 1)), nullptr) << name;
    }
    for (const char* folder : {"missing", "outside.txt", ""}) EXPECT_EQ(Package(PackageKind::Folder, folder), nullptr) << folder;
}

// The package module is loaded directly and its factory is queried without going through the
// core's factory manager. Every refusal must return -1 and leave *out as it was. A final valid
// query checks that the same factory still answers.
TEST_F(PackageTest, OtherKindsAndClassIdsAreRefused) {
    Platform::LibraryHandle library = Platform::LoadLibrary(TestKit::PackageModulePath());
    ASSERT_NE(library, nullptr);
    auto getClass = reinterpret_cast<GetClassFunction>(Platform::GetProcAddress(library, kGetClassSymbol));
    ASSERT_NE(getClass, nullptr);
    // The factory is made for this test's core; Ref releases it at the end of the test.
    Ref<IUnknow> factory(getClass(m_core.get()));
    ASSERT_TRUE(factory);
    // A sentinel shows that *out is left untouched.
    TestKit::TrackedObject sentinel;
    struct Case {
        int classId;
        int kind;
    };
    // Kinds 0, 4, -1 and 100 lie outside the kinds the other tests use. The NullFile and MyArchive
    // class ids are refused even with a valid kind.
    const Case cases[] = {{ClassId::Package, 0},  {ClassId::Package, 4},        {ClassId::Package, -1},
                          {ClassId::Package, 100}, {ClassId::NullFile, PackageKind::Paths}, {ClassId::MyArchive, PackageKind::Paths}};
    for (const Case& c : cases) {
        PackageRequest request{c.kind, "", ""};
        IUnknow* out = &sentinel;
        EXPECT_EQ(factory->Query(&out, c.classId, &request), -1) << c.classId << " kind " << c.kind;
        EXPECT_EQ(out, &sentinel);
    }
    PackageRequest paths{PackageKind::Paths, "", ""};
    // A null out pointer is refused even for a valid request, as is a null record with another
    // class id.
    EXPECT_EQ(factory->Query(nullptr, ClassId::Package, &paths), -1);
    EXPECT_EQ(factory->Query(nullptr, ClassId::SceneObjectNotice, nullptr), -1);
    IUnknow* out = nullptr;
    // A successful query hands the caller a reference, which is released a few lines below.
    ASSERT_EQ(factory->Query(&out, ClassId::Package, &paths), 0);
    EXPECT_EQ(out->ClassID(), ClassId::Package);
    out->Release();
}

// The bytes of every encoding, written by the engine's own cFile.
std::string EncodedSample() {
    // Written through cFile so the test reads back the engine's own byte order and string encoding
    // without spelling them out.
    cFile writer;
    EXPECT_TRUE(writer.Open("sample.bin", cFile::Mode::Create));
    writer.WriteChar('c');
    writer.WriteByte(0xFE);
    writer.WriteUInt32(0xDEADBEEFu);
    writer.WriteUInt16(0xBEEF);
    writer.WriteInt32(-5);
    writer.WriteInt16(-7);
    writer.WriteFloat(2.5f);
    writer.WriteString("abc");
    writer.WriteLine("line one");
    // A raw write with no line ending after the y: a CR LF line followed by a last line that ends
    // at the end of the file.
    writer.Write("x\r\ny", 4);
    writer.Close();
    return TestKit::ReadFile("sample.bin");
}

// The same sample is opened from a zip, from a folder and by path. Each file must decode every
// value, seek only within [0, length], refuse every write, and resolve dependence names beside
// itself.
TEST_F(PackageTest, EveryFileAPackageHandsOutSupportsEveryReadOperation) {
    const std::string sample = EncodedSample();
    const int n = static_cast<int>(sample.size());
    std::filesystem::create_directories("data/sub");
    WriteFile("data/sub/sample.bin", sample);
    WritePackageFile("pack.zip", {{"sub/sample.bin", sample}}, kPassword);
    Ref<IPackage> packages[] = {Package(PackageKind::Archive, "pack.zip", kPassword), Package(PackageKind::Folder, "data"),
                                Package(PackageKind::Paths)};
    // The zip and folder packages take the name relative to the package; the paths package takes
    // it relative to the scratch folder.
    const char* names[] = {"sub/sample.bin", "sub/sample.bin", "data/sub/sample.bin"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k] + std::string(k == 0 ? " in a zip" : k == 1 ? " in a folder" : " by path"));
        ASSERT_TRUE(packages[k]);
        Ref<IFile> file(packages[k]->Open(names[k], 1));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Length(), n);
        EXPECT_EQ(file->Pos(), 0);
        EXPECT_FALSE(file->IsEOF());

        EXPECT_EQ(file->ReadChar(), 'c');
        EXPECT_EQ(file->ReadByte(), 0xFE);
        EXPECT_EQ(file->ReadUInt32(), 0xDEADBEEFu);
        EXPECT_EQ(file->ReadUInt16(), 0xBEEF);
        EXPECT_EQ(file->ReadInt32(), -5);
        EXPECT_EQ(file->ReadInt16(), -7);
        EXPECT_EQ(file->ReadFloat(), 2.5f);
        EXPECT_EQ(file->ReadString(), "abc");
        EXPECT_EQ(file->ReadLine(), "line one");
        // ReadLine drops the CR LF, so "x\r\n" reads as "x".
        EXPECT_EQ(file->ReadLine(), "x");
        EXPECT_FALSE(file->IsEOF()) << "the last line is not read yet";
        EXPECT_EQ(file->ReadLine(), "y");
        EXPECT_TRUE(file->IsEOF());
        EXPECT_EQ(file->Pos(), n);
        // Reading an Int32 at the end gives 0 instead of leftover data.
        EXPECT_EQ(file->ReadInt32(), 0) << "a value past the end reads as 0";

        // Seek: every origin, within [0, length] only.
        EXPECT_EQ(file->Seek(0, 0), 0);
        EXPECT_FALSE(file->IsEOF()) << "a seek clears the end";
        // Origin 2 counts from the end and origin 1 from the current position: n-1, then n-1-3 =
        // n-4.
        EXPECT_EQ(file->Seek(-1, 2), 0);
        EXPECT_EQ(file->Pos(), n - 1);
        EXPECT_EQ(file->Seek(-3, 1), 0);
        EXPECT_EQ(file->Pos(), n - 4);
        // From position n-4, every case is out of range: n+1 from the start, -1 from the start, 1
        // past the end, -n-1 before the start from the end, and 5 from the current position (n-4+5
        // = n+1), plus an unknown origin 3.
        for (auto [offset, origin] : {std::pair{n + 1, 0}, {-1, 0}, {1, 2}, {-n - 1, 2}, {5, 1}, {0, 3}})
            EXPECT_NE(file->Seek(offset, origin), 0) << offset << " from " << origin;
        EXPECT_EQ(file->Pos(), n - 4) << "a refused seek does not move";
        EXPECT_EQ(file->Length(), n);
        EXPECT_EQ(file->Pos(), n - 4) << "Length does not move";

        char buffer[8] = {};
        // At n-4, four bytes remain, so a request for 8 returns 4 and reaches the end.
        EXPECT_EQ(file->Read(buffer, 8), 4);
        EXPECT_EQ(std::string(buffer, 4), "x\r\ny");
        EXPECT_TRUE(file->IsEOF());
        EXPECT_EQ(file->Read(buffer, 8), 0);
        EXPECT_EQ(file->Seek(0, 0), 0);
        // A negative size and a null buffer read nothing and leave the position at 0, as the check
        // below shows.
        EXPECT_EQ(file->Read(buffer, -1), 0);
        EXPECT_EQ(file->Read(nullptr, 4), 0);
        EXPECT_EQ(file->Pos(), 0);

        // Read-only: every write fails and changes nothing.
        std::string text = "abc";
        // Covers both the const char* and the std::string forms of WriteString and WriteLine; each
        // must return -1.
        const std::vector<std::function<int()>> writes = {
            [&] { return file->WriteByte(1); },        [&] { return file->WriteChar('a'); },
            [&] { return file->WriteUInt32(1); },      [&] { return file->WriteInt32(1); },
            [&] { return file->WriteUInt16(1); },      [&] { return file->WriteInt16(1); },
            [&] { return file->WriteFloat(1); },       [&] { return file->WriteString("abc"); },
            [&] { return file->WriteString(text); },   [&] { return file->WriteLine("abc"); },
            [&] { return file->WriteLine(text); },     [&] { return file->Write("abc", 3); },
        };
        for (size_t w = 0; w < writes.size(); ++w) EXPECT_EQ(writes[w](), -1) << "write " << w;
        // Flush after the refused writes must leave both the length and the content unchanged.
        file->Flush();
        EXPECT_EQ(file->Length(), n);
        EXPECT_EQ(ReadAll(file.get()), sample);

        // No dependence table; names recorded in the file resolve beside it.
        file->AddDepdendence("a", "b");
        // AddDepdendence is ignored: the count stays 0, and lookups by name and by index give
        // empty strings.
        EXPECT_EQ(file->DependenceCount(), 0);
        EXPECT_STREQ(file->DependenceAlias("a"), "");
        EXPECT_STREQ(file->DependenceAlias(0), "");
        // Names resolve against the folder part of the name the file was opened with: "sub/" in
        // the zip and folder packages, "data/sub/" by path.
        const std::string folder = k == 2 ? "data/sub/" : "sub/";
        EXPECT_EQ(file->DependencePathName("tex.png"), folder + "tex.png");
        // RelativePathName does the reverse and strips that folder again.
        EXPECT_STREQ(file->RelativePathName((folder + "tex.png").c_str()), "tex.png");
    }
}

// The four shader sources must each start with "#version 120\n"; rfind with position 0 can only
// match at the start, so a result of 0 is a starts-with test.
TEST_F(PackageTest, TheBuiltSystemPackageHoldsTheShaderSources) {
    // The scratch folder has no system.dat: the one beside the module opens.
    CMyArchive archive(m_core.get(), PackageKind::Archive, kSystemPackageName, SystemPackagePassword().c_str());
    ASSERT_NE(archive.Package(), nullptr);
    for (const char* name : {"shaders/filter/sillhouette.v", "shaders/filter/sillhouette.f", "shaders/water/water.v",
                             "shaders/water/water.f"})
        EXPECT_EQ(archive.ToString(name).rfind("#version 120\n", 0), 0u) << name;
    // A wrong password makes SetPackage return false for the same system package.
    EXPECT_FALSE(archive.SetPackage(kSystemPackageName, "not-the-password-19", PackageKind::Archive));
}

}  // namespace
}  // namespace Vexa
