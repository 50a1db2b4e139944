#include "platform/path.h"

#include <cstdlib>
#include <vector>

#include "platform/directory.h"

namespace Vexa::Platform {
namespace {

enum class Root { Relative, Absolute, Data };

// A path taken apart: its root and its segments, already free of "." and of
// any ".." that can be resolved.
struct ParsedPath {
    Root root = Root::Relative;
    std::vector<std::string> parts;
};

ParsedPath Parse(std::string_view path) {
    ParsedPath parsed;
    if (!path.empty() && path.front() == '$') {
        parsed.root = Root::Data;
        path.remove_prefix(1);
    } else if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
        parsed.root = Root::Absolute;
    }
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = i;
        while (end < path.size() && path[end] != '/' && path[end] != '\\') ++end;
        std::string_view segment = path.substr(i, end - i);
        if (segment.empty() || segment == ".") {
            // nothing
        } else if (segment == "..") {
            if (!parsed.parts.empty() && parsed.parts.back() != "..") {
                parsed.parts.pop_back();
            } else if (parsed.root == Root::Relative) {
                // Above the current directory: only a relative path can keep it.
                parsed.parts.emplace_back(segment);
            }
        } else {
            parsed.parts.emplace_back(segment);
        }
        i = end + 1;
    }
    return parsed;
}

std::string Join(const ParsedPath& path) {
    std::string out;
    switch (path.root) {
        case Root::Absolute: out = "/"; break;
        case Root::Data: out = path.parts.empty() ? "$" : "$/"; break;
        case Root::Relative: break;
    }
    for (size_t i = 0; i < path.parts.size(); ++i) {
        if (i > 0) out += '/';
        out += path.parts[i];
    }
    if (out.empty()) out = ".";
    return out;
}

// Appends the segments of tail to head (which is already normalised) and
// normalises the result again.
ParsedPath Append(const ParsedPath& head, const ParsedPath& tail) {
    std::string joined = Join(head);
    for (const std::string& part : tail.parts) {
        joined += '/';
        joined += part;
    }
    return Parse(joined);
}

ParsedPath CurrentDirectory() {
    const std::string current = GetCurrentDirectory();
    return Parse(current.empty() ? GetWorkDirectory() : current);
}

// path as an absolute path: "$" paths below the data root, relative ones below
// the current directory (where fopen looks for them).
ParsedPath MakeAbsolute(const ParsedPath& path) {
    switch (path.root) {
        case Root::Absolute: return path;
        case Root::Data: return Append(Parse(DataRoot()), path);
        case Root::Relative: break;
    }
    return Append(CurrentDirectory(), path);
}

ParsedPath FolderOf(const ParsedPath& file) {
    ParsedPath folder = file;
    if (!folder.parts.empty() && folder.parts.back() != "..") folder.parts.pop_back();
    return folder;
}

bool HasParentSegment(const std::vector<std::string>& parts, size_t from) {
    for (size_t i = from; i < parts.size(); ++i) {
        if (parts[i] == "..") return true;
    }
    return false;
}

size_t CommonPrefix(const ParsedPath& a, const ParsedPath& b) {
    size_t k = 0;
    while (k < a.parts.size() && k < b.parts.size() && a.parts[k] == b.parts[k]) ++k;
    return k;
}

std::string CaptureWorkDirectory() {
    std::string directory = GetCurrentDirectory();
    if (directory.empty()) directory = "/";
    return Join(Parse(directory));
}

// Fixed when the engine is loaded, before a script can change the current
// directory, so that "$" paths do not move under a running scene.
const std::string& WorkDirectoryAtLoad() {
    static const std::string directory = CaptureWorkDirectory();
    return directory;
}
[[maybe_unused]] const std::string& g_captureAtLoad = WorkDirectoryAtLoad();

}  // namespace

std::string GetWorkDirectory() { return WorkDirectoryAtLoad(); }

std::string DataRoot() {
    const char* setting = std::getenv("VEXA_DATA");
    if (setting == nullptr || *setting == '\0') return GetWorkDirectory();
    ParsedPath root = Parse(setting);
    if (root.root == Root::Absolute) return Join(root);
    // "$" means nothing inside the setting itself: take it as relative.
    root.root = Root::Relative;
    return Join(Append(Parse(GetWorkDirectory()), root));
}

std::string NormalisePath(std::string_view path) {
    if (path.empty()) return {};
    return Join(Parse(path));
}

std::string ToPublicPath(std::string_view path) {
    if (path.empty()) return {};
    const ParsedPath parsed = Parse(path);
    if (parsed.root != Root::Data) return Join(parsed);
    return Join(Append(Parse(DataRoot()), parsed));
}

std::string ToPrivatePath(std::string_view path) { return NormalisePath(path); }

std::string ToRelativePathName(std::string_view name, std::string_view base) {
    if (name.empty()) return {};
    ParsedPath target = Parse(name);
    // A file without a path has no folder to be relative to.
    if (base.empty()) return Join(target);
    ParsedPath folder = FolderOf(Parse(base));

    if (target.root == Root::Data && folder.root != Root::Data) return Join(target);
    if (target.root != folder.root || HasParentSegment(folder.parts, CommonPrefix(target, folder))) {
        // Different roots (or a base above the current directory): compare the
        // two as absolute file-system paths.
        target = MakeAbsolute(target);
        folder = MakeAbsolute(folder);
    }

    const size_t common = CommonPrefix(target, folder);
    if (common == 0 && target.root != Root::Relative) {
        // Nothing shared but the root: the absolute name survives moving base.
        return Join(target);
    }
    ParsedPath relative;
    for (size_t i = common; i < folder.parts.size(); ++i) relative.parts.emplace_back("..");
    for (size_t i = common; i < target.parts.size(); ++i) relative.parts.push_back(target.parts[i]);
    return Join(relative);
}

std::string ToDependencePathName(std::string_view name, std::string_view base) {
    if (name.empty()) return {};
    const ParsedPath target = Parse(name);
    if (target.root != Root::Relative || base.empty()) return Join(target);
    return Join(Append(FolderOf(Parse(base)), target));
}

namespace {

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 controls of the
// same value, as Windows converts them; 0xA0 to 0xFF are Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the valid UTF-8 sequence that starts at text[i], 0 when
// none does (stray continuation bytes, overlong forms, surrogates, values
// above U+10FFFF, cut-off sequences).
size_t SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned int lowest = 0;  // smallest code point of that length (no overlongs)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    }
    if (length == 0 || i + length > text.size()) return 0;
    unsigned int code = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsUTF8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void AppendUTF8(std::string* out, unsigned int code) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xE0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

unsigned int Windows1252CodePoint(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

}  // namespace

std::string MultiByteToUTF8(std::string_view text) {
    if (IsUTF8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) AppendUTF8(&out, Windows1252CodePoint(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace Vexa::Platform
