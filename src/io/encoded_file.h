#pragma once
// The one implementation of the file encodings: every sized read and write
// of IFile expressed through Read and Write, and ReadLine through Read, so
// that any object providing those two moves every value the same way. Base of
// cFile; further file objects (archives) derive from it as well. Counted like
// every engine object.

#include <string>

#include "vexa/counted.h"
#include "vexa/file.h"

namespace Vexa {

// The longest string the 16-bit signed length prefix can announce.
constexpr int kMaxFileStringLength = 32767;

class EncodedFile : public Counted<IFile> {
public:
    char ReadChar() override;
    unsigned char ReadByte() override;
    unsigned int ReadUInt32() override;
    unsigned short ReadUInt16() override;
    int ReadInt32() override;
    short ReadInt16() override;
    float ReadFloat() override;
    // A negative length prefix reads nothing more and gives "". A prefix that
    // announces more bytes than the file has left (a truncated or corrupt
    // file) gives "" as well: the bytes that are there are consumed, so the
    // file then stands at its end with IsEOF() set and a load loop stops.
    // The buffer is bounded by the prefix itself (at most 32767 bytes).
    std::string ReadString() override;
    // Ends at CR LF or LF, which is consumed but not returned; a CR that is
    // not directly followed by LF stays in the line. A last line without a
    // terminator runs to the end of the file and leaves IsEOF() set; a file
    // that ends in LF gives one more, empty line. Only a failing Read ends the
    // line early, so a stream that reports no end cannot make this loop.
    std::string ReadLine() override;

    int WriteByte(unsigned char value) override;
    int WriteChar(char value) override;
    int WriteUInt32(unsigned int value) override;
    int WriteInt32(int value) override;
    int WriteUInt16(unsigned short value) override;
    int WriteInt16(short value) override;
    int WriteFloat(float value) override;
    // The length prefix, then the bytes; returns the sum of both writes, -1
    // when the prefix cannot be written. Text longer than 32767 bytes is cut
    // to 32767 so that the prefix stays true. Null writes "".
    int WriteString(const char* text) override;
    int WriteString(std::string& text) override;
    // The bytes, then LF; returns n + 1, -1 when nothing could be written.
    int WriteLine(const char* text) override;
    int WriteLine(std::string& text) override;

protected:
    int WriteStringBytes(const char* data, size_t size);
    int WriteLineBytes(const char* data, size_t size);

private:
    template <class T>
    T ReadValue();
    template <class T>
    int WriteValue(T value);
};

}  // namespace Vexa
