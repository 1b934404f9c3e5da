// Project files: what the stand-in loads from them, what it refuses, and
// the files a project names beside it.
#include "FrontEnd.hpp"
#include "ProjectFile.hpp"
#include "TestDirs.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double Pi = 3.14159265358979323846;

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
        // A roof without planes, a plane without contours.
        { "{ \"roofs\": [ { \"planes\": [ ] } ] }", "roofs[0].planes: 0 planes, a roof needs at least 1" },
        { roofOf ("[ ]"), "roofs[0].planes[0].contours: 0 contours, a plane needs at least 1 (its outer ring)" },
        { "{ \"roofs\": [ { \"planes\": [ { \"contours\": [ [ [0, 0, 3], [4, 0, 3], [0, 4, 5] ] ] }, { \"contours\": [ ] } ] } ] }",
          "roofs[0].planes[1].contours: 0 contours, a plane needs at least 1 (its outer ring)" },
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

// A level ring of n corners round (0, 0) at z 3.
std::string Circle (int n, double radius)
{
    std::string ring = "[ [ ";
    for (int k = 0; k < n; ++k)
        ring += (k == 0 ? "[" : ", [") + std::to_string (radius * std::cos (2 * Pi * k / n)) + ", " +
                std::to_string (radius * std::sin (2 * Pi * k / n)) + ", 3]";
    return ring + " ] ]";
}

