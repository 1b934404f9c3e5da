// Project files: what the stand-in loads from them, what it refuses, and
// the files a project names beside it.
#include "FrontEnd.hpp"
#include "ProjectFile.hpp"
#include "TestDirs.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ProjectFile : public ::testing::Test {
protected:
    void SetUp () override
    {
        Host::Reset ();
        dir = TempDir (std::string ("projectfile.") + ::testing::UnitTest::GetInstance ()->current_test_info ()->name ());
    }
    void TearDown () override { Host::Reset (); }

    std::string Write (const std::string& text, const char* name = "p.json")
    {
        std::string path = (dir / name).string ();
        std::ofstream (path, std::ios::binary) << text;
        return path;
    }

    fs::path dir;
};

// The smallest roof: one triangle.
const char* const Roof = R"({ "planes": [ { "contours": [ [ [0, 0, 3], [4, 0, 3], [0, 4, 5] ] ] } ] })";
const char* const Triangle = "[ [0, 0], [4, 0], [0, 4] ]";

std::string Slurp (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ());
}

TEST_F (ProjectFile, AValueTheHostCouldNotHoldIsRefusedWithItsKeyAndElement)
{
    struct Case { std::string json, error; };
    const std::string roof = Roof;
    auto withRoof = [&] (const std::string& fields) { return "{ \"roofs\": [ " + roof + ", { " + fields + ", " + roof.substr (1) + " ] }"; };
    auto roofOf = [] (const std::string& contours) { return "{ \"roofs\": [ { \"planes\": [ { \"contours\": " + contours + " } ] } ] }"; };
    auto wall = [] (const std::string& fields) { return "{ \"walls\": [ { " + fields + " } ] }"; };
    const std::string triangle = Triangle, beyond = " is beyond 100 km (-100000..100000 m)";
    const Case cases[] = {
        { withRoof ("\"story\": 70000"), "roofs[1].story: 70000 is not a story index (-32768..32767)" },
        { withRoof ("\"story\": -32769"), "roofs[1].story: -32769 is not a story index (-32768..32767)" },
        { withRoof ("\"story\": 1e10"), "roofs[1].story: 10000000000.0 is not a story index (-32768..32767)" },
        { withRoof ("\"story\": 0.5"), "roofs[1].story: 0.5 is not a story index (-32768..32767)" },
        { withRoof ("\"story\": \"0\""), "roofs[1].story: \"0\" is not a story index (-32768..32767)" },
        { withRoof ("\"story\": 18446744073709551615"), "roofs[1].story: 18446744073709551615 is not a story index (-32768..32767)" },
        { withRoof ("\"story\": 2"), "roofs[1].story: 2 is not a story of the project" },
        { withRoof ("\"layer\": 40000"), "roofs[1].layer: 40000 is not a layer index (-32768..32767)" },
        { withRoof ("\"structure\": 1e12"), "roofs[1].structure: 1000000000000.0 is not a structure kind (-2147483648..2147483647)" },
        { withRoof ("\"structure\": 2147483648"), "roofs[1].structure: 2147483648 is not a structure kind (-2147483648..2147483647)" },
        { withRoof ("\"buildingMaterial\": 1.25"), "roofs[1].buildingMaterial: 1.25 is not a building-material index (-32768..32767)" },
        { withRoof ("\"composite\": true"), "roofs[1].composite: true is not a composite index (-32768..32767)" },
        { withRoof ("\"top\": { \"material\": 65536 }"), "roofs[1].top.material: 65536 is not a material index (-32768..32767)" },
        { withRoof ("\"side\": { \"override\": 1 }"), "roofs[1].side.override: 1 is not true or false" },
        { withRoof ("\"bottom\": 3"), "roofs[1].bottom: 3 is not an object" },
        { withRoof ("\"thickness\": \"thick\""), "roofs[1].thickness: \"thick\" is not a number" },
        { withRoof ("\"selected\": \"yes\""), "roofs[1].selected: \"yes\" is not true or false" },
        { withRoof ("\"id\": \"" + std::string (64, 'x') + "\""), "roofs[1].id: longer than 63 bytes" },
        { "{ \"roofs\": [ { \"planes\": [ { \"contours\": [ [ [0, 0, 3], [4, 0] ] ] } ] } ] }",
          "roofs[0].planes[0].contours[0][1]: a list is not a 3D point [x, y, z]" },
        { "{ \"roofs\": [ { \"planes\": [ { \"contours\": [ [ [0, 0, null] ] ] } ] } ] }", "roofs[0].planes[0].contours[0][0][2]: null is not a number" },
        { "{ \"roofs\": [ { \"planes\": [ { } ] } ] }", "roofs[0].planes[0].contours: missing" },
        { "{ \"roofs\": [ 7 ] }", "roofs[0]: 7 is not an object" },
        { "{ \"roofs\": { } }", "roofs: an object is not a list" },
        { "{ \"walls\": [ { \"story\": 0.5, \"outline\": [] } ] }", "walls[0].story: 0.5 is not a story index (-32768..32767)" },
        { wall ("\"height\": \"high\", \"outline\": " + triangle), "walls[0].height: \"high\" is not a number" },
        { "{ \"walls\": [ { \"outline\": [ [0] ] } ] }", "walls[0].outline[0]: a list is not a plan point [x, y]" },
        { "{ \"fills\": [ { } ] }", "fills[0].outline: missing" },
        { "{ \"stories\": [ { \"index\": 0 }, { \"index\": 1.5 } ] }", "stories[1].index: 1.5 is not a story index (-32768..32767)" },
        { "{ \"stories\": [ { \"index\": 0 }, { \"index\": 0 } ] }", "stories[1].index: 0 is already stories[0]'s index" },
        { "{ \"stories\": [ { \"index\": 0 }, { \"index\": 2 } ] }", "stories: no story 1 between 0 and 2 (the host numbers its stories without gaps)" },
        { "{ \"stories\": [ { \"index\": 0, \"level\": [] } ] }", "stories[0].level: a list is not a number" },
        { "{ \"stories\": [ { \"level\": 0 } ] }", "stories[0].index: missing" },
        { "{ \"stories\": [ { \"index\": 0 } ], \"activeStory\": 1 }", "activeStory: 1 is not a story of the project" },
        { "{ \"layers\": [ { \"index\": 1 }, { \"index\": 1 } ] }", "layers[1].index: 1 is already layers[0]'s index" },
        { "{ \"defaultRoofLayer\": 1e5 }", "defaultRoofLayer: 100000.0 is not a layer index (-32768..32767)" },
        { "{ \"materials\": [ { \"index\": 1 } ] }", "materials[0].name: missing" },
        { "{ \"buildingMaterials\": [ { \"index\": 1, \"surfaceMaterial\": -40000 } ] }",
          "buildingMaterials[0].surfaceMaterial: -40000 is not a material index (-32768..32767)" },
        { "{ \"composites\": [ { \"index\": 1, \"skins\": [ 1, 1e6 ] } ] }", "composites[0].skins[1]: 1000000.0 is not a building-material index (-32768..32767)" },
        { "{ \"libraries\": [ 5 ] }", "libraries[0]: 5 is not a text" },
        { "{ \"settings\": { } }", "settings: an object is not a text" },
        { "[ ]", "the project: a list is not an object" },
        // Keys that are neither read nor a result file's.
        { "{ \"roof\": [ ] }", "roof: unknown key" },
        { withRoof ("\"thicknes\": 0.2"), "roofs[1].thicknes: unknown key" },
        { withRoof ("\"outline\": " + triangle), "roofs[1].outline: unknown key" },
        { withRoof ("\"top\": { \"materal\": 1 }"), "roofs[1].top.materal: unknown key" },
        { "{ \"roofs\": [ { \"planes\": [ { \"contours\": [ ], \"holes\": [ ] } ] } ] }", "roofs[0].planes[0].holes: unknown key" },
        { wall ("\"hieght\": 3, \"outline\": " + triangle), "walls[0].hieght: unknown key" },
        { "{ \"fills\": [ { \"height\": 3, \"outline\": " + triangle + " } ] }", "fills[0].height: unknown key" },
        { "{ \"stories\": [ { \"index\": 0, \"levle\": 3 } ] }", "stories[0].levle: unknown key" },
        { "{ \"layers\": [ { \"index\": 1, \"colour\": 3 } ] }", "layers[0].colour: unknown key" },
        { "{ \"materials\": [ { \"index\": 1, \"name\": \"a\", \"surfaceMaterial\": 1 } ] }", "materials[0].surfaceMaterial: unknown key" },
        { "{ \"buildingMaterials\": [ { \"index\": 1, \"surfaceMaterial\": 1, \"skins\": [ ] } ] }", "buildingMaterials[0].skins: unknown key" },
        { "{ \"composites\": [ { \"index\": 1, \"skin\": [ 1 ] } ] }", "composites[0].skin: unknown key" },
        { "{ \"a\\u0001b\": 1 }", "\"a\\u0001b\": unknown key" },
        { "{ \"" + std::string (50, 'k') + "\": 1 }", "\"" + std::string (35, 'k') + "...\": unknown key" },
        { "{ \"objects\": 5 }", "objects: 5 is not a list" },
        { "{ \"objects\": [ { }, 5 ] }", "objects[1]: 5 is not an object" },
        { "{ \"markers\": [ [ ] ] }", "markers[0]: a list is not an object" },
        { withRoof ("\"group\": \"x\""), "roofs[1].group: \"x\" is not a group number (0..2147483647)" },
        { withRoof ("\"group\": 1.5"), "roofs[1].group: 1.5 is not a group number (0..2147483647)" },
        // Numbers in metres beyond the bound.
        { withRoof ("\"thickness\": 1e300"), "roofs[1].thickness: 1e+300" + beyond },
        { roofOf ("[ [ [0, 0, 3], [100000.5, 0, 3], [0, 4, 5] ] ]"), "roofs[0].planes[0].contours[0][1][0]: 100000.5" + beyond },
        { roofOf ("[ [ [0, 0, 3], [4, 0, 3], [0, 4, -1e6] ] ]"), "roofs[0].planes[0].contours[0][2][2]: -1000000.0" + beyond },
        { wall ("\"outline\": [ [1e308, 0], [1, 0], [0, 1] ]"), "walls[0].outline[0][0]: 1e+308" + beyond },
        { wall ("\"height\": 200000, \"outline\": " + triangle), "walls[0].height: 200000" + beyond },
        { wall ("\"bottomOffset\": -100001, \"outline\": " + triangle), "walls[0].bottomOffset: -100001" + beyond },
        { "{ \"fills\": [ { \"outline\": [ [0, 0], [0, 4], [0, 18446744073709551615] ] } ] }",
          "fills[0].outline[2][1]: 18446744073709551615" + beyond },
        { "{ \"stories\": [ { \"index\": 0, \"level\": 1e300 } ] }", "stories[0].level: 1e+300" + beyond },
        // Contours and outlines of fewer than three points.
        { roofOf ("[ [ [0, 0, 3], [4, 0, 3] ] ]"), "roofs[0].planes[0].contours[0]: 2 points, a contour needs at least 3" },
        { roofOf ("[ [ ] ]"), "roofs[0].planes[0].contours[0]: 0 points, a contour needs at least 3" },
        { roofOf ("[ [ [0, 0, 3], [4, 0, 3], [0, 4, 5] ], [ [1, 1, 3.5] ] ]"), "roofs[0].planes[0].contours[1]: 1 point, a contour needs at least 3" },
        { wall ("\"outline\": [ ]"), "walls[0].outline: 0 points, an outline needs at least 3" },
        { "{ \"fills\": [ { \"outline\": [ [0, 0], [4, 0] ] } ] }", "fills[0].outline: 2 points, an outline needs at least 3" },
        // A NUL byte, which would end the text early.
        { std::string ("{\n\"roofs\": [ ]") + '\0' + " }", "holds a NUL byte at byte 15 (line 2)" },
        { std::string (40, '[') + std::string (40, ']'), "nested deeper than 32 levels" },
        { "{ \"a\": " + std::string (20000, '[') + std::string (20000, ']') + " }", "nested deeper than 32 levels" },
    };
    for (const Case& c : cases) {
        std::string path = Write (c.json), error;
        EXPECT_FALSE (Host::LoadProject (path, &error)) << c.json;
        EXPECT_EQ (error, path + ": " + c.error) << c.json.substr (0, 200);
        // Nothing of a refused file is added.
        EXPECT_TRUE (Host::St ().project.elements.empty ());
        EXPECT_TRUE (Host::St ().project.stories.empty ());
    }
}

