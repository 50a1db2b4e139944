// The OBJ and MTL readers on the forms real files take (corner forms,
// negative indices, polygons, material names with spaces or none, CRLF,
// continued lines, byte order marks, statements to pass over) and on broken
// files, whose messages name the line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "obj_reader.h"

namespace Vexa::Tools {
namespace {

// A corner as OBJ writes it, with indices from 0: "p", "p/t", "p//n", "p/t/n".
std::string CornerText(const ObjCorner& corner) {
    std::string text = std::to_string(corner.position);
    // A corner with neither a texture coordinate nor a normal is written as its position alone:
    // {4, -1, -1} gives "4".
    if (corner.texCoord < 0 && corner.normal < 0) return text;
    text += "/";
    // With a normal but no texture coordinate the middle field stays empty, so {0, -1, 2} gives
    // "0//2".
    if (corner.texCoord >= 0) text += std::to_string(corner.texCoord);
    if (corner.normal >= 0) text += "/" + std::to_string(corner.normal);
    return text;
}

// One line per polygon: its material index ("-" for none), then its corners.
std::vector<std::string> PolygonTexts(const ObjModel& model) {
    std::vector<std::string> texts;
    for (const ObjPolygon& polygon : model.polygons) {
        // A negative material index marks faces read before any usemtl; material 1 with corners 0,
        // 1, 2 gives "1: 0 1 2".
        std::string text = polygon.material < 0 ? "-" : std::to_string(polygon.material);
        text += ":";
        // A polygon's corners lie next to each other in model.corners, cornerCount of them from
        // firstCorner.
        for (std::size_t i = 0; i < polygon.cornerCount; ++i)
            text += " " + CornerText(model.corners[polygon.firstCorner + i]);
        texts.push_back(text);
    }
    return texts;
}

// Widens ASCII text to UTF-16 after a byte order mark by pairing each byte with a NUL: FE FF puts
// the NUL before each byte, FF FE after it.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (bigEndian) out.push_back('\0');
        out.push_back(c);
        if (!bigEndian) out.push_back('\0');
    }
    return out;
}

const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// One successful parse: the text, the expected counts of positions, texture coordinates and
// normals, the polygons as PolygonTexts writes them, the material names in order of first use, the
// mtllib line contents as written, and the notes left for statements that are passed over.
struct ReadCase {
    const char* name;
    std::string text;
    std::size_t positions, texCoords, normals;
    std::vector<std::string> polygons;
    std::vector<std::string> materials;
    std::vector<std::string> libraries;
    std::vector<std::string> notes;
};

