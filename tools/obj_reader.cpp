/*
 * Reads Wavefront OBJ models and their MTL material libraries into ObjModel and MtlLibrary. Raw
 * bytes pass through DecodeText and a NUL check, LineReader then yields logical lines, and each
 * line becomes a Statement whose keyword picks the handling; numbers go through std::from_chars.
 * NoteList gathers what was skipped or bent, one entry per kind in first-seen order, and the notes
 * are appended even when parsing stops. Each parser stops at its first error, which carries the
 * line number; ReadObjModel reads the OBJ first, then every library it names relative to the OBJ's
 * folder, keeping the first material of each name.
 */
#include "obj_reader.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace Vexa::Tools {

namespace {

// Newline is left out on purpose: LineReader splits on it, so no logical line holds one.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// All-white-space text comes back empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Cuts the next word off text (white space separates words).
std::string_view NextWord(std::string_view* text) {
    // The word is empty only when nothing but white space is left; *text then keeps the rest from
    // the separator after the word on.
    std::string_view rest = *text;
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const std::string_view word = rest.substr(0, end);
    *text = rest.substr(end);
    return word;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Encodes one code point in one to four bytes; the decoder below passes at most 0x10FFFF. Example:
// U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(unsigned code, std::string* out) {
    if (code < 0x80) {
        out->push_back(char(code));
    } else if (code < 0x800) {
        out->push_back(char(0xC0 | (code >> 6)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out->push_back(char(0xE0 | (code >> 12)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (code >> 18)));
        out->push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out->push_back(char(0x80 | (code & 0x3F)));
    }
}

// Text with a byte order mark as UTF-8: UTF-8's mark is dropped, UTF-16 is
// converted (a lone surrogate becomes U+FFFD). Text without a mark is taken
// as it is. False for UTF-16 cut off inside a unit.
bool DecodeText(std::string_view raw, std::string* out, std::string* error) {
    // Bytes are read as unsigned so that comparisons with 0xEF or 0xFF hold where char is signed.
    auto byte = [&](std::size_t i) { return unsigned(static_cast<unsigned char>(raw[i])); };
    if (raw.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        out->assign(raw.substr(3));
        return true;
    }
    const bool littleEndian = raw.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
    const bool bigEndian = raw.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
    // Without a mark the bytes are kept unchecked; MaterialNameText is where non-UTF-8 names get
    // handled.
    if (!littleEndian && !bigEndian) {
        out->assign(raw);
        return true;
    }
    // An odd size means the last unit lacks a byte; this is checked before any output is written.
    if (raw.size() % 2 != 0) {
        *error = "UTF-16 text cut off inside a character";
        return false;
    }
    out->clear();
    out->reserve(raw.size() / 2);
    // Each unit is built from two bytes in the order the mark gave.
    auto unit = [&](std::size_t i) { return littleEndian ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1); };
    // Starts at 2 to skip the mark's own unit.
    for (std::size_t i = 2; i < raw.size(); i += 2) {
        const unsigned first = unit(i);
        // A high surrogate pairs only with a following unit; because the size is even, i + 2 <
        // size also means both of its bytes exist.
        if (first >= 0xD800 && first < 0xDC00 && i + 2 < raw.size()) {
            const unsigned second = unit(i + 2);
            if (second >= 0xDC00 && second < 0xE000) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00), out);
                i += 2;
                continue;
            }
        }
        // Reached by a high surrogate without a low one after it and by a lone low surrogate.
        AppendUtf8(first >= 0xD800 && first < 0xE000 ? 0xFFFD : first, out);
    }
    return true;
}

// Walks the logical lines of a text: "\" at the end of a line joins the next
// one to it; a line is numbered by its first physical line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}

    bool Next(std::string* line, int* number) {
        // Text that ends in "\n" yields no empty last line, since m_pos then equals the size.
        if (m_pos >= m_text.size()) return false;
        line->clear();
        *number = m_line + 1;
        while (m_pos < m_text.size()) {
            std::size_t end = m_text.find('\n', m_pos);
            if (end == std::string_view::npos) end = m_text.size();
            std::string_view physical = m_text.substr(m_pos, end - m_pos);
            // Can pass the size by one when the text has no final newline; the checks use >= and
            // <, so this is harmless.
            m_pos = end + 1;
            // Counts physical lines, so the next logical line gets the number of its own first
            // line.
            ++m_line;
            while (!physical.empty() && IsSpace(physical.back())) physical.remove_suffix(1);
            // A "\" on the text's last line is kept as text, since no line follows to join.
            if (!physical.empty() && physical.back() == '\\' && m_pos < m_text.size()) {
                physical.remove_suffix(1);
                line->append(physical);
                // The space keeps the last word of one line apart from the first word of the next.
                line->push_back(' ');
                continue;
            }
            line->append(physical);
            break;
        }
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 0;
};