TEST_F (ProjectFile, ThirtyTwoLevelsOfNestingLoad)
{
    // The project's object is the first level, the list of placed objects
    // the second, an object the third; what an object holds is not read.
    std::string error;
    EXPECT_TRUE (Host::LoadProject (Write ("{ \"objects\": [ { \"a\": " + std::string (29, '[') + std::string (29, ']') + " } ] }"), &error))
        << error;
    Host::Reset ();
    EXPECT_FALSE (Host::LoadProject (Write ("{ \"objects\": [ { \"a\": " + std::string (30, '[') + std::string (30, ']') + " } ] }"), &error));
    EXPECT_NE (error.find ("nested deeper than 32 levels"), std::string::npos) << error;
}

TEST_F (ProjectFile, NumbersUpToTheBoundLoad)
{
    std::string error;
    ASSERT_TRUE (Host::LoadProject (Write (R"({ "stories": [ { "index": 0, "level": -100000 } ],
        "roofs": [ { "thickness": 1e5, "planes": [ { "contours": [ [ [-100000, 0, 3], [100000.0, 0, 3], [0, 100000, -1e5] ] ] } ] } ],
        "walls": [ { "height": 100000, "bottomOffset": -100000, "outline": [ [0, 0], [0, -100000], [1, 0] ] } ] })"), &error)) << error;
    const Host::Project& p = Host::St ().project;
    ASSERT_EQ (p.elements.size (), 2u);
    EXPECT_EQ (p.stories[0].level, -Host::MaxProjectMetres);
    EXPECT_EQ (p.elements[0].record.roof.thickness, 1e5);
    EXPECT_EQ (p.elements[0].topPlanes[0].contours[0][2].z, -1e5);
    EXPECT_EQ (p.elements[1].record.wall.bottomOffset, -1e5);
    EXPECT_EQ (p.elements[1].outline[1].y, -1e5);
}

// What a result file adds to a project is accepted; the stand-in holds its
// elements' selection, and one line names the rest.
TEST_F (ProjectFile, AResultFilesKeysLoadAndOneWarningNamesWhatIsNotReadBack)
{
    std::string roof = Roof;
    std::string grouped = "{ \"guid\": \"{0}\", \"group\": 2, \"selected\": false, " + roof.substr (1);
    struct Case { std::string json, warning; size_t selected; };
    const Case cases[] = {
        { "{ \"roofs\": [ " + grouped + ", " + grouped + " ], \"walls\": [ { \"group\": 2, \"outline\": " + Triangle + " } ], "
          "\"objects\": [ { \"name\": \"Vorlan_000\" }, { } ], \"markers\": [ { \"value\": 4 } ] }",
          "not read back: 2 placed objects, 1 marker and the groups of 3 elements", 1 },
        { "{ \"roofs\": [ " + grouped + " ], \"objects\": [ { } ] }", "not read back: 1 placed object and the group of 1 element", 0 },
        { "{ \"markers\": [ { }, { } ] }", "not read back: 2 markers", 0 },
        // Nothing left out: no warning.
        { "{ \"roofs\": [ { \"guid\": \"x\", \"group\": 0.0, " + roof.substr (1) + " ], \"objects\": [ ], \"markers\": [ ] }", "", 1 },
    };
    for (const Case& c : cases) {
        Host::Reset ();
        Host::ProjectFiles files;
        std::string path = Write (c.json), error;
        ASSERT_TRUE (Host::LoadProject (path, &error, &files)) << error;
        if (c.warning.empty ())
            EXPECT_TRUE (files.warnings.empty ()) << c.json;
        else
            EXPECT_EQ (files.warnings, (std::vector<std::string> { path + ": " + c.warning + " (a project loads its roofs, walls and fills)" }));
        EXPECT_EQ (Host::St ().project.selection.size (), c.selected) << c.json;
        for (const Host::Element& e : Host::St ().project.elements)
            EXPECT_EQ (e.record.header.groupId, 0) << c.json;
    }
}

// The front end's result of a tiled project loads again and gives the same
// project back, but for what the stand-in does not read back.
TEST_F (ProjectFile, AResultFileLoadsAgainAsTheProjectItWrites)
{
    std::string project = Write (R"({
        "stories": [ { "index": -1, "level": -2.8, "name": "Pince" }, { "index": 0, "level": 0.0, "name": "Földszint" } ],
        "activeStory": 0, "layers": [ { "index": 1, "name": "Alap" }, { "index": 5, "name": "Tető" } ], "defaultRoofLayer": 5,
        "materials": [ { "index": 1, "name": "Cserép" }, { "index": 2, "name": "Fa" }, { "index": 3, "name": "Vakolat" } ],
        "buildingMaterials": [ { "index": 1, "name": "Fa szerkezet", "surfaceMaterial": 2 } ],
        "composites": [ { "index": 1, "name": "Rétegek", "skins": [ 1 ] } ],
        "roofs": [ { "id": "NYEREG-1", "layer": 5, "story": 0, "thickness": 0.3, "structure": 0, "buildingMaterial": 1,
                     "top": { "material": 1, "override": true }, "side": { "material": 2, "override": false },
                     "bottom": { "material": 3, "override": false },
                     "planes": [ { "contours": [ [ [0, 0, 3], [10, 0, 3], [10, 4, 5], [0, 4, 5] ] ] },
                                 { "contours": [ [ [0, 4, 5], [10, 4, 5], [10, 8, 3], [0, 8, 3] ] ] } ] } ],
        "walls": [ { "story": -1, "height": 2.5, "bottomOffset": 0.2, "outline": [ [30, 0], [30.3, 0], [30.3, 5], [30, 5] ] } ],
        "fills": [ { "outline": [ [40, 0], [42, 0], [42, 1] ] } ] })", "small.json");
    // Tiled and finalised, then only the wall selected.
    std::ofstream (dir / "tile.session") << "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\nalert 2\ncommand tiles\n"
                                            "palette finalise\nselect walls\n";
    std::ofstream (dir / "none.session") << "";
    FrontEnd::Options o;
    o.projectPath = project;
    o.scriptPath = (dir / "tile.session").string ();
    o.outDir = (dir / "first").string ();
    o.out = nullptr;
    FrontEnd::RunResult first = FrontEnd::Run (o);
    ASSERT_EQ (first.exitCode, FrontEnd::ExitOk);

    // The result as a project: the elements and their selection, no placed
    // object or group, and the one warning.
    Host::Reset ();
    Host::ProjectFiles files;
    std::string error;
    ASSERT_TRUE (Host::LoadProject (first.jsonPath, &error, &files)) << error;
    ASSERT_EQ (files.warnings.size (), 1u);
    EXPECT_NE (files.warnings[0].find (": not read back: 3 placed objects and the group of 1 element"), std::string::npos) << files.warnings[0];
    EXPECT_EQ (Host::St ().project.elements.size (), 3u);
    EXPECT_EQ (Host::St ().project.selection.size (), 1u);

    // Written again after a session that does nothing: the same project.
    o.projectPath = first.jsonPath;
    o.scriptPath = (dir / "none.session").string ();
    o.outDir = (dir / "second").string ();
    FrontEnd::RunResult second = FrontEnd::Run (o);
    ASSERT_EQ (second.exitCode, FrontEnd::ExitOk);
    nlohmann::json a = nlohmann::json::parse (Slurp (first.jsonPath)), b = nlohmann::json::parse (Slurp (second.jsonPath));
    ASSERT_EQ (a["objects"].size (), 3u);
    EXPECT_EQ (a["roofs"][0]["group"], 1);
    for (nlohmann::json* j : { &a, &b }) {
        (*j)["objects"] = nlohmann::json::array ();
        for (const char* kind : { "roofs", "walls", "fills" })
            for (nlohmann::json& e : (*j)[kind]) {
                e.erase ("guid");
                e.erase ("group");
            }
    }
    EXPECT_EQ (a, b);
}

