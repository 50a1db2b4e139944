#pragma once
// Read access to a script table (class id 7004), for modules that take their
// settings from script variables.

#include "vexa/unknown.h"

namespace Vexa {

class VEXA_INTERFACE IMyLuaTable : public IUnknow {
public:
    // The field must be a number; converted as Lua converts to an integer.
    virtual int GetInt(const char* key) = 0;
    // The field must be a number.
    virtual float GetFloat(const char* key) = 0;
    // The field must be a string. With a null buffer: its length. Otherwise
    // copies n = min(capacity, length) bytes, writes a zero at buffer[n] (the
    // buffer needs capacity + 1 bytes) and returns n.
    virtual int GetString(char* buffer, unsigned capacity, const char* key) = 0;
    // A new table reader (one reference) on the field when it is a table, else null.
    virtual IMyLuaTable* GetTable(const char* key) = 0;
};

}  // namespace Vexa
