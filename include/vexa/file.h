#pragma once
// The byte stream behind every load and save of the engine: node trees, mesh,
// skin, terrain and animation data, the module list and files scripts open.
// Implemented here by cFile (disk) and CNullFile (byte counter); archives and
// packages of sibling modules hand out their own implementations.
//
// Encodings are little-endian raw memory: 1, 2 and 4-byte integers, 4-byte
// IEEE floats, strings as a signed 16-bit length followed by the bytes (no
// terminator, so at most 32767 bytes), lines as the bytes followed by LF.
//
// Sibling modules call these operations through the virtual table: their
// order is part of the binary contract and must not change.

#include <string>

#include "vexa/export.h"
#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IFile : public IUnknow {
public:
    // Dependence table: name -> alias, stored beside the file. An empty alias
    // removes the name.
    virtual void AddDepdendence(const char* name, const char* alias) = 0;
    // Alias of the index-th entry in table order; "" out of range. Borrowed,
    // valid until the table changes.
    virtual const char* DependenceAlias(int index) = 0;
    // Alias stored for name; "" when absent. Borrowed.
    virtual const char* DependenceAlias(const char* name) = 0;
    virtual int DependenceCount() = 0;

    // The path the file was opened with, in its normalised form. Borrowed.
    virtual const char* PathName() = 0;
    // The path under which a file that this file records as name is found.
    // Points into one buffer per operation that the next call overwrites.
    virtual const char* DependencePathName(const char* name) = 0;
    // name expressed relative to this file, the form to record in it.
    // Points into one buffer per operation that the next call overwrites.
    virtual const char* RelativePathName(const char* name) = 0;

    virtual bool IsEOF() = 0;
    virtual int Pos() = 0;
    // The length in bytes; the position does not move.
    virtual int Length() = 0;

    // Fixed-size reads yield 0 when fewer bytes than their size are left.
    virtual char ReadChar() = 0;
    virtual unsigned char ReadByte() = 0;
    virtual unsigned int ReadUInt32() = 0;
    virtual unsigned short ReadUInt16() = 0;
    virtual int ReadInt32() = 0;
    virtual short ReadInt16() = 0;
    virtual float ReadFloat() = 0;
    // A length-prefixed string; the text ends at its first zero byte.
    virtual std::string ReadString() = 0;
    // One text line without its terminator (CR LF or LF).
    virtual std::string ReadLine() = 0;

    // Writes return the number of bytes written, -1 when nothing can be.
    virtual int WriteByte(unsigned char value) = 0;
    virtual int WriteChar(char value) = 0;
    virtual int WriteUInt32(unsigned int value) = 0;
    virtual int WriteInt32(int value) = 0;
    virtual int WriteUInt16(unsigned short value) = 0;
    virtual int WriteInt16(short value) = 0;
    virtual int WriteFloat(float value) = 0;
    virtual int WriteString(const char* text) = 0;
    virtual int WriteString(std::string& text) = 0;
    virtual int WriteLine(const char* text) = 0;
    virtual int WriteLine(std::string& text) = 0;

    // The two primitives every sized read and write goes through.
    virtual int Read(void* buffer, int size) = 0;
    virtual int Write(const void* data, int size) = 0;
    // origin: 0 from the beginning, 1 from the position, 2 from the end.
    // 0 on success.
    virtual int Seek(int offset, int origin) = 0;
    virtual void Flush() = 0;
};

}  // namespace Vexa
