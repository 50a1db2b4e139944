/*
 * Each operation converts name against base through the platform's path rules into its own static
 * string and returns that string's text, which stays valid only until the same operation is called
 * again.
 */
#include "io/file_path_names.h"

#include <string>

#include "platform/path.h"

namespace Vexa {
namespace {

const char* OrEmpty(const char* text) { return text == nullptr ? "" : text; }

}  // namespace

const char* DependencePathNameBuffer(const char* name, const char* base) {
    static std::string buffer;
    buffer = Platform::ToDependencePathName(OrEmpty(name), OrEmpty(base));
    return buffer.c_str();
}

const char* RelativePathNameBuffer(const char* name, const char* base) {
    static std::string buffer;
    buffer = Platform::ToRelativePathName(OrEmpty(name), OrEmpty(base));
    return buffer.c_str();
}

}  // namespace Vexa