// Rings the host could not hold, each refused with the ring's key (the
// point's where one point is the cause) and the reason.
TEST_F (ProjectFile, ARingTheHostCouldNotHoldIsRefusedWithItsKeyAndReason)
{
    struct Case { std::string contours, error; };
    auto roofOf = [] (const std::string& contours) { return "{ \"roofs\": [ { \"planes\": [ { \"contours\": " + contours + " } ] } ] }"; };
    // Level at z 3, and the gable's front plane (z = 3 + y / 2).
    const std::string level = "[ [0, 0, 3], [10, 0, 3], [10, 4, 3], [0, 4, 3] ]", gable = "[ [0, 0, 3], [10, 0, 3], [10, 4, 5], [0, 4, 5] ]";
    const std::string gapOf = " (corners must be 0.05 m apart)", edgeGap = " seen from above (a corner must be 0.05 m from the edges it does not end)";
    const std::string offPlane = " the plane fitted to the outer ring (a roof plane's points must lie within 0.01 m of one plane, measured square to it)";
    const std::string c0 = "roofs[0].planes[0].contours[0]", c1 = "roofs[0].planes[0].contours[1]", c2 = "roofs[0].planes[0].contours[2]";
    const Case cases[] = {
        // No area: in one point, on one line (a closing repeat is no point of its own).
        { "[ [ [0, 0, 3], [10, 0, 3], [20, 0, 3] ] ]", c0 + ": its points lie on one line (all within 0.05 m of the line through points 0 and 1)" },
        { "[ [ [0, 0, 3], [10, 0, 3], [0, 0, 3] ] ]", c0 + ": its points lie on one line (all within 0.05 m of the line through points 0 and 1)" },
        { "[ [ [1, 1, 3], [1, 1, 3], [1, 1, 3] ] ]", c0 + ": its points lie in one point (all within 0.05 m of point 0)" },
        { "[ [ [0, 0, 3], [10, 0, 3], [20, 0.04, 3], [10, 0.01, 3] ] ]",
          c0 + ": its points lie on one line (all within 0.05 m of the line through points 0 and 2)" },
        { "[ " + level + ", [ [2, 2, 3], [2, 2, 5], [2, 2, 4] ] ]", c1 + ": its points lie on one line (all within 0.05 m of the line through points 0 and 1)" },
        // So small that the add-on's tolerances merge its corners.
        { "[ [ [0, 0, 3], [0.03, 0, 3], [0, 0.03, 3] ] ]", c0 + ": its points lie in one point (all within 0.05 m of point 0)" },
        // Too small or too flat for the add-on to find its slope at a corner.
        { "[ [ [0, 0, 3], [0.12, 0, 3], [0, 0.12, 3] ] ]", c0 + ": is too small or too flat for the add-on to take its slope from: "
                                                               "no corner after its first spans a triangle of 0.01 square metres with its two neighbours "
                                                               "(the largest spans 0.007)" },
        { Circle (40, 0.5), c0 + ": is too small or too flat for the add-on to take its slope from: no corner after its first spans a triangle "
                                 "of 0.01 square metres with its two neighbours (the largest spans less than 0.001)" },
        // Crossing, touching or doubling back on itself.
        { "[ [ [0, 0, 3], [10, 4, 3], [10, 0, 3], [0, 4, 3] ] ]", c0 + ": crosses or touches itself" },
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 4, 3], [5, 0, 3], [0, 4, 3] ] ]", c0 + ": crosses or touches itself" },
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 4, 3], [10, 8, 3], [10, 6, 3], [0, 4, 3] ] ]", c0 + ": doubles back on itself (a spike)" },
        // Vertical or nearly so: no area seen from above.
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 0, 5], [0, 0, 5] ] ]", c0 + ": is vertical: no area seen from above" },
        { "[ [ [0, 0, 0], [10, 0, 0], [10, 0.1, 11.46], [0, 0.1, 11.46] ] ]",
          c0 + ": is 89.50 degrees steep: a roof plane may be at most 89 degrees steep, to have area seen from above" },
        // Points off one plane: the outer ring's own, an opening's. The
        // distance is to the plane fitted to the outer ring, square to it,
        // with the digits that show it beyond the limit: point 3, 0.05 m
        // above the gable's plane, lies 0.021 m above the plane fitted to
        // all six.
        { "[ [ [0, 0, 3], [5, 0, 3], [10, 0, 3], [10, 4, 5.056], [5, 4, 5], [0, 4, 5] ] ]",
          c0 + "[3]: 0.021 m above" + offPlane },
        { "[ [ [0, 0, 3.0104], [10, 0, 2.9896], [10, 4, 3.0104], [0, 4, 2.9896] ] ]", c0 + "[0]: 0.0104 m above" + offPlane },
        // Its ends 0.012 m above the level plane, two points between them
        // 0.012 m below: no plane holds them within 0.01 m.
        { "[ [ [0, 0, 3.012], [10, 0, 2.988], [20, 0, 3.012], [20, 1, 3.012], [20, 2, 3.012], [20, 3, 3.012], [20, 4, 3.012], "
          "[10, 4, 2.988], [0, 4, 3.012], [0, 3, 3.012], [0, 2, 3.012], [0, 1, 3.012] ] ]",
          c0 + "[1]: 0.02 m below" + offPlane },
        { "[ " + gable + ", [ [3, 1, 3.5], [3, 2.5, 4.25], [5, 2.5, 4.25], [5, 1, 2.9] ] ]", c1 + "[3]: 0.537 m below" + offPlane },
        { "[ " + gable + ", [ [3, 1, 3.5], [3, 1, 4.5], [5, 1, 4.5], [5, 1, 3.5] ] ]", c1 + "[1]: 0.894 m above" + offPlane },
        // Openings outside, across, around the outer ring or each other.
        { "[ " + level + ", [ [12, 1, 3], [12, 2, 3], [13, 2, 3], [13, 1, 3] ] ]", c1 + ": lies outside the outer ring" },
        { "[ " + level + ", [ [9, 1, 3], [9, 2, 3], [11, 2, 3], [11, 1, 3] ] ]", c1 + ": crosses the outer ring" },
        { "[ " + level + ", [ [-1, -1, 3], [-1, 5, 3], [11, 5, 3], [11, -1, 3] ] ]", c1 + ": holds the outer ring within it" },
        { "[ " + level + ", [ [3, 1, 3], [3, 2, 3], [5, 2, 3], [5, 1, 3] ], [ [4, 1.5, 3], [4, 3, 3], [6, 3, 3], [6, 1.5, 3] ] ]",
          c2 + ": overlaps contours[1]" },
        { "[ " + level + ", [ [3, 1, 3], [3, 3, 3], [6, 3, 3], [6, 1, 3] ], [ [4, 1.5, 3], [4, 2, 3], [5, 2, 3], [5, 1.5, 3] ] ]",
          c2 + ": lies within contours[1]" },
        { "[ " + level + ", [ [4, 1.5, 3], [4, 2, 3], [5, 2, 3], [5, 1.5, 3] ], [ [3, 1, 3], [3, 3, 3], [6, 3, 3], [6, 1, 3] ] ]",
          c2 + ": holds contours[1] within it" },
        // Corners the add-on's tolerances would merge, or take as lying on an edge.
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 0.02, 3], [10, 4, 3], [0, 4, 3] ] ]", c0 + ": points 1 and 2 are 0.02 m apart seen from above" + gapOf },
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 0.0499, 3], [10, 4, 3], [0, 4, 3] ] ]", c0 + ": points 1 and 2 are 0.0499 m apart seen from above" + gapOf },
        // A last point as far as the add-on's point tolerance from the first is
        // no closing repeat, but a corner of its own.
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 4, 3], [0, 4, 3], [0, 0.01, 3] ] ]", c0 + ": points 0 and 4 are 0.01 m apart seen from above" + gapOf },
        { "[ [ [0, 0, 3], [10, 0, 3], [10, 4, 3], [5, 0.03, 3], [0, 4, 3] ] ]",
          c0 + ": point 3 is 0.03 m from the edge from point 0 to point 1" + edgeGap },
        { "[ " + level + ", [ [3, 0, 3], [3, 2, 3], [5, 2, 3], [5, 1, 3] ] ]",
          c1 + ": point 0 is 0 m from the edge from point 0 to point 1 of contours[0]" + edgeGap },
        { "[ " + level + ", [ [3, 1, 3], [3, 2, 3], [5, 2, 3], [5, 1, 3] ], [ [5.03, 1, 3], [5.03, 2, 3], [6, 2, 3], [6, 1, 3] ] ]",
          c2 + ": point 0 and point 3 of contours[1] are 0.03 m apart seen from above" + gapOf },
        { "[ " + level + ", [ [0, 0, 3], [4, 1, 3], [6, 1, 3] ] ]", c1 + ": point 0 and point 0 of contours[0] coincide seen from above" + gapOf },
        { "[ [ [0, 0, 3], [30, 0, 3], [30, 8, 7], [0, 8, 7] ], [ [14, 0.1, 3.05], [14, 2, 4], [15, 2, 4], [15, 0.1, 3.05] ] ]",
          c1 + ": point 0 lies within 0.5 degrees of the line of the edge from point 0 to point 1 of contours[0] seen from both its ends, "
               "and an edge of its own runs along it (the add-on would take the corner as lying on that edge)" },
    };
    for (const Case& c : cases) {
        std::string json = roofOf (c.contours), path = Write (json), error;
        EXPECT_FALSE (Host::LoadProject (path, &error)) << json;
        EXPECT_EQ (error, path + ": " + c.error) << json;
        EXPECT_TRUE (Host::St ().project.elements.empty ());
    }

    // Walls' and fills' outlines, in plan, either way round.
    const Case outlines[] = {
        { "{ \"walls\": [ { \"outline\": [ [0, 0], [5, 0], [10, 0] ] } ] }",
          "walls[0].outline: its points lie on one line (all within 0.05 m of the line through points 0 and 1)" },
        { "{ \"fills\": [ { \"outline\": [ [2, 2], [2, 2.01], [2.01, 2], [2, 2] ] } ] }", "fills[0].outline: its points lie in one point (all within 0.05 m of point 0)" },
        { "{ \"fills\": [ { \"outline\": [ [0, 0], [0, 4], [10, 0], [10, 4] ] } ] }", "fills[0].outline: crosses or touches itself" },
        { "{ \"walls\": [ { \"outline\": [ [0, 0], [0, 0.3], [10, 0.3], [12, 0.3], [11, 0.3], [10, 0], [0, 0] ] } ] }",
          "walls[0].outline: doubles back on itself (a spike)" },
        { "{ \"walls\": [ { \"outline\": [ [0, 0], [10, 0], [10, 0.3], [5, 0.01], [0, 0.3] ] } ] }",
          "walls[0].outline: point 3 is 0.01 m from the edge from point 0 to point 1" + edgeGap },
        { "{ \"fills\": [ { \"outline\": [ [0, 0], [4, 0], [4.04, 0], [4, 4] ] } ] }", "fills[0].outline: points 1 and 2 are 0.04 m apart seen from above" + gapOf },
        { "{ \"fills\": [ { \"outline\": [ [0, 0], [4, 0], [4, 4], [0, 4], [0, 0.01] ] } ] }", "fills[0].outline: points 0 and 4 are 0.01 m apart seen from above" + gapOf },
    };
    for (const Case& c : outlines) {
        std::string path = Write (c.contours), error;
        EXPECT_FALSE (Host::LoadProject (path, &error)) << c.contours;
        EXPECT_EQ (error, path + ": " + c.error) << c.contours;
        EXPECT_TRUE (Host::St ().project.elements.empty ());
    }
}