TEST(ObjReader, ReadsTheFormsRealFilesTake) {
    // In the negative-index case, -2 and -1 after two vt lines mean texture coordinates 0 and 1,
    // and the second face's -3 -2 -1, read after a fourth v, means positions 1, 2 and 3, so
    // indices count back from the elements defined before the face's line.
    const std::vector<ReadCase> cases = {
        {"one triangle, no line end at the end", kTriangle + "f 1 2 3", 3, 0, 0, {"-: 0 1 2"}, {}, {}, {}},
        {"CRLF, tabs, runs of spaces, trailing blanks",
         "v\t0  0   0 \r\nv 1 0 0\r\nv 0 1 0\r\n\r\nf  1   2\t3 \r\n", 3, 0, 0, {"-: 0 1 2"}, {}, {}, {}},
        {"every corner form",
         kTriangle + "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1 2/2 3/3\nf 1//1 2//1 3//1\nf 1/1/1 2/2/1 3/3/1\n", 3, 3, 1,
         {"-: 0/0 1/1 2/2", "-: 0//0 1//0 2//0", "-: 0/0/0 1/1/0 2/2/0"}, {}, {}, {}},
        {"negative indices count back from the latest element",
         kTriangle + "vt 0 0\nvt 1 1\nvn 0 0 1\nf -3/-2/-1 -2/-1/-1 -1/-2/-1\nv 5 5 5\nf -3 -2 -1\n", 4, 2, 1,
         {"-: 0/0/0 1/1/0 2/0/0", "-: 1 2 3"}, {}, {}, {}},
        {"polygons keep all their corners", kTriangle + "v 1 1 0\nv 2 2 0\nf 1 2 3 4 5\n", 5, 0, 0,
         {"-: 0 1 2 3 4"}, {}, {}, {}},
        {"material names with spaces, empty names, in order of first use",
         kTriangle + "usemtl  Hard Shiny  Plastic  \nf 1 2 3\nusemtl\nf 1 2 3\nusemtl Hard Shiny  Plastic\nf 3 2 1\n", 3,
         0, 0, {"0: 0 1 2", "1: 0 1 2", "0: 2 1 0"}, {"Hard Shiny  Plastic", ""}, {}, {}},
        {"mtllib after g, several libraries on one line",
         "g Object\nmtllib a.mtl  b.mtl\nusemtl M\n" + kTriangle + "f 1 2 3\nmtllib c d.mtl\n", 3, 0, 0, {"0: 0 1 2"},
         {"M"}, {"a.mtl  b.mtl", "c d.mtl"}, {}},
        {"comments, objects, groups, smoothing, points, lines and unknown statements",
         "# made by hand\no thing\ng part\ns 1\n" + kTriangle + "p 1\np 2\nl 1 2\nvp 0.5\nf 1 2 3 # a comment\ns off\n",
         3, 0, 0, {"-: 0 1 2"}, {}, {},
         {"line 8: points are not converted (2 times)", "line 10: lines are not converted",
          "line 11: \"vp\" statements are not converted"}},
        {"a backslash at the end of a line continues it", kTriangle + "f 1 \\\n 2 \\\r\n3\nf 3 2 1", 3, 0, 0,
         {"-: 0 1 2", "-: 2 1 0"}, {}, {}, {}},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF" + kTriangle + "f 1 2 3\n", 3, 0, 0, {"-: 0 1 2"}, {}, {}, {}},
        {"UTF-16, little endian", Utf16(kTriangle + "usemtl m\r\nf 1 2 3\r\n", false), 3, 0, 0, {"0: 0 1 2"}, {"m"},
         {}, {}},
        {"UTF-16, big endian", Utf16(kTriangle + "f 1 2 3", true), 3, 0, 0, {"-: 0 1 2"}, {}, {}, {}},
        {"weights and colours after positions, one or three texture numbers",
         "v 0 0 0 1\nv 1 0 0 0.5 0.5 0.5\nv 0 1 0\nvt 0.5\nvt 0.1 0.2 0.3\nf 1/1 2/2 3/1\n", 3, 2, 0,
         {"-: 0/0 1/1 2/0"}, {}, {}, {}},
        {"no faces at all", kTriangle + "l 1 2 3\n", 3, 0, 0, {}, {}, {}, {"line 4: lines are not converted"}},
        {"empty text", "", 0, 0, 0, {}, {}, {}, {}},
    };
    // SCOPED_TRACE tags each failure with the case name, since all cases share one set of
    // assertions.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjModel model;
        // An empty string means success; ASSERT ends the case on an error, since the model's
        // contents would then say nothing.
        ASSERT_EQ(ParseObj(c.text, &model), "");
        EXPECT_EQ(model.positions.size(), c.positions);
        EXPECT_EQ(model.texCoords.size(), c.texCoords);
        EXPECT_EQ(model.normals.size(), c.normals);
        EXPECT_EQ(PolygonTexts(model), c.polygons);
        EXPECT_EQ(model.materials, c.materials);
        EXPECT_EQ(model.materialLibraries, c.libraries);
        EXPECT_EQ(model.notes, c.notes);
    }
}

// Signs, a leading or trailing dot and exponents in either case must all parse to the same floats.
TEST(ObjReader, NumbersTakeEveryFormExportersWrite) {
    ObjModel model;
    ASSERT_EQ(ParseObj("v +1 2. 1e2\nv -1.5E-1 .5 3.1+e2\nvt 0.25 -0.75\nvn 0 -0 1e-3\n", &model), "");
    ASSERT_EQ(model.positions.size(), 2u);
    EXPECT_FLOAT_EQ(model.positions[0].x, 1.0f);
    EXPECT_FLOAT_EQ(model.positions[0].y, 2.0f);
    EXPECT_FLOAT_EQ(model.positions[0].z, 100.0f);
    EXPECT_FLOAT_EQ(model.positions[1].x, -0.15f);
    EXPECT_FLOAT_EQ(model.positions[1].y, 0.5f);
    EXPECT_FLOAT_EQ(model.positions[1].z, 3.1f) << "the number before stray characters";
    ASSERT_EQ(model.texCoords.size(), 1u);
    EXPECT_FLOAT_EQ(model.texCoords[0].y, -0.75f);
    ASSERT_EQ(model.normals.size(), 1u);
    // 1e-3 checks a negative exponent; the "-0" before it must be accepted as a number.
    EXPECT_FLOAT_EQ(model.normals[0].z, 0.001f);
    EXPECT_EQ(model.notes, std::vector<std::string>{"line 2: \"3.1+e2\" read as 3.1"});
}

