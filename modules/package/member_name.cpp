/*
 * Normalises a package name and returns empty for anything that could reach outside the package.
 */
#include "member_name.h"

#include "platform/path.h"

namespace Vexa::Package {

std::string MemberName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '$') return {};
    std::string member = Platform::NormalisePath(name);
    if (member.empty() || member[0] == '/' || member == "." || member == ".." ||
        member.compare(0, 3, "../") == 0)
        return {};
    return member;
}

}  // namespace Vexa::Package