// Just within each bound: loaded.
TEST_F (ProjectFile, RingsWithinTheBoundsLoad)
{
    const char* const projects[] = {
        // Corners 0.06 m apart, a corner 0.06 m from an edge.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3], [10, 0, 3], [10.06, 0, 3], [10, 4, 3], [5, 0.06, 3], [0, 4, 3] ] ] } ] } ] })",
        // Corners written 0.05 m apart, a corner written 0.05 m from an edge:
        // at the limits, 0.0499999999999998 m in doubles.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3], [10, 0, 3], [10, 4, 3], [5.05, 3.5, 3], [5.0, 3.5, 3], [0, 4, 3] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 3.5, 3], [10, 3.5, 3], [10, 8, 3], [5, 3.55, 3], [0, 8, 3] ] ] } ] } ] })",
        // Every point written 0.01 m off the plane fitted to them, and a
        // corner written to span 0.01 square metres: at the limits too.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 1.01], [10, 0, 0.99], [10, 4, 1.01], [0, 4, 0.99] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [5, 5, 3], [5.2, 5, 3], [5, 5.1, 3] ] ] } ] } ] })",
        // Points 0.0099 m off the plane, a plane 88.9 degrees steep.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3.0099], [10, 0, 2.9901], [10, 4, 3.0099], [0, 4, 2.9901] ] ] },
                                      { "contours": [ [ [0, 10, 0], [10, 10, 0], [10, 10.2, 10.4], [0, 10.2, 10.4] ] ] } ] } ] })",
        // The ring refused above at 0.012 m, here at 0.0075 m: the
        // least-squares plane leaves the two points between the ends 0.0125 m
        // off it, the level plane holds them all within 0.01 m.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3.0075], [10, 0, 2.9925], [20, 0, 3.0075], [20, 1, 3.0075], [20, 2, 3.0075],
                                                       [20, 3, 3.0075], [20, 4, 3.0075], [10, 4, 2.9925], [0, 4, 3.0075], [0, 3, 3.0075],
                                                       [0, 2, 3.0075], [0, 1, 3.0075] ] ] } ] } ] })",
        // Planes written to the centimetre or the millimetre, their points off
        // their plane by the rounding: a 10 by 4 m rectangle turned 23 degrees
        // in plan at 35 degrees; a 70-degree rectangle; a hip's trapezoid with
        // a roof window; planes of 7, 5 and 9 corners at 42, 48 and 28 degrees.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3], [9.21, 3.91, 3], [7.64, 7.59, 5.8], [-1.56, 3.68, 5.8] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [33.55, 23.597, 3.0], [42.161, 28.68, 3.0], [40.128, 32.125, 13.99], [31.516, 27.042, 13.99] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [20, 10, 3], [30.29, 16.18, 3], [25.65, 18.06, 6.13], [20.51, 14.97, 6.13] ],
                                                     [ [23.77, 13.43, 3.78], [23.2, 14.38, 4.64], [24.23, 15, 4.64], [24.8, 14.05, 3.78] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [31.8, 37.43, 7.81], [33.57, 31.26, 2.02], [39.74, 33.81, 2.8], [43.08, 35.47, 3.45],
                                                       [41.64, 38.96, 6.82], [39.59, 44.97, 12.54], [34.28, 42.91, 11.99] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [-2.61, 11.327, 2.219], [0.859, 6.822, 2.696], [4.274, 9.615, 7.567], [6.36, 14.405, 12.423],
                                                       [-0.71, 16.403, 7.076] ] ] } ] } ] })",
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [31.62, -6.98, 6.01], [34.33, -5.47, 4.82], [39.64, -5.75, 2.04], [38.16, -1.58, 3.36],
                                                       [37.49, 4.19, 4.47], [31.84, 2.83, 7.2], [25.73, 2.72, 10.33], [24.78, -3.2, 10.04],
                                                       [30.56, -4.38, 6.9] ] ] } ] } ] })",
        // An opening 0.06 m inside its outer ring, another 0.06 m beside it.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3], [10, 0, 3], [10, 4, 3], [0, 4, 3] ],
                                                     [ [0.06, 1, 3], [0.06, 2, 3], [2, 2, 3], [2, 1, 3] ],
                                                     [ [2.06, 1, 3], [2.06, 2, 3], [3, 2, 3], [3, 1, 3] ] ] } ] } ] })",
        // An opening's edge along the eave, far enough from its line.
        R"({ "roofs": [ { "planes": [ { "contours": [ [ [0, 0, 3], [30, 0, 3], [30, 8, 7], [0, 8, 7] ],
                                                     [ [14, 0.2, 3.1], [14, 2, 4], [15, 2, 4], [15, 0.2, 3.1] ] ] } ] } ] })",
        // Walls and fills either way round, closed or not.
        R"({ "walls": [ { "outline": [ [0, 0], [10, 0], [10, -0.3], [0, -0.3], [0, 0] ] }, { "outline": [ [0, 8], [0, 8.3], [10, 8.3], [10, 8] ] } ],
            "fills": [ { "outline": [ [3, 1], [5, 1], [5, 2.5], [3, 2.5], [3, 1] ] } ] })",
    };
    for (const char* p : projects) {
        Host::Reset ();
        std::string error;
        EXPECT_TRUE (Host::LoadProject (Write (p), &error)) << error << "\n" << p;
    }
}