TEST(ObjReader, BrokenFilesGetAMessageNamingTheLine) {
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"a face before any position", "f 1 2 3", "line 1: position 1 is not defined (0 so far)"},
        {"index 0", kTriangle + "f 1 2 0", "line 4: position 0 is not defined (3 so far; indices count from 1)"},
        {"an index past the end", kTriangle + "f 1 12 2", "line 4: position 12 is not defined (3 so far)"},
        {"a negative index before the first element", kTriangle + "f -1 -2 -4",
         "line 4: position -4 is not defined (3 so far)"},
        {"a texture coordinate that is not there", kTriangle + "vt 0 0\nf 1/1 2/2 3/1",
         "line 5: texture coordinate 2 is not defined (1 so far)"},
        {"a normal that is not there", kTriangle + "f 1//1 2//1 3//1", "line 4: normal 1 is not defined (0 so far)"},
        {"an index that is no number", kTriangle + "f 1/x 2 3", "line 4: \"x\" is not a texture coordinate index"},
        {"an index too big for any file", kTriangle + "f 1 2 99999999999999999999",
         "line 4: \"99999999999999999999\" is not a position index"},
        {"four indices in a corner", kTriangle + "f 1/1/1/1 2 3", "line 4: \"1/1/1/1\": a corner has at most three indices"},
        {"an empty face", kTriangle + "f\n", "line 4: a face needs at least three corners, 0 given"},
        {"a face of two corners", kTriangle + "f 1 2 # 3", "line 4: a face needs at least three corners, 2 given"},
        {"a position of two numbers", "v 1 2\n", "line 1: a position needs 3 numbers, 2 given"},
        {"a normal of one number", "vn 1\n", "line 1: a normal needs 3 numbers, 1 given"},
        {"a texture coordinate without numbers", "vt\n", "line 1: a texture coordinate needs a number, 0 given"},
        {"a word for a number", "v 1 a 2\n", "line 1: \"a\" is not a number"},
        {"a number too big for a float", "v 1 1e39 2\n", "line 1: \"1e39\" is out of range"},
        {"not a number", "v 1 nan 2\n", "line 1: \"nan\" is not a finite number"},
        {"infinity", "v 1 2 -inf\n", "line 1: \"-inf\" is not a finite number"},
        {"the line after a continued one", kTriangle + "f 1 \\\n2 3\nf 1 2 9",
         "line 6: position 9 is not defined (3 so far)"},
        {"UTF-16 without its byte order mark", Utf16(kTriangle, false).substr(2),
         "line 1: a NUL byte: this is no OBJ text (UTF-16 needs a byte order mark)"},
        {"UTF-16 cut off", Utf16(kTriangle, true) + std::string(1, '\0'), "UTF-16 text cut off inside a character"},
    };
    // ParseObj returns its message rather than throwing, and each case gets a fresh model.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjModel model;
        EXPECT_EQ(ParseObj(c.text, &model), c.message);
    }
}

// The broken models Debian's assimp-testmodels carries (installed by
// scripts/bootstrap --tests).
TEST(ObjReader, TheBrokenModelsOfTheTestModelsGetAMessage) {
    // A missing package makes the test fail rather than skip, so a machine without it cannot pass
    // unnoticed.
    const std::string folder = "/usr/share/assimp/models/invalid/";
    if (!std::filesystem::is_directory(folder)) FAIL() << folder << " is missing: install assimp-testmodels (scripts/bootstrap --tests)";
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"empty.obj", ""},
        {"malformed.obj", "line 23: position 12 is not defined (8 so far)"},
        {"malformed2.obj", "line 23: a face needs at least three corners, 0 given"},
    };
    for (const auto& c : cases) {
        ObjModel model;
        // ReadObjFile puts the file path and ": " before a message; empty.obj reads without error,
        // like the empty text above, so its expected value stays empty.
        const std::string expected = *c.message != '\0' ? folder + c.file + ": " + c.message : "";
        EXPECT_EQ(ReadObjFile(folder + c.file, &model), expected);
    }
    ObjModel model;
    // A missing file and a folder both give the same "cannot be read" message.
    EXPECT_EQ(ReadObjFile(folder + "no such model.obj", &model), folder + "no such model.obj: cannot be read");
    EXPECT_EQ(ReadObjFile(folder, &model), folder + ": cannot be read") << "a folder";
}

