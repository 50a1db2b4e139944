/*
 * Every typed read and write is built from Read and Write by moving the value's raw bytes. Strings
 * carry a 16-bit length prefix and lines end in LF.
 */
#include "io/encoded_file.h"

#include <cstring>

namespace Vexa {

// The file holds raw little-endian memory; this engine only runs on
// little-endian machines.
static_assert(sizeof(float) == 4 && sizeof(int) == 4 && sizeof(short) == 2);

template <class T>
T EncodedFile::ReadValue() {
    T value{};
    // A short read gives a zero value rather than a partly filled one.
    if (Read(&value, static_cast<int>(sizeof(T))) != static_cast<int>(sizeof(T))) return T{};
    return value;
}

template <class T>
int EncodedFile::WriteValue(T value) {
    return Write(&value, static_cast<int>(sizeof(T)));
}

char EncodedFile::ReadChar() { return ReadValue<char>(); }
unsigned char EncodedFile::ReadByte() { return ReadValue<unsigned char>(); }
unsigned int EncodedFile::ReadUInt32() { return ReadValue<unsigned int>(); }
unsigned short EncodedFile::ReadUInt16() { return ReadValue<unsigned short>(); }
int EncodedFile::ReadInt32() { return ReadValue<int>(); }
short EncodedFile::ReadInt16() { return ReadValue<short>(); }
float EncodedFile::ReadFloat() { return ReadValue<float>(); }

std::string EncodedFile::ReadString() {
    const short length = ReadInt16();
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length), '\0');
    if (Read(text.data(), length) != length) return {};
    // The text is cut at its first NUL, so stored text with embedded zero bytes reads back
    // shorter.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string EncodedFile::ReadLine() {
    std::string line;
    if (IsEOF()) return line;
    char c = 0;
    bool pendingCR = false;  // the last byte read was a CR not yet placed
    while (Read(&c, 1) == 1) {
        if (c == '\n') {
            // LF or CR LF: the terminator is consumed, not returned.
            return line;
        }
        // A CR is held back one byte: followed by LF it is dropped with the terminator, otherwise
        // it is placed before the next byte. For example, "a\r\rb\n" gives "a\r\rb", while "a\r\n"
        // gives "a".
        if (pendingCR) line += '\r';
        pendingCR = c == '\r';
        if (!pendingCR) line += c;
    }
    // The end of the file, without a terminator: the failed read has left the
    // end-of-file indicator set.
    if (pendingCR) line += '\r';
    return line;
}

int EncodedFile::WriteByte(unsigned char value) { return WriteValue(value); }
int EncodedFile::WriteChar(char value) { return WriteValue(value); }
int EncodedFile::WriteUInt32(unsigned int value) { return WriteValue(value); }
int EncodedFile::WriteInt32(int value) { return WriteValue(value); }
int EncodedFile::WriteUInt16(unsigned short value) { return WriteValue(value); }
int EncodedFile::WriteInt16(short value) { return WriteValue(value); }
int EncodedFile::WriteFloat(float value) { return WriteValue(value); }

int EncodedFile::WriteStringBytes(const char* data, size_t size) {
    // Example: 40000 bytes write the prefix 32767 and only the first 32767 bytes, so the prefix a
    // reader sees matches the body.
    const int length = size > static_cast<size_t>(kMaxFileStringLength) ? kMaxFileStringLength
                                                                         : static_cast<int>(size);
    const int prefix = WriteInt16(static_cast<short>(length));
    if (prefix < 0) return -1;
    // An empty string is just its two-byte prefix, and Write is not called for it.
    if (length == 0) return prefix;
    const int body = Write(data, length);
    // A short body write is still added into the result; only a negative one turns the whole call
    // into -1.
    return body < 0 ? -1 : prefix + body;
}

int EncodedFile::WriteLineBytes(const char* data, size_t size) {
    int body = 0;
    if (size > 0) {
        body = Write(data, static_cast<int>(size));
        if (body < 0) return -1;
    }
    // 10 is LF: lines end in LF alone, and ReadLine reads that back as the terminator.
    const int end = WriteByte(10);
    return end < 0 ? -1 : body + end;
}

int EncodedFile::WriteString(const char* text) {
    return text == nullptr ? WriteStringBytes("", 0) : WriteStringBytes(text, std::strlen(text));
}
int EncodedFile::WriteString(std::string& text) { return WriteStringBytes(text.data(), text.size()); }
int EncodedFile::WriteLine(const char* text) {
    return text == nullptr ? WriteLineBytes("", 0) : WriteLineBytes(text, std::strlen(text));
}
int EncodedFile::WriteLine(std::string& text) { return WriteLineBytes(text.data(), text.size()); }

}  // namespace Vexa