std::vector<API_Coord3D> Points (std::initializer_list<API_Coord3D> points)
{
    return std::vector<API_Coord3D> (points);
}

bool Same (const std::vector<API_Coord3D>& a, const std::vector<API_Coord3D>& b)
{
    return a.size () == b.size () && std::equal (a.begin (), a.end (), b.begin (), [] (const API_Coord3D& p, const API_Coord3D& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    });
}

bool Same (const std::vector<API_Coord>& a, std::initializer_list<API_Coord> b)
{
    return a.size () == b.size () && std::equal (a.begin (), a.end (), b.begin (), [] (const API_Coord& p, const API_Coord& q) {
        return p.x == q.x && p.y == q.y;
    });
}

// A roof plane's outer ring counter-clockwise seen from above, its openings
// clockwise, whichever way they were written: a ring the other way round
// reversed as a list, a closing repeat kept, made the first point exactly
// where it was within the add-on's point tolerance of it. Walls and fills
// keep their outlines' direction, closed on their first point as the host's
// are.
TEST_F (ProjectFile, ARoofPlanesRingsTakeTheHostsDirectionReversedAsLists)
{
    std::string error;
    ASSERT_TRUE (Host::LoadProject (Write (R"({ "roofs": [ { "planes": [
        { "contours": [ [ [0, 0, 3], [0, 4, 5], [10, 4, 5], [10, 0, 3] ], [ [3, 1, 3.5], [5, 1, 3.5], [5, 2.5, 4.25], [3, 2.5, 4.25] ] ] },
        { "contours": [ [ [0, 4, 5], [0, 8, 3], [10, 8, 3], [10, 4, 5], [0, 4, 5] ] ] },
        { "contours": [ [ [20, 0, 3], [30, 0, 3], [30, 4, 3], [20, 4, 3] ], [ [22, 1, 3], [22, 2, 3], [24, 2, 3], [24, 1, 3], [22, 1, 3] ] ] },
        { "contours": [ [ [40, 0, 3], [50, 0, 3], [50, 4, 5], [40, 4, 5], [40, 0, 3.0000000001] ] ] },
        { "contours": [ [ [60, 0, 3], [60, 4, 5], [70, 4, 5], [70, 0, 3], [60.009, -0.009, 2.991] ] ] } ] } ],
        "walls": [ { "outline": [ [0, 0], [0, -0.3], [10, -0.3], [10, 0] ] } ],
        "fills": [ { "outline": [ [3, 1], [5, 1], [5, 2.5], [3, 2.5], [3, 1] ] }, { "outline": [ [3, 1], [5, 1], [5, 2.5], [3, 2.5], [3.0000000001, 0.995] ] } ] })"),
                                    &error)) << error;
    const Host::Project& p = Host::St ().project;
    ASSERT_EQ (p.elements.size (), 4u);
    const std::vector<Host::RoofTopPlane>& planes = p.elements[0].topPlanes;
    ASSERT_EQ (planes.size (), 5u);
    EXPECT_TRUE (Same (planes[0].contours[0], Points ({ { 10, 0, 3 }, { 10, 4, 5 }, { 0, 4, 5 }, { 0, 0, 3 } })));
    EXPECT_TRUE (Same (planes[0].contours[1], Points ({ { 3, 2.5, 4.25 }, { 5, 2.5, 4.25 }, { 5, 1, 3.5 }, { 3, 1, 3.5 } })));
    EXPECT_TRUE (Same (planes[1].contours[0], Points ({ { 0, 4, 5 }, { 10, 4, 5 }, { 10, 8, 3 }, { 0, 8, 3 }, { 0, 4, 5 } })));
    // Already the host's way round: as written.
    EXPECT_TRUE (Same (planes[2].contours[0], Points ({ { 20, 0, 3 }, { 30, 0, 3 }, { 30, 4, 3 }, { 20, 4, 3 } })));
    EXPECT_TRUE (Same (planes[2].contours[1], Points ({ { 22, 1, 3 }, { 22, 2, 3 }, { 24, 2, 3 }, { 24, 1, 3 }, { 22, 1, 3 } })));
    // Closed up to float noise, or within the tolerance, either way round.
    EXPECT_TRUE (Same (planes[3].contours[0], Points ({ { 40, 0, 3 }, { 50, 0, 3 }, { 50, 4, 5 }, { 40, 4, 5 }, { 40, 0, 3 } })));
    EXPECT_TRUE (Same (planes[4].contours[0], Points ({ { 60, 0, 3 }, { 70, 0, 3 }, { 70, 4, 5 }, { 60, 4, 5 }, { 60, 0, 3 } })));
    // Open, closed, and closed up to float noise: each closed exactly.
    EXPECT_TRUE (Same (p.elements[1].outline, { { 0, 0 }, { 0, -0.3 }, { 10, -0.3 }, { 10, 0 }, { 0, 0 } }));
    EXPECT_EQ (p.elements[1].record.wall.polyCoordNum, 5);
    EXPECT_TRUE (Same (p.elements[2].outline, { { 3, 1 }, { 5, 1 }, { 5, 2.5 }, { 3, 2.5 }, { 3, 1 } }));
    EXPECT_TRUE (Same (p.elements[3].outline, { { 3, 1 }, { 5, 1 }, { 5, 2.5 }, { 3, 2.5 }, { 3, 1 } }));
    EXPECT_EQ (p.elements[3].record.fill.polyCoordNum, 5);
}

