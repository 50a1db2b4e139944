#include "io/file.h"

#include <sys/stat.h>

#include <climits>
#include <iterator>

#include "io/file_path_names.h"
#include "platform/path.h"
#include "vexa/class_ids.h"

namespace Vexa {
namespace {

int ClampToInt(long value) {
    if (value < 0) return -1;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// A name holding "=" or a line break, or an alias holding a line break, would
// not read back from the companion file as the same entry.
bool StoresAsLine(const std::string& name, const std::string& alias) {
    return name.find_first_of("=\r\n") == std::string::npos &&
           alias.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

cFile::~cFile() { Close(); }

int cFile::ClassID() { return ClassId::File; }

void cFile::AddDepdendence(const char* name, const char* alias) {
    if (name == nullptr) return;
    const std::string key = name;
    const std::string value = alias == nullptr ? "" : alias;
    if (value.empty()) {
        m_dependences.erase(key);
        return;
    }
    // Entries the companion file cannot hold are refused rather than saved
    // in a form that loads back as something else.
    if (!StoresAsLine(key, value)) return;
    m_dependences[key] = value;
}

const char* cFile::DependenceAlias(int index) {
    if (index < 0 || index >= static_cast<int>(m_dependences.size())) return "";
    return std::next(m_dependences.begin(), index)->second.c_str();
}

const char* cFile::DependenceAlias(const char* name) {
    if (name == nullptr) return "";
    const auto found = m_dependences.find(name);
    return found == m_dependences.end() ? "" : found->second.c_str();
}

int cFile::DependenceCount() { return static_cast<int>(m_dependences.size()); }

const char* cFile::PathName() { return m_path.c_str(); }

const char* cFile::DependencePathName(const char* name) {
    return DependencePathNameBuffer(name, m_path.c_str());
}

const char* cFile::RelativePathName(const char* name) {
    return RelativePathNameBuffer(name, m_path.c_str());
}

bool cFile::IsEOF() {
    if (m_stream == nullptr) return true;
    return m_readFailed || std::feof(m_stream) != 0;
}

int cFile::Pos() {
    if (m_stream == nullptr) return 0;
    return ClampToInt(std::ftell(m_stream));
}

int cFile::Length() {
    if (m_stream == nullptr) return 0;
    const bool atEnd = std::feof(m_stream) != 0;
    const long position = std::ftell(m_stream);
    if (position < 0 || std::fseek(m_stream, 0, SEEK_END) != 0) return 0;
    const long length = std::ftell(m_stream);
    std::fseek(m_stream, position, SEEK_SET);
    m_direction = Direction::None;
    // fseek clears the end-of-file state; a reader loop that was told "end"
    // must still be told so after asking for the length.
    if (atEnd && position == length) {
        TurnTo(Direction::Reading);
        (void)std::fgetc(m_stream);
    }
    return ClampToInt(length);
}

int cFile::Read(void* buffer, int size) {
    if (m_stream == nullptr || buffer == nullptr || size <= 0) return 0;
    TurnTo(Direction::Reading);
    // The stream belongs to this object and the engine runs on one thread:
    // the unlocked call saves the stream lock on every small value read.
    const size_t count = ::fread_unlocked(buffer, 1, static_cast<size_t>(size), m_stream);
    if (count < static_cast<size_t>(size) && std::ferror(m_stream) != 0) {
        // No more bytes will come (a write-only stream, an I/O error).
        std::clearerr(m_stream);
        m_readFailed = true;
    }
    return static_cast<int>(count);
}

int cFile::Write(const void* data, int size) {
    if (m_stream == nullptr || size < 0 || (data == nullptr && size > 0)) return -1;
    if (size == 0) return 0;
    TurnTo(Direction::Writing);
    const size_t count = ::fwrite_unlocked(data, 1, static_cast<size_t>(size), m_stream);
    if (count < static_cast<size_t>(size)) std::clearerr(m_stream);
    return static_cast<int>(count);
}

int cFile::Seek(int offset, int origin) {
    if (m_stream == nullptr) return -1;
    const int result = std::fseek(m_stream, offset, origin);
    if (result == 0) {
        m_readFailed = false;
        m_direction = Direction::None;
    }
    return result;
}

void cFile::Flush() {
    if (m_stream != nullptr) {
        std::fflush(m_stream);
        m_direction = Direction::None;
    }
    SaveDependences();
}

bool cFile::Open(const char* path, unsigned long mode) {
    if (!OpenStream(path, mode)) return false;
    LoadDependences();
    return true;
}

bool cFile::OpenStream(const char* path, unsigned long mode) {
    if (path == nullptr || *path == '\0') return false;
    Close();
    m_written = false;

    const char* streamMode = nullptr;
    bool writes = true;
    if (mode & Mode::Create) {
        streamMode = "w+b";
    } else if (mode & Mode::ReadWrite) {
        streamMode = "r+b";
    } else if (mode & Mode::Read) {
        streamMode = "rb";
        writes = false;
    } else if (mode & Mode::Truncate) {
        streamMode = "wb";
    } else {
        return false;
    }

    const std::string publicPath = Platform::ToPublicPath(path);
    FILE* stream = std::fopen(publicPath.c_str(), streamMode);
    if (stream == nullptr) return false;
    // A folder opens for reading on Linux but gives no bytes and never an end.
    struct stat info {};
    if (::fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(stream);
        return false;
    }

    m_stream = stream;
    m_written = writes;
    m_readFailed = false;
    m_direction = Direction::None;
    m_path = Platform::ToPrivatePath(path);
    std::fseek(m_stream, 0, SEEK_SET);
    return true;
}

void cFile::Close() {
    if (m_stream == nullptr) return;
    if (m_written) cFile::Flush();
    std::fclose(m_stream);
    m_stream = nullptr;
    m_direction = Direction::None;
    m_readFailed = false;
}

std::string cFile::DependenceFileName() { return m_path + ".dep"; }

void cFile::LoadDependences() {
    cFile companion;
    const std::string name = DependenceFileName();
    if (!companion.OpenStream(name.c_str(), Mode::Read)) return;
    m_dependences.clear();
    while (!companion.IsEOF()) {
        const std::string line = companion.ReadLine();
        const size_t split = line.find('=');
        if (split == std::string::npos) continue;
        m_dependences[line.substr(0, split)] = line.substr(split + 1);
    }
}

void cFile::SaveDependences() {
    // Without a path there is no place for the companion file.
    if (m_dependences.empty() || m_path.empty()) return;
    cFile companion;
    const std::string name = DependenceFileName();
    if (!companion.OpenStream(name.c_str(), Mode::Create)) return;
    std::string text;
    for (const auto& [key, alias] : m_dependences) {
        text += key;
        text += '=';
        text += alias;
        text += "\r\n";
    }
    companion.Write(text.data(), static_cast<int>(text.size()));
    companion.Close();
}

void cFile::TurnTo(Direction direction) {
    if (m_direction != direction && m_direction != Direction::None) {
        std::fseek(m_stream, 0, SEEK_CUR);
    }
    m_direction = direction;
}

}  // namespace Vexa