// Notes of one kind are kept once, with the number of times they happened.
class NoteList {
public:
    void Add(const std::string& kind, const std::string& first) {
        // Only the first message of a kind is kept; later ones just raise its count, and order
        // records when the kind was first seen.
        auto [entry, made] = m_notes.emplace(kind, Entry{first, 0, m_order});
        if (made) ++m_order;
        ++entry->second.count;
    }
    void AppendTo(std::vector<std::string>* out) const {
        // Orders run 0 to size-1 without gaps, so every slot gets filled and notes come out in
        // first-seen order.
        std::vector<const Entry*> ordered(m_notes.size());
        for (const auto& [kind, entry] : m_notes) ordered[entry.order] = &entry;
        for (const Entry* entry : ordered)
            out->push_back(entry->count == 1 ? entry->first
                                             : entry->first + " (" + std::to_string(entry->count) + " times)");
    }

private:
    struct Entry {
        std::string first;
        int count;
        std::size_t order;
    };
    std::map<std::string, Entry> m_notes;
    std::size_t m_order = 0;
};

// The shared part of both parsers: the line being read and its number, for
// messages and notes.
class Statement {
public:
    // m_rest and m_keyword view into line, so the string must outlive the Statement and stay
    // unchanged.
    Statement(const std::string& line, int number, NoteList* notes) : m_rest(line), m_number(number), m_notes(notes) {
        m_keyword = Tools::NextWord(&m_rest);
    }

    std::string_view Keyword() const { return m_keyword; }
    // What follows the keyword, without the white space around it.
    std::string_view Rest() const { return Trim(m_rest); }
    std::string_view NextWord() { return Tools::NextWord(&m_rest); }
    bool AtEnd() { return Trim(m_rest).empty(); }

    std::string Error(const std::string& message) const { return "line " + std::to_string(m_number) + ": " + message; }
    // kind is the merge key; only the message of its first occurrence, with that line's number, is
    // shown.
    void Note(const std::string& kind, const std::string& message) {
        m_notes->Add(kind, "line " + std::to_string(m_number) + ": " + message);
    }

    // A number at the start of word. Characters after it are noted and
    // dropped (files in the wild hold "3.1+e2"). False with *error for a word
    // that is no number or a number out of range; false without error for an
    // empty word.
    bool Float(std::string_view word, float* out, std::string* error) {
        // An empty word leaves *error untouched, so callers can tell "no more numbers" from "bad
        // number".
        if (word.empty()) return false;
        std::string_view digits = word;
        // from_chars rejects a leading '+', so it is dropped here; "+-1" and a lone "+" are kept
        // and fail as "not a number".
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
        double value = 0.0;
        const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (status == std::errc::invalid_argument) {
            *error = Error(Quoted(word) + " is not a number");
            return false;
        }
        // from_chars accepts "inf" and "nan", which are refused here.
        if (status == std::errc() && !std::isfinite(value)) {
            *error = Error(Quoted(word) + " is not a finite number");
            return false;
        }
        // Catches values a double holds but a float does not, such as "1e39".
        if (status == std::errc::result_out_of_range || std::fabs(value) > double(FLT_MAX)) {
            *error = Error(Quoted(word) + " is out of range");
            return false;
        }
        if (end != digits.data() + digits.size()) {
            // Measured from word rather than digits, so a dropped '+' still shows. Example:
            // "3.1+e2" stops after "3.1" and is noted as read as 3.1.
            const std::string_view read = word.substr(0, std::size_t(end - word.data()));
            Note("number", Quoted(word) + " read as " + std::string(read));
        }
        *out = float(value);
        return true;
    }