// The gable example: a project with its two planes' rings as given.
std::string Gable (const std::string& front, const std::string& back = "[ [0, 4, 5], [10, 4, 5], [10, 8, 3], [0, 8, 3] ]")
{
    return R"({ "stories": [ { "index": 0, "level": 0.0, "name": "Földszint" } ], "layers": [ { "index": 5, "name": "Tető" } ],
        "materials": [ { "index": 1, "name": "Cserép" }, { "index": 2, "name": "Fa" }, { "index": 3, "name": "Vakolat" } ],
        "buildingMaterials": [ { "index": 1, "name": "Fa szerkezet", "surfaceMaterial": 2 } ],
        "roofs": [ { "id": "NYEREG-1", "layer": 5, "thickness": 0.3, "structure": 0, "buildingMaterial": 1,
                     "top": { "material": 1, "override": true }, "side": { "material": 2, "override": false },
                     "bottom": { "material": 3, "override": false },
                     "planes": [ { "contours": [ )" + front + R"( ] }, { "contours": [ )" + back + R"( ] } ] } ] })";
}

// What a run prints (but its first line, which names the project, and the
// last, which names the files) and its result file (but its GUIDs).
struct Tiled {
    int            exitCode;
    std::string    printed;
    nlohmann::json result;
};

// With files false, the run writes no result file or plan (the listing
// still goes to its text file), and the result is null.
Tiled TileProject (const std::string& project, const std::filesystem::path& out, bool files = true)
{
    FrontEnd::Options o;
    o.projectPath = project;
    o.outDir = out.string ();
    o.quiet = true;
    o.writeFiles = files;
    std::string listing = (out.parent_path () / (out.filename ().string () + ".txt")).string ();
    o.out = std::fopen (listing.c_str (), "wb");
    Tiled t;
    t.exitCode = FrontEnd::Run (o).exitCode;
    std::fclose (o.out);
    t.printed = Slurp (listing);
    t.printed = t.printed.substr (t.printed.find ('\n') + 1);
    t.printed = t.printed.substr (0, t.printed.rfind ("Wrote "));
    std::string json = Slurp ((out / (fs::path (project).stem ().string () + ".result.json")).string ());
    t.result = json.empty () ? nlohmann::json () : nlohmann::json::parse (json);
    for (const char* kind : { "roofs", "walls", "fills", "objects" })
        if (t.result.contains (kind))
            for (nlohmann::json& e : t.result[kind])
                e.erase ("guid");
    return t;
}

// A ring written the other way round tiles as the host's ring does: the
// example's list reversed, or closed and written backwards from the same
// first point, exactly as the example; open and written backwards from the
// same first point, as the example's ring started at its last point.
TEST_F (ProjectFile, ARingWrittenTheOtherWayTilesAsTheHostsRingDoes)
{
    struct Case { const char* written; const char* hosts; const char* firstEdge; };
    const Case cases[] = {
        { "[ [0, 4, 5], [10, 4, 5], [10, 0, 3], [0, 0, 3] ]", "[ [0, 0, 3], [10, 0, 3], [10, 4, 5], [0, 4, 5] ]", "(0.00, 0.00) - (10.00, 0.00)  11 eaves" },
        { "[ [0, 0, 3], [0, 4, 5], [10, 4, 5], [10, 0, 3] ]", "[ [10, 0, 3], [10, 4, 5], [0, 4, 5], [0, 0, 3] ]", "(10.00, 0.00) - (10.00, 4.00)  21 verge" },
        { "[ [0, 0, 3], [0, 4, 5], [10, 4, 5], [10, 0, 3], [0, 0, 3] ]", "[ [0, 0, 3], [10, 0, 3], [10, 4, 5], [0, 4, 5], [0, 0, 3] ]",
          "(0.00, 0.00) - (10.00, 0.00)  11 eaves" },
    };
    for (const Case& c : cases) {
        Tiled written = TileProject (Write (Gable (c.written), "gable.json"), dir / "written");
        Tiled hosts = TileProject (Write (Gable (c.hosts), "gable.json"), dir / "hosts");
        EXPECT_EQ (written.exitCode, FrontEnd::ExitOk) << c.written;
        EXPECT_EQ (written.printed, hosts.printed) << c.written;
        EXPECT_NE (written.printed.find (std::string ("Vorlan_000 (roof NYEREG-1, 4 edges):\n     1  ") + c.firstEdge + "\n"), std::string::npos)
            << written.printed;
        EXPECT_EQ (written.result, hosts.result) << c.written;
        EXPECT_EQ (written.result["objects"].size (), 3u) << c.written;
    }
    // An opening written the way of its outer ring keeps its four edges.
    Tiled window = TileProject (Write (Gable ("[ [0, 0, 3], [10, 0, 3], [10, 4, 5], [0, 4, 5] ], [ [3, 1, 3.5], [5, 1, 3.5], [5, 2.5, 4.25], [3, 2.5, 4.25] ]"),
                                       "window.json"), dir / "window");
    EXPECT_EQ (window.exitCode, FrontEnd::ExitOk);
    EXPECT_NE (window.printed.find ("Vorlan_000 (roof NYEREG-1, 8 edges)"), std::string::npos) << window.printed;
}

// The edge codes of a run's listing, plane by plane, in its order: each
// edge's line reads "     5  (3.00, 1.00) - (3.00, 2.50)  241 wall or chimney".
std::vector<int> EdgeCodes (const std::string& printed)
{
    std::vector<int> codes;
    std::istringstream lines (printed);
    std::string line;
    while (std::getline (lines, line)) {
        std::string::size_type to = line.find (") - (");
        std::string::size_type end = to == std::string::npos ? to : line.find (")  ", to);
        if (end != std::string::npos)
            codes.push_back (std::atoi (line.c_str () + end + 3));
    }
    return codes;
}