TEST_F (ProjectFile, StoriesLoadInIndexOrderAndTheFilesListsReplaceTheProjects)
{
    Host::AddStory (-1, -3.0, "Pince");
    Host::AddStory (0, 0.0, "Földszint");
    Host::AddLayer (7, "Tető");
    Host::AddMaterial (9, "régi");
    std::string error;
    ASSERT_TRUE (Host::LoadProject (Write (R"({ "stories": [ { "index": 1, "level": 3.0 }, { "index": -1, "level": -2.5 }, { "index": 0.0 } ],
                                               "layers": [ { "index": 2 } ], "activeStory": 1,
                                               "roofs": [ { "story": 1, "layer": 2.0, "structure": -1, )" + std::string (Roof).substr (1) + R"( ] })"),
                                    &error)) << error;
    const Host::Project& p = Host::St ().project;
    ASSERT_EQ (p.stories.size (), 3u);
    EXPECT_EQ (p.stories[0].index, -1);
    EXPECT_EQ (p.stories[0].level, -2.5);
    EXPECT_EQ (p.stories[1].index, 0);
    EXPECT_EQ (p.stories[2].index, 1);
    EXPECT_EQ (p.stories[2].level, 3.0);
    EXPECT_EQ (p.activeStory, 1);
    ASSERT_EQ (p.layers.size (), 1u);
    EXPECT_EQ (p.layers[0].index, 2);
    EXPECT_EQ (p.defaultRoofLayer, 2);
    // A list the file leaves out stays as it was.
    ASSERT_EQ (p.materials.size (), 1u);
    EXPECT_EQ (p.materials[0].index, 9);
    ASSERT_EQ (p.elements.size (), 1u);
    EXPECT_EQ (p.elements[0].record.header.floorInd, 1);
    EXPECT_EQ (p.elements[0].record.header.layer, 2);
    EXPECT_EQ (p.elements[0].record.roof.structure, -1);
    EXPECT_EQ (p.selection.size (), 1u);
}