    // Reads at least min and at most max numbers into out; words after max
    // are left. Returns how many were read, or -1 with *error.
    int Floats(float* out, int min, int max, const char* what, std::string* error) {
        int count = 0;
        while (count < max) {
            // Restoring m_rest keeps a trailing comment or the end of the line unread, so later
            // readers see it.
            std::string_view before = m_rest;
            const std::string_view word = NextWord();
            if (word.empty() || word[0] == '#') {
                m_rest = before;
                break;
            }
            if (!Float(word, &out[count], error)) return -1;
            ++count;
        }
        // Example message: "a position needs 3 numbers, 2 given".
        if (count < min) {
            *error = Error(std::string(what) + " needs " +
                           (min == 1 ? std::string("a number") : std::to_string(min) + " numbers") + ", " +
                           std::to_string(count) + " given");
            return -1;
        }
        return count;
    }

private:
    std::string_view m_rest;
    std::string_view m_keyword;
    int m_number;
    NoteList* m_notes;
};

// An index as written in a face (from 1, or negative from the latest
// element) turned into an index from 0 among count elements.
bool ResolveIndex(const Statement& statement, std::string_view word, std::size_t count, const char* what, int* out,
                  std::string* error) {
    long long value = 0;
    // The whole word must be an integer; a leading '-' is accepted, and a value too large for long
    // long fails here as no index.
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size()) {
        *error = statement.Error(Quoted(word) + " is not a " + what + " index");
        return false;
    }
    const long long size = static_cast<long long>(count);
    // Example: with 5 elements, 1 gives 0 and -1 gives 4; only elements read before the face
    // count, so forward references fail.
    const long long index = value > 0 ? value - 1 : size + value;
    // Zero gets its own hint, since OBJ indices count from 1.
    if (value == 0 || index < 0 || index >= size) {
        *error = statement.Error(std::string(what) + " " + std::to_string(value) + " is not defined (" +
                                 std::to_string(count) + " so far" + (value == 0 ? "; indices count from 1)" : ")"));
        return false;
    }
    *out = int(index);
    return true;
}