// A gable of the given pitch, turned in plan about (0, 0), with the chimney
// of the example on its front plane: its opening (written closed or open)
// and the fill written as the opening's plan. Every coordinate is rounded to
// the grid when one is given.
std::string PitchedChimney (double pitch, double turn, bool closed, double grid)
{
    const double rise = std::tan (pitch * Pi / 180.0), a = turn * Pi / 180.0;
    auto written = [grid] (double v) { return grid > 0.0 ? std::round (v / grid) * grid : v; };
    // The ridge runs at y 4, 4 m above the eaves at 3 m.
    auto ring = [&] (std::initializer_list<std::pair<double, double>> corners) {
        nlohmann::json r = nlohmann::json::array ();
        for (const auto& c : corners)
            r.push_back ({ written (c.first * std::cos (a) - c.second * std::sin (a)), written (c.first * std::sin (a) + c.second * std::cos (a)),
                           written (3.0 + rise * (4.0 - std::fabs (4.0 - c.second))) });
        return r;
    };
    nlohmann::json opening = ring ({ { 3, 1 }, { 3, 2.5 }, { 5, 2.5 }, { 5, 1 } }), fill = nlohmann::json::array ();
    for (const nlohmann::json& c : opening)
        fill.push_back ({ c[0], c[1] });
    if (closed)
        opening.push_back (opening[0]);
    nlohmann::json p = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/chimney.json"));
    p["roofs"][0]["planes"] = { { { "contours", { ring ({ { 0, 0 }, { 10, 0 }, { 10, 4 }, { 0, 4 } }), opening } } },
                                { { "contours", { ring ({ { 0, 4 }, { 10, 4 }, { 10, 8 }, { 0, 8 } }) } } } };
    p["fills"][0]["outline"] = fill;
    return p.dump ();
}

// A chimney whose plane, opening and fill are written to the centimetre, at
// every pitch from 15 to 75 degrees, turned or not, its opening closed or
// open, keeps its flashing: one edge per side, each coded as with the
// coordinates exact. A side along the fall line may read 241 or 242 either
// way (both chimney flashing; the add-on's side test has no answer there).
// Each turn is a test of its own, which ctest runs in a process of its own:
// the 32-bit Windows build's runtime keeps two thread-local slots of the
// process at each load of the module, and a process has slots for about
// 540 runs.
class ChimneyWrittenToTheCentimetre : public ProjectFile, public ::testing::WithParamInterface<double> {};

TEST_P (ChimneyWrittenToTheCentimetre, HasTheEdgesOfTheExactOne)
{
    auto flashing = [] (std::vector<int> codes) {
        std::replace (codes.begin (), codes.end (), 242, 241);
        return codes;
    };
    const double turn = GetParam ();
    for (int pitch = 15; pitch <= 75; ++pitch) {
        Tiled exact = TileProject (Write (PitchedChimney (pitch, turn, false, 0.0), "exact.json"), dir / "exact", false);
        for (bool closed : { false, true }) {
            std::string what = std::to_string (pitch) + " degrees, turned " + std::to_string (turn) + (closed ? ", closed" : ", open");
            Tiled written = TileProject (Write (PitchedChimney (pitch, turn, closed, 0.01), "written.json"), dir / "written", false);
            ASSERT_EQ (written.exitCode, FrontEnd::ExitOk) << what << "\n" << written.printed;
            std::vector<int> codes = EdgeCodes (written.printed);
            // The front plane's outer ring, then the chimney's four sides.
            ASSERT_EQ (codes.size (), 12u) << what << "\n" << written.printed;
            for (size_t k = 4; k < 8; ++k)
                EXPECT_TRUE (codes[k] == 231 || codes[k] == 232 || codes[k] == 241 || codes[k] == 242) << what << "\n" << written.printed;
            EXPECT_EQ (flashing (codes), flashing (EdgeCodes (exact.printed))) << what << "\n" << written.printed << exact.printed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Turned, ChimneyWrittenToTheCentimetre, ::testing::Values (0.0, 17.0, 23.0, 61.0));

// A gable at 45 degrees with a roof window at the given height above its
// plane (13 mm is 9 mm square to it); the window ends with the closing
// point given, if any.
std::string WindowAbove (double above, const std::string& closing = "")
{
    auto at = [above] (double x, double y) {
        return "[" + std::to_string (x) + ", " + std::to_string (y) + ", " + std::to_string (3.0 + y + above) + "]";
    };
    return Gable ("[ [0, 0, 3], [10, 0, 3], [10, 4, 7], [0, 4, 7] ], [ " + at (3, 1) + ", " + at (3, 2) + ", " + at (5, 2) + ", " + at (5, 1) +
                      closing + " ]",
                  "[ [0, 4, 7], [10, 4, 7], [10, 8, 3], [0, 8, 3] ]");
}

// A roof window written to the centimetre, or above its plane, its corners
// off the plane, lies in the plane where it is written in plan, as the
// host's does: its plane tiles as with the window written exactly (its
// verges stay verges, not oblique ones).
TEST_F (ProjectFile, AnOpeningWrittenOffItsPlaneTilesAsTheExactOne)
{
    const std::string outer = "[ [0, 0, 3], [10, 0, 3], [10, 4, 5.31], [0, 4, 5.31] ]", back = "[ [0, 4, 5.31], [10, 4, 5.31], [10, 8, 3], [0, 8, 3] ]";
    struct Case { std::string exact, written; };
    const Case cases[] = {
        { Gable (outer + ", [ [1, 2, 4.155], [2, 2, 4.155], [2, 1, 3.5775], [1, 1, 3.5775] ]", back),
          Gable (outer + ", [ [1, 2, 4.15], [2, 2, 4.15], [2, 1, 3.58], [1, 1, 3.58] ]", back) },
        { WindowAbove (0.0), WindowAbove (0.013) },
    };
    for (const Case& c : cases) {
        Tiled exact = TileProject (Write (c.exact, "gable.json"), dir / "exact");
        Tiled written = TileProject (Write (c.written, "gable.json"), dir / "written");
        EXPECT_EQ (written.exitCode, FrontEnd::ExitOk) << c.written;
        EXPECT_NE (exact.printed.find ("     2  (10.00, 0.00) - (10.00, 4.00)  21 verge\n"), std::string::npos) << exact.printed;
        EXPECT_EQ (written.printed, exact.printed) << c.written;
    }
}

// A plane whose fall line runs slanted across its sides (four oblique
// verges) with a roof window, written to the centimetre; the window ends
// with the closing point given, if any.
std::string WindowOnASlantedPlane (const std::string& closing = "")
{
    return R"({ "materials": [ { "index": 1, "name": "Cserép" }, { "index": 2, "name": "Fa" }, { "index": 3, "name": "Vakolat" } ],
        "roofs": [ { "id": "R1", "planes": [ { "contours": [ [ [26.09, 45.29, 3], [29.83, 45.29, 4.67], [29.83, 52.02, 3.45], [26.09, 52.02, 1.78] ],
        [ [29.17, 50.74, 3.40], [29.17, 51.07, 3.34], [29.49, 51.07, 3.48], [29.49, 50.74, 3.54])" + closing + " ] ] } ] } ] }";
}

