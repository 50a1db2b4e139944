#pragma once
// cFile: a binary file on disk behind IFile, with the dependence table that a
// saved file keeps beside itself in "<path>.dep" (one "name=alias" line per
// entry). Made by the logic system (class id 1), by scripts (CFile(), owned
// by the script binding) or on the stack for one load or save; counted.

#include <cstdio>
#include <map>
#include <string>

#include "io/encoded_file.h"

namespace Vexa {

class cFile : public EncodedFile {
public:
    // Seek origins, as the C library's SEEK_SET, SEEK_CUR and SEEK_END.
    struct Origin {
        static constexpr int Begin = 0;
        static constexpr int Cur = 1;
        static constexpr int End = 2;
    };
    // Open modes; the first bit set in the order Create, ReadWrite, Read,
    // Truncate decides.
    struct Mode {
        static constexpr unsigned long Create = 1;     // "w+": new empty file, read and write
        static constexpr unsigned long Read = 2;       // "r": existing file, read only
        static constexpr unsigned long ReadWrite = 4;  // "r+": existing file, read and write
        static constexpr unsigned long Truncate = 8;   // "w": new empty file, write only
    };

    cFile() = default;
    // Closes the file, which flushes a written file and its dependence table.
    ~cFile() override;
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;

    int ClassID() override;

    void AddDepdendence(const char* name, const char* alias) override;
    const char* DependenceAlias(int index) override;
    const char* DependenceAlias(const char* name) override;
    int DependenceCount() override;

    const char* PathName() override;
    const char* DependencePathName(const char* name) override;
    const char* RelativePathName(const char* name) override;

    // Also true while no file is open, and after a read failed for another
    // reason than the end (a write-only file): every reader loop ends.
    bool IsEOF() override;
    // 0 while no file is open.
    int Pos() override;
    // 0 while no file is open. Keeps the position and the end-of-file state.
    int Length() override;

    // 0 bytes while no file is open.
    int Read(void* buffer, int size) override;
    // -1 while no file is open or for a negative size.
    int Write(const void* data, int size) override;
    int Seek(int offset, int origin) override;
    // Flushes the stream, then writes the dependence table to the companion
    // file unless the table is empty (an existing companion is then kept).
    void Flush() override;

    // Closes the open file first. An empty path, a mode without any of the
    // four bits, a folder, or a file that cannot be opened give false; the
    // path and the dependence table then stay as they were. On success the
    // path becomes the private form of path and the companion file, when
    // there is one, replaces the dependence table.
    bool Open(const char* path, unsigned long mode);
    void Close();
    std::string DependenceFileName();

private:
    enum class Direction { None, Reading, Writing };

    // Open without touching the dependence table.
    bool OpenStream(const char* path, unsigned long mode);
    void LoadDependences();
    void SaveDependences();
    // The C library needs a seek between reading and writing on one stream.
    void TurnTo(Direction direction);

    FILE* m_stream = nullptr;
    bool m_written = false;
    bool m_readFailed = false;
    Direction m_direction = Direction::None;
    std::string m_path;
    std::map<std::string, std::string> m_dependences;
};

}  // namespace Vexa