// Names are trimmed, one number is widened to a grey, Tr becomes opacity, and map_Kd options are
// passed over before the file name.
TEST(MtlReader, ReadsColoursNamesAndDiffuseMaps) {
    MtlLibrary library;
    const std::string text =
        "# a library\r\n"
        "newmtl  Material name with many, many spaces \r\n"
        "Ka 0.2\r\n"
        "Kd 0.1 0.2 0.3\r\n"
        "Ks 0.5 0.5 0.5\r\n"
        "Ns 400\r\n"
        "d 0.5\r\n"
        "illum 2\r\n"
        "map_Kd -s 1 1 1 -o 0.5 -clamp on -bm 0.2 .\\tex\\my file.png\r\n"
        "newmtl\n"
        "Tr 0.25\n"
        "Kd spectral red.rfl\n"
        "map_Kd /abs/wood.jpg";
    ASSERT_EQ(ParseMtl(text, &library), "");
    ASSERT_EQ(library.materials.size(), 2u);
    const MtlMaterial& first = library.materials[0];
    EXPECT_EQ(first.name, "Material name with many, many spaces");
    EXPECT_FLOAT_EQ(first.ambient.y, 0.2f) << "one number is a grey";
    EXPECT_FLOAT_EQ(first.ambient.z, 0.2f);
    EXPECT_FLOAT_EQ(first.diffuse.x, 0.1f);
    EXPECT_FLOAT_EQ(first.diffuse.y, 0.2f);
    EXPECT_FLOAT_EQ(first.diffuse.z, 0.3f);
    EXPECT_FLOAT_EQ(first.specular.x, 0.5f);
    EXPECT_FLOAT_EQ(first.shininess, 400.0f);
    EXPECT_FLOAT_EQ(first.opacity, 0.5f);
    // The options and their values are passed over; the rest, spaces included, is the file name,
    // with backslashes turned into slashes.
    EXPECT_EQ(first.diffuseMap, "./tex/my file.png");
    const MtlMaterial& second = library.materials[1];
    EXPECT_EQ(second.name, "");
    // Tr is transparency, so Tr 0.25 gives an opacity of 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(second.opacity, 0.75f);
    EXPECT_FLOAT_EQ(second.diffuse.x, 1.0f) << "a colour not given stays white";
    EXPECT_EQ(second.diffuseMap, "/abs/wood.jpg");
    EXPECT_EQ(library.notes,
              std::vector<std::string>{"line 12: \"Kd\" colours given as spectral or xyz are ignored"});
}

TEST(MtlReader, BrokenLibrariesGetAMessageNamingTheLine) {
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"a colour that is a word", "newmtl m\nKd red 0 0\n", "line 2: \"red\" is not a number"},
        {"a shininess without a number", "newmtl m\nNs\n", "line 2: \"Ns\" needs a number, 0 given"},
        {"a map without a file", "newmtl m\nmap_Kd -clamp on\n", "line 2: map_Kd names no file"},
        {"a NUL byte", std::string("newmtl m\n\0Kd 1 1 1\n", 19),
         "line 2: a NUL byte: this is no MTL text (UTF-16 needs a byte order mark)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MtlLibrary library;
        EXPECT_EQ(ParseMtl(c.text, &library), c.message);
    }
    MtlLibrary library;
    ASSERT_EQ(ParseMtl("Kd 1 0 0\nnewmtl m\n", &library), "");
    EXPECT_EQ(library.notes, std::vector<std::string>{"line 1: \"Kd\" before the first newmtl is ignored"});
}

}  // namespace
}  // namespace Vexa::Tools