TEST_F (ProjectFile, TheFilesAProjectNamesComeBackAsWritten)
{
    Host::ProjectFiles files;
    std::string error;
    ASSERT_TRUE (Host::LoadProject (Write (R"({ "libraries": [ "a.lib", "/x/b.lib" ], "settings": "own.ini" })"), &error, &files)) << error;
    EXPECT_EQ (files.libraries, (std::vector<std::string> { "a.lib", "/x/b.lib" }));
    EXPECT_TRUE (files.hasSettings);
    EXPECT_EQ (files.settings, "own.ini");
    Host::Reset ();
    ASSERT_TRUE (Host::LoadProject (Write ("{ }"), &error, &files)) << error;
    EXPECT_TRUE (files.libraries.empty ());
    EXPECT_FALSE (files.hasSettings);
    // No project holds no story: the host's one story 0 and layer 1.
    ASSERT_EQ (Host::St ().project.stories.size (), 1u);
    EXPECT_EQ (Host::St ().project.stories[0].index, 0);
    ASSERT_EQ (Host::St ().project.layers.size (), 1u);
    EXPECT_EQ (Host::St ().project.layers[0].index, 1);
}

TEST_F (ProjectFile, FilesAreReadUpToTheirBound)
{
    std::string path = Write (std::string (1000, 'a'), "t.txt"), text, error;
    EXPECT_TRUE (Host::ReadFileText (path, 1000, &text, &error)) << error;
    EXPECT_EQ (text.size (), 1000u);
    EXPECT_FALSE (Host::ReadFileText (path, 999, &text, &error));
    EXPECT_TRUE (text.empty ());
    EXPECT_EQ (error, "larger than 999 bytes, more than is read");
    std::string big = Write (std::string ((std::size_t (1) << 20) + 1, ' '), "big.txt");
    EXPECT_FALSE (Host::ReadFileText (big, std::size_t (1) << 20, &text, &error));
    EXPECT_EQ (error, "larger than 1 MiB, more than is read");
    // What the system says of a file it cannot open or read.
    EXPECT_FALSE (Host::ReadFileText ((dir / "none").string (), 10, &text, &error));
    EXPECT_EQ (error, std::string ("cannot open: ") + std::strerror (ENOENT));
    fs::create_directories (dir / "x.json");
    EXPECT_FALSE (Host::ReadFileText ((dir / "x.json").string (), 10, &text, &error));
#ifdef _WIN32
    EXPECT_EQ (error.rfind ("cannot open: ", 0), 0u) << error;
    EXPECT_GT (error.size (), std::strlen ("cannot open: ")) << error;
#else
    EXPECT_EQ (error, std::string ("cannot read: ") + std::strerror (EISDIR));
#endif
    EXPECT_FALSE (Host::LoadProject ((dir / "x.json").string (), &error));
    EXPECT_EQ (error.rfind ((dir / "x.json").string () + ": cannot ", 0), 0u) << error;
}