// An opening closed on a repeat of its first point, exact or within the
// point tolerance, reads as the same opening written open, however far its
// heights move onto the plane: no corner is left where the repeat was.
TEST_F (ProjectFile, AClosedOpeningReadsAsTheSameOpeningWrittenOpen)
{
    struct Case { std::string open, closed; std::vector<int> codes; };
    const std::vector<int> gable = { 11, 21, 31, 21, 53, 52, 53, 51, 31, 21, 11, 21 };
    const Case cases[] = {
        { WindowAbove (0.013), WindowAbove (0.013, ", [3, 1, 4.013]"), gable },
        { WindowAbove (0.013), WindowAbove (0.013, ", [3.005, 0.995, 4.02]"), gable },
        { WindowOnASlantedPlane (), WindowOnASlantedPlane (", [29.17, 50.74, 3.40]"), { 22, 22, 22, 22, 53, 53, 53, 53 } },
    };
    for (const Case& c : cases) {
        Tiled open = TileProject (Write (c.open, "open.json"), dir / "open");
        Tiled closed = TileProject (Write (c.closed, "closed.json"), dir / "closed");
        EXPECT_EQ (closed.exitCode, FrontEnd::ExitOk) << c.closed;
        EXPECT_EQ (EdgeCodes (closed.printed), c.codes) << closed.printed;
        EXPECT_EQ (closed.printed, open.printed) << c.closed;
    }
}

// A result file loads again and tiles with the edges and objects of the run
// that wrote it: the examples, and planes whose openings moved onto them
// (chimneys and windows written to the centimetre, turned, closed or open).
TEST_F (ProjectFile, EveryResultFileLoadsAgainAndTilesAsTheRunThatWroteIt)
{
    std::vector<std::string> projects;
    for (const fs::directory_entry& e : fs::directory_iterator (SDV_EXAMPLES_DIR))
        if (e.path ().extension () == ".json")
            projects.push_back (Slurp (e.path ().string ()));
    for (double turn : { 0.0, 23.0, 61.0 })
        for (bool closed : { false, true }) {
            projects.push_back (PitchedChimney (17.0 + turn, turn, closed, 0.01));
            projects.push_back (PitchedChimney (60.0, turn, closed, 0.01));
        }
    projects.push_back (WindowOnASlantedPlane (", [29.17, 50.74, 3.40]"));
    projects.push_back (WindowAbove (0.013, ", [3.005, 0.995, 4.02]"));
    for (const std::string& p : projects) {
        Tiled first = TileProject (Write (p, "project.json"), dir / "first");
        ASSERT_EQ (first.exitCode, FrontEnd::ExitOk) << p;
        Tiled again = TileProject ((dir / "first" / "project.result.json").string (), dir / "again");
        EXPECT_EQ (again.exitCode, FrontEnd::ExitOk) << p;
        // Loaded again, it warns of the placed objects it does not read back.
        ASSERT_EQ (again.printed.rfind ("Warning: ", 0), 0u) << again.printed;
        EXPECT_EQ (again.printed.substr (again.printed.find ('\n') + 1), first.printed) << p;
        EXPECT_EQ (again.result, first.result) << p;
    }
}

// The front end refuses a ring the host could not hold, or a plane without
// one: exit 1, the key and the reason, and no file written.
TEST_F (ProjectFile, ARefusedRingEndsTheRunBeforeAnythingIsWritten)
{
    struct Case { std::string front, error; };
    const Case cases[] = {
        { "[ [0, 0, 3], [10, 0, 3], [20, 0, 3] ]",
          "roofs[0].planes[0].contours[0]: its points lie on one line (all within 0.05 m of the line through points 0 and 1)" },
        { "", "roofs[0].planes[0].contours: 0 contours, a plane needs at least 1 (its outer ring)" },
    };
    for (const Case& c : cases) {
        FrontEnd::Options o;
        o.projectPath = Write (Gable (c.front), "line.json");
        o.outDir = (dir / "out").string ();
        o.out = nullptr;
        testing::internal::CaptureStderr ();
        FrontEnd::RunResult r = FrontEnd::Run (o);
        std::string err = testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, FrontEnd::ExitFailed) << c.front;
        EXPECT_EQ (err, o.projectPath + ": " + c.error + "\n");
        EXPECT_EQ (r.session.tilingRuns, 0);
        EXPECT_FALSE (fs::exists (dir / "out" / "line.result.json"));
        EXPECT_FALSE (fs::exists (dir / "out" / "line.plan.svg"));
    }
}

// A sample project with the outline of its first element of 'list' (walls
// or fills) as given.
std::string WithOutline (const char* sample, const char* list, const std::string& outline)
{
    nlohmann::json p = nlohmann::json::parse (Slurp (std::string (SDV_EXAMPLES_DIR "/") + sample + ".json"));
    p[list][0]["outline"] = nlohmann::json::parse (outline);
    return p.dump ();
}

std::string Chimney (const std::string& fill)
{
    return WithOutline ("chimney", "fills", fill);
}

std::string LeanTo (const std::string& wall)
{
    return WithOutline ("lean-to", "walls", wall);
}