// One corner: "v", "v/vt", "v//vn" or "v/vt/vn".
bool ParseCorner(const Statement& statement, std::string_view word, const ObjModel& model, ObjCorner* out,
                 std::string* error) {
    std::string_view parts[3];
    int count = 0;
    for (std::string_view rest = word;;) {
        const std::size_t slash = rest.find('/');
        // Checked before storing, so a fourth part such as "1/2/3/4" is refused.
        if (count == 3) {
            *error = statement.Error(Quoted(word) + ": a corner has at most three indices");
            return false;
        }
        // Example: "1//3" gives "1", "" and "3", so the corner has no texture coordinate.
        parts[count++] = rest.substr(0, slash);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    *out = ObjCorner();
    if (!ResolveIndex(statement, parts[0], model.positions.size(), "position", &out->position, error)) return false;
    if (!parts[1].empty() &&
        !ResolveIndex(statement, parts[1], model.texCoords.size(), "texture coordinate", &out->texCoord, error))
        return false;
    if (!parts[2].empty() && !ResolveIndex(statement, parts[2], model.normals.size(), "normal", &out->normal, error))
        return false;
    return true;
}

// The file's bytes; false when it cannot be read.
bool ReadBytes(const std::string& path, std::string* out) {
    std::error_code ignored;
    // The error_code overload makes a missing path or a permission problem a plain false instead
    // of an exception.
    if (!std::filesystem::is_regular_file(path, ignored)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // bad() catches read failures during the copy of the whole stream.
    if (file.bad()) return false;
    *out = bytes.str();
    return true;
}

// Reports the line of the first NUL, counting from 1 by the newlines before it.
bool HasNul(std::string_view text, int* line) {
    const std::size_t at = text.find('\0');
    if (at == std::string_view::npos) return false;
    *line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n') ++(*line);
    return true;
}

// Elements are addressed by int: a model that has more is refused.
constexpr std::size_t kMostElements = INT_MAX;

}  // namespace

// On error, out keeps what was read up to the failing line, and the notes are still appended.
std::string ParseObj(std::string_view raw, ObjModel* out) {
    *out = ObjModel();
    std::string text, error;
    if (!DecodeText(raw, &text, &error)) return error;
    int nulLine = 0;
    // NULs are looked for after decoding, so UTF-16 with a mark passes and UTF-16 without one is
    // caught by its zero bytes.
    if (HasNul(text, &nulLine))
        return "line " + std::to_string(nulLine) + ": a NUL byte: this is no OBJ text (UTF-16 needs a byte order mark)";

    NoteList notes;
    // Maps each usemtl name to its place in out->materials, so a name used again reuses its index.
    std::map<std::string, int> materialIndex;
    // Faces before the first usemtl get -1.
    int material = -1;
    LineReader lines(text);
    std::string line;
    int number = 0;
    while (lines.Next(&line, &number)) {
        Statement statement(line, number, &notes);
        const std::string_view keyword = statement.Keyword();
        // A keyword starting with '#' covers comments written without a space, such as "#note".
        if (keyword.empty() || keyword[0] == '#') continue;
        // Zeroed so a "vt" with one number gets a v of 0.
        float values[3] = {0.0f, 0.0f, 0.0f};
        if (keyword == "v" || keyword == "vn") {
            // Positions may carry a weight or a colour after x, y, z.
            if (statement.Floats(values, 3, 3, keyword == "v" ? "a position" : "a normal", &error) < 0) break;
            auto& list = keyword == "v" ? out->positions : out->normals;
            // Checked before appending, so every index stays within int.
            if (list.size() >= kMostElements) {
                error = statement.Error("too many elements");
                break;
            }
            list.emplace_back(values[0], values[1], values[2]);
        } else if (keyword == "vt") {
            // A third (w) coordinate is left unread.
            if (statement.Floats(values, 1, 2, "a texture coordinate", &error) < 0) break;
            if (out->texCoords.size() >= kMostElements) {
                error = statement.Error("too many elements");
                break;
            }
            out->texCoords.emplace_back(values[0], values[1]);
        } else if (keyword == "f") {
            ObjPolygon polygon;
            // All corners share one flat list; a polygon is a range of it starting at the corners
            // already read.
            polygon.firstCorner = out->corners.size();
            polygon.material = material;
            // A word starting with '#' ends the face, so trailing comments are allowed.
            for (std::string_view word = statement.NextWord(); !word.empty() && word[0] != '#';
                 word = statement.NextWord()) {
                ObjCorner corner;
                if (!ParseCorner(statement, word, *out, &corner, &error)) break;
                out->corners.push_back(corner);
            }
            // The inner loop only breaks out of itself; this passes a corner error on to the outer
            // loop.
            if (!error.empty()) break;
            polygon.cornerCount = out->corners.size() - polygon.firstCorner;
            if (polygon.cornerCount < 3) {
                error = statement.Error("a face needs at least three corners, " +
                                        std::to_string(polygon.cornerCount) + " given");
                break;
            }
            out->polygons.push_back(polygon);
        } else if (keyword == "usemtl") {
            // The whole rest of the line is the name, spaces included; a bare "usemtl" gives the
            // name "".
            const std::string name(statement.Rest());
            auto [entry, made] = materialIndex.emplace(name, int(out->materials.size()));
            // Materials are listed once each, in order of first use.
            if (made) out->materials.push_back(name);
            material = entry->second;
        } else if (keyword == "mtllib") {
            // Kept as one text; MaterialLibraryFiles decides later whether it is one file name or
            // several.
            if (!statement.AtEnd()) out->materialLibraries.emplace_back(statement.Rest());
        } else if (keyword == "p" || keyword == "l") {
            // "p" and "l" are separate kinds, so each gets its own note and count.
            statement.Note(std::string(keyword),
                           std::string(keyword == "p" ? "points" : "lines") + " are not converted");
        } else if (keyword == "g" || keyword == "o" || keyword == "s" || keyword == "mg") {
            // Groups, objects and smoothing groups: faces are grouped by material.
        } else {
            // The "?" keeps unknown keywords in kinds apart from "p" and "l", with one note per
            // distinct keyword.
            statement.Note("?" + std::string(keyword), Quoted(keyword) + " statements are not converted");
        }
    }
    notes.AppendTo(&out->notes);
    return error;
}

std::string ParseMtl(std::string_view raw, MtlLibrary* out) {
    *out = MtlLibrary();
    std::string text, error;
    if (!DecodeText(raw, &text, &error)) return error;
    int nulLine = 0;
    if (HasNul(text, &nulLine))
        return "line " + std::to_string(nulLine) + ": a NUL byte: this is no MTL text (UTF-16 needs a byte order mark)";

    NoteList notes;
    MtlMaterial* current = nullptr;
    LineReader lines(text);
    std::string line;
    int number = 0;
    // Checking error here ends the loop even where a branch only sets error without breaking.
    while (lines.Next(&line, &number) && error.empty()) {
        Statement statement(line, number, &notes);
        const std::string_view keyword = statement.Keyword();
        if (keyword.empty() || keyword[0] == '#') continue;
        if (keyword == "newmtl") {
            // current always points at the last material and is reset after each emplace_back, so
            // a pointer from before a reallocation is never used. Repeated names are all kept
            // here; ReadObjModel keeps the first.
            out->materials.emplace_back();
            current = &out->materials.back();
            current->name = std::string(statement.Rest());
            continue;
        }
        const bool color = keyword == "Ka" || keyword == "Kd" || keyword == "Ks";
        const bool single = keyword == "Ns" || keyword == "d" || keyword == "Tr";
        // Other keywords are skipped without a note.
        if (!color && !single && keyword != "map_Kd") continue;  // what the engine's materials do not hold
        if (current == nullptr) {
            statement.Note("before newmtl", Quoted(keyword) + " before the first newmtl is ignored");
            continue;
        }
        if (color) {
            // "Kd spectral file" and "Kd xyz x y z" name colours another way.
            const std::string_view first = Trim(statement.Rest());
            // rfind with position 0 is a prefix test.
            if (first.rfind("spectral", 0) == 0 || first.rfind("xyz", 0) == 0) {
                statement.Note("colour form", Quoted(keyword) + " colours given as spectral or xyz are ignored");
                continue;
            }
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            const int count = statement.Floats(rgb, 1, 3, "a colour", &error);
            if (count < 0) break;
            // With fewer than three numbers every channel takes the first, so "Kd 0.5" is grey 0.5
            // and a second number is dropped.
            if (count < 3) rgb[1] = rgb[2] = rgb[0];  // one number: grey
            const Vector3 value(rgb[0], rgb[1], rgb[2]);
            (keyword == "Ka" ? current->ambient : keyword == "Kd" ? current->diffuse : current->specular) = value;
        } else if (single) {
            float value = 0.0f;
            // The temporary from Quoted lives until the end of this full expression, which covers
            // the call.
            if (statement.Floats(&value, 1, 1, Quoted(keyword).c_str(), &error) < 0) break;
            // Whichever of d and Tr comes last wins; Tr is transparency, so "Tr 0.25" gives
            // opacity 0.75.
            if (keyword == "Ns") current->shininess = value;
            else if (keyword == "d") current->opacity = value;
            else current->opacity = 1.0f - value;
        } else {
            // map_Kd [options] file: options are "-name" and their arguments;
            // the file name is the rest of the line and may hold spaces.
            static const std::map<std::string_view, int> kArguments = {
                {"-blendu", 1}, {"-blendv", 1}, {"-bm", 1},      {"-boost", 1}, {"-cc", 1},
                {"-clamp", 1},  {"-imfchan", 1}, {"-texres", 1}, {"-type", 1},  {"-mm", 2},
                {"-o", -3},     {"-s", -3},      {"-t", -3},
            };
            std::string_view rest = statement.Rest();
            // Options are consumed while the next word is a known one; the first other word starts
            // the file name.
            for (;;) {
                std::string_view after = rest;
                const std::string_view word = NextWord(&after);
                const auto option = kArguments.find(word);
                if (option == kArguments.end()) break;
                rest = after;
                // -o, -s and -t take one to three numbers.
                const int arguments = option->second;
                // Fixed counts take their words unchecked. For negative counts the first argument
                // is always taken and later ones only while they read as numbers, so "-s 2 2
                // tex.png" leaves "tex.png".
                for (int i = 0; i < (arguments < 0 ? -arguments : arguments); ++i) {
                    std::string_view next = rest;
                    const std::string_view argument = NextWord(&next);
                    float ignored = 0.0f;
                    std::string numberError;
                    if (arguments < 0 && i > 0 && !statement.Float(argument, &ignored, &numberError)) break;
                    rest = next;
                }
            }
            std::string file(Trim(rest));
            // Backslashes become '/' so Windows-style paths join with folders everywhere.
            for (char& c : file)
                if (c == '\\') c = '/';
            if (file.empty()) {
                error = statement.Error("map_Kd names no file");
                break;
            }
            // A later map_Kd replaces an earlier one.
            current->diffuseMap = file;
        }
    }
    notes.AppendTo(&out->notes);
    return error;
}

std::string ReadObjFile(const std::string& path, ObjModel* out) {
    std::string bytes;
    // A missing path or a folder fails here, as does a failed read.
    if (!ReadBytes(path, &bytes)) return path + ": cannot be read";
    const std::string error = ParseObj(bytes, out);
    // Errors get the path in front; success stays "".
    return error.empty() ? error : path + ": " + error;
}

std::string ReadMtlFile(const std::string& path, MtlLibrary* out) {
    std::string bytes;
    if (!ReadBytes(path, &bytes)) return path + ": cannot be read";
    const std::string error = ParseMtl(bytes, out);
    return error.empty() ? error : path + ": " + error;
}

std::vector<std::string> MaterialLibraryFiles(const std::string& folder, const std::string& text) {
    // Backslashes become '/', and an absolute name replaces folder, as std::filesystem's operator/
    // does.
    auto join = [&](std::string name) {
        for (char& c : name)
            if (c == '\\') c = '/';
        return (std::filesystem::path(folder) / name).lexically_normal().string();
    };
    std::error_code ignored;
    // The whole text is tried first so that a file name holding spaces works; only if no such file
    // exists is each word a file. Example: "a b.mtl" is one file if it exists, else "a" and
    // "b.mtl".
    const std::string whole = join(std::string(Trim(text)));
    if (std::filesystem::is_regular_file(whole, ignored)) return {whole};
    std::vector<std::string> files;
    std::string_view rest = text;
    for (std::string_view word = NextWord(&rest); !word.empty(); word = NextWord(&rest))
        files.push_back(join(std::string(word)));
    return files;
}

std::string ReadObjModel(const std::string& path, ObjModel* model, MtlLibrary* library) {
    *library = MtlLibrary();
    const std::string error = ReadObjFile(path, model);
    if (!error.empty()) return error;
    // Library names are taken relative to the OBJ's own folder.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Names already taken across all libraries, so the first material of a name wins, even within
    // one file.
    std::map<std::string, bool> known;
    for (const std::string& text : model->materialLibraries) {
        for (const std::string& file : MaterialLibraryFiles(folder.string(), text)) {
            MtlLibrary read;
            std::error_code ignored;
            // A missing library is only noted; the model still converts, with white materials.
            if (!std::filesystem::is_regular_file(file, ignored)) {
                library->notes.push_back("material library " + file + " is missing");
                continue;
            }
            const std::string libraryError = ReadMtlFile(file, &read);
            // A library that fails to parse ends the whole read with its error.
            if (!libraryError.empty()) return libraryError;
            for (const std::string& note : read.notes) library->notes.push_back(file + ": " + note);
            const std::filesystem::path libraryFolder = std::filesystem::path(file).parent_path();
            for (MtlMaterial& material : read.materials) {
                if (!known.emplace(material.name, true).second) continue;
                // Paths starting with '/' or '$' are kept as written; others are resolved against
                // the library's folder, '/' separated.
                if (!material.diffuseMap.empty() && material.diffuseMap[0] != '/' && material.diffuseMap[0] != '$')
                    material.diffuseMap = (libraryFolder / material.diffuseMap).lexically_normal().generic_string();
                // A missing texture is noted but kept; '$' paths are not checked.
                if (!material.diffuseMap.empty() && material.diffuseMap[0] != '$' &&
                    !std::filesystem::is_regular_file(material.diffuseMap, ignored))
                    library->notes.push_back("texture " + material.diffuseMap + " of material \"" + material.name +
                                             "\" is missing");
                library->materials.push_back(std::move(material));
            }
        }
    }
    return "";
}

}  // namespace Vexa::Tools