TEST_F (ProjectFile, ANulByteIsRefusedWithItsPositionInProjectsAndScripts)
{
    std::string path = Write (std::string ("ab\ncd") + '\0' + "ef\n", "t.txt"), text, error;
    EXPECT_FALSE (Host::ReadFileText (path, 100, &text, &error));
    EXPECT_EQ (error, "holds a NUL byte at byte 6 (line 2)");
    EXPECT_TRUE (text.empty ());
    path = Write (std::string (1, '\0'), "t.txt");
    EXPECT_FALSE (Host::ReadFileText (path, 100, &text, &error));
    EXPECT_EQ (error, "holds a NUL byte at byte 1 (line 1)");

    // A session script whose NUL cut a step short.
    FrontEnd::Options o;
    o.scriptPath = Write (std::string ("select all\ncommand til") + '\0' + "es\n", "s.session");
    o.outDir = (dir / "out").string ();
    o.out = nullptr;
    testing::internal::CaptureStderr ();
    FrontEnd::RunResult r = FrontEnd::Run (o);
    std::string err = testing::internal::GetCapturedStderr ();
    EXPECT_EQ (r.exitCode, FrontEnd::ExitUsage);
    EXPECT_NE (err.find (o.scriptPath + ": holds a NUL byte at byte 23 (line 2)"), std::string::npos) << err;
    EXPECT_EQ (r.session.tilingRuns, 0);
}

TEST_F (ProjectFile, ALibraryOrSettingsFileThatIsNoRegularFileIsRefusedBeforeTheAddOnLoads)
{
    fs::create_directories (dir / "folder.lib");
    struct Case { const char* json; std::string error; };
    const Case cases[] = {
        { R"({ "libraries": [ "folder.lib" ] })", "library " + (dir / "folder.lib").generic_string () + " is not a regular file" },
        { R"({ "libraries": [ "none.lib" ] })", "library " + (dir / "none.lib").generic_string () + " does not exist" },
        { R"({ "settings": "folder.lib" })", "settings file " + (dir / "folder.lib").generic_string () + " is not a regular file" },
    };
    for (const Case& c : cases) {
        FrontEnd::Options o;
        o.projectPath = Write (c.json);
        o.outDir = (dir / "out").string ();
        o.out = nullptr;
        testing::internal::CaptureStderr ();
        FrontEnd::RunResult r = FrontEnd::Run (o);
        std::string err = testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, FrontEnd::ExitFailed) << c.json;
        EXPECT_EQ (err, o.projectPath + ": " + c.error + "\n");
        EXPECT_EQ (r.session.tilingRuns, 0);
    }
}

}   // namespace