// A wall's or fill's outline written open (the lean-to's wall from another
// corner) tiles as the example's, which repeats its first point as the
// host's plan polygons do: the closing side it would lose runs along the
// roof's edge.
TEST_F (ProjectFile, AnOutlineWrittenOpenTilesAsTheClosedOne)
{
    struct Case { std::string closed, open; const char* edge; };
    const Case cases[] = {
        { Chimney ("[ [3, 1], [5, 1], [5, 2.5], [3, 2.5], [3, 1] ]"), Chimney ("[ [3, 1], [5, 1], [5, 2.5], [3, 2.5] ]"),
          "     5  (3.00, 1.00) - (3.00, 2.50)  241 wall or chimney\n" },
        { LeanTo ("[ [-1, 4], [9, 4], [9, 4.3], [-1, 4.3], [-1, 4] ]"), LeanTo ("[ [9, 4], [9, 4.3], [-1, 4.3], [-1, 4] ]"),
          "     3  (8.00, 4.00) - (0.00, 4.00)  132 wall or chimney\n" },
    };
    for (const Case& c : cases) {
        Tiled closed = TileProject (Write (c.closed, "closed.json"), dir / "closed");
        Tiled open = TileProject (Write (c.open, "open.json"), dir / "open");
        EXPECT_EQ (closed.exitCode, FrontEnd::ExitOk) << c.closed;
        EXPECT_EQ (open.exitCode, FrontEnd::ExitOk) << c.open;
        EXPECT_NE (closed.printed.find (c.edge), std::string::npos) << closed.printed;
        EXPECT_EQ (open.printed, closed.printed) << c.open;
    }
}

TEST_F (ProjectFile, AKeyGivenTwiceIsRefusedWithItsPath)
{
    struct Case { const char* json; const char* error; };
    const Case cases[] = {
        { R"({ "activeStory": 1, "activeStory": 0 })", "activeStory: given twice" },
        { R"({ "roofs": [ { "story": 0, "planes": [ ], "story": 0 } ] })", "roofs[0].story: given twice" },
        { R"({ "roofs": [ { "planes": [ ] }, { "planes": [ { "contours": [ ], "contours": [ ] } ] } ] })", "roofs[1].planes[0].contours: given twice" },
        { R"({ "objects": [ [ 1, [ ], { "x": 1, "x": 2 } ] ] })", "objects[0][2].x: given twice" },
        // The same key in other words, shown as the file gives keys.
        { R"({ "a\u0001": 1, "a\u0001": 2 })", "\"a\\u0001\": given twice" },
        { R"({ "layers": [ ], "lay\u0065rs": [ ] })", "layers: given twice" },
    };
    for (const Case& c : cases) {
        std::string path = Write (c.json), error;
        EXPECT_FALSE (Host::LoadProject (path, &error)) << c.json;
        EXPECT_EQ (error, path + ": " + c.error);
    }
    // The same key in different objects is no repeat.
    std::string error;
    EXPECT_TRUE (Host::LoadProject (Write (R"({ "stories": [ { "index": 0, "name": "a" }, { "index": 1, "name": "b" } ], "roofs": [ ] })"), &error))
        << error;
}

TEST_F (ProjectFile, OneLeadingByteOrderMarkIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    std::string error;
    ASSERT_TRUE (Host::LoadProject (Write (bom + "{ \"roofs\": [ " + Roof + " ] }"), &error)) << error;
    EXPECT_EQ (Host::St ().project.elements.size (), 1u);
    Host::Reset ();
    std::string path = Write (bom + bom + "{ }");
    EXPECT_FALSE (Host::LoadProject (path, &error));
    EXPECT_EQ (error, path + ": line 1, column 1: syntax error: a second byte-order mark");
    // The mark is no column of its own.
    path = Write (bom + "{ \"roofs\": }");
    EXPECT_FALSE (Host::LoadProject (path, &error));
    EXPECT_EQ (error, path + ": line 1, column 12: syntax error: '}' where a value belongs");
}

TEST_F (ProjectFile, ASyntaxErrorIsShownWithItsLineColumnAndReason)
{
    struct Case { std::string json, error; };
    const Case cases[] = {
        { "{ \"a\": 1, }", "line 1, column 11: syntax error: '}' where a key in double quotes belongs" },
        { "{\n  \"roofs\" [ ] }", "line 2, column 11: syntax error: '[' where ':' after a key belongs" },
        { "{ \"roofs\": [ 1 2 ] }", "line 1, column 16: syntax error: a number where ',' or ']' belongs" },
        { "{ \"roofs\": [ ] ]", "line 1, column 16: syntax error: ']' where ',' or '}' belongs" },
        { "{ \"roofs\": [ ]", "line 1, column 15: syntax error: the end of the file where ',' or '}' belongs" },
        { "", "line 1, column 1: syntax error: the end of the file where a value belongs" },
        { "{ } { }", "line 1, column 5: syntax error: more after the project's value" },
        { "{ \"a\": tru }", "line 1, column 11: syntax error: a word that is not true, false or null" },
        { "{ \"a\": \x01 }", "line 1, column 8: syntax error: a character that is not JSON" },
        { "{ \"a\": \xC3\xA9 }", "line 1, column 8: syntax error: a character that is not JSON" },
        { "{ \"a\": -x }", "line 1, column 9: syntax error: a malformed number" },
        { "{ \"a\": \"b }", "line 1, column 12: syntax error: a text without its closing quote" },
        { "{ \"a\": \"b\nc\" }", "line 1, column 10: syntax error: a control character in a text (write it as an escape)" },
        { "{ \"a\": \"\\q\" }", "line 1, column 10: syntax error: a malformed escape in a text" },
        { "{ \"a\": \"\xFF\" }", "line 1, column 9: syntax error: a byte that is not UTF-8 in a text" },
        // Columns count characters, not bytes.
        { "{ \"tető\": \"ő\" x }", "line 1, column 15: syntax error: a word that is not true, false or null" },
        // A number beyond a double's range is named where it stands, not
        // where a text holds the same digits.
        { "{ \"a\": \"1e999\",\n  \"b\": [ 2, -1e999 ] }", "line 2, column 13: the number -1e999 is beyond the range of a double" },
        { "{ \"a\": 1e999 }", "line 1, column 8: the number 1e999 is beyond the range of a double" },
    };
    for (const Case& c : cases) {
        std::string path = Write (c.json), error;
        EXPECT_FALSE (Host::LoadProject (path, &error)) << c.json;
        EXPECT_EQ (error, path + ": " + c.error) << c.json;
        EXPECT_EQ (error.find ("json.exception"), std::string::npos) << error;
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
