/*
 * Implements the counting sink: each write only adds to m_count. Position, length and the string
 * writers all derive from that one counter, while the dependence, seek and flush calls change
 * nothing.
 */
#include "io/null_file.h"

#include <climits>

#include "io/file_path_names.h"
#include "vexa/class_ids.h"

namespace Vexa {

CNullFile::CNullFile(const char* path) : m_path(path == nullptr ? "" : path) {}

int CNullFile::ClassID() { return ClassId::NullFile; }

void CNullFile::AddDepdendence(const char*, const char*) {}
const char* CNullFile::DependenceAlias(int) { return ""; }
const char* CNullFile::DependenceAlias(const char*) { return m_path.c_str(); }
int CNullFile::DependenceCount() { return 0; }

const char* CNullFile::PathName() { return m_path.c_str(); }

const char* CNullFile::DependencePathName(const char* name) {
    return DependencePathNameBuffer(name, m_path.c_str());
}

const char* CNullFile::RelativePathName(const char* name) {
    return RelativePathNameBuffer(name, m_path.c_str());
}

bool CNullFile::IsEOF() { return false; }
int CNullFile::Pos() { return m_count; }
int CNullFile::Length() { return m_count; }

int CNullFile::Read(void*, int) { return 0; }

int CNullFile::Write(const void*, int size) {
    if (size < 0) return -1;
    // Saturating add: with m_count at INT_MAX - 10, writing 20 bytes leaves INT_MAX instead of
    // overflowing, yet still reports 20.
    m_count = size > INT_MAX - m_count ? INT_MAX : m_count + size;
    return size;
}

int CNullFile::Seek(int, int) { return 0; }
void CNullFile::Flush() {}

int CNullFile::WriteString(const char* text) {
    const int written = EncodedFile::WriteString(text);
    // The shared writer counts through Write with its prefix included; taking off the 2 prefix
    // bytes leaves the text length, so a counted 7 reports 5.
    return written < 0 ? written : written - 2;
}

int CNullFile::WriteString(std::string& text) {
    const int written = EncodedFile::WriteString(text);
    return written < 0 ? written : written - 2;
}

}  // namespace Vexa
