// Placing tile surfaces and ridge objects on the planes of a run, and
// grouping each roof with them.
#include "AddOnFixture.hpp"

#include "DGTest.hpp"
#include "LibraryParts.hpp"
#include "MenuDispatch.hpp"
#include "ProjectFile.hpp"
#include "TempLibrary.hpp"
#include "TestPlanes.hpp"
#include "geometry/EdgeClassification.hpp"
#include "geometry/EdgeCodes.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "tools/CuttingLoss.hpp"
#include "tools/TilePlacement.hpp"
#include "tools/TileSettings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

class Placement : public AddOnTest::AddOn {
protected:
    void TearDown () override
    {
        FreeRoofPlanes ();
        AddOnTest::AddOn::TearDown ();
    }

    // Reads the sample's roof into the store and gives its edges the codes,
    // plane by plane, as the classification would.
    void ReadSample (const char* file, const std::vector<std::vector<EdgeCode>>& codes)
    {
        ReadProject (std::string (SDV_EXAMPLES_DIR) + "/" + file, codes);
    }

    void ReadProject (const std::string& path, const std::vector<std::vector<EdgeCode>>& codes)
    {
        std::string error;
        ASSERT_TRUE (Host::LoadProject (path, &error)) << error;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Roof)
                roof = e.Guid ();
        ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
        ASSERT_EQ (RoofPlanes.planeCount, codes.size ());
        for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
            RoofPlane& p = (*RoofPlanes.planes)[i];
            ASSERT_EQ (p.vertexCount, codes[i].size () + 1);
            for (UInt32 k = 0; k + 1 < p.vertexCount; ++k)
                (*p.edgeCodes)[k] = codes[i][k];
            (*p.edgeCodes)[p.vertexCount - 1] = edgecode_contour_end;
        }
    }

    static std::vector<const Host::Element*> Objects (const char* name) { return AddOnTest::ObjectsNamed (name); }

    static double Num (const Host::Element* e, const char* name)
    {
        const Gdl::Parameter* p = Gdl::FindParam (e->params, name);
        return p != nullptr ? p->value.scalar.num : -999.0;
    }

    static std::string Text (const Host::Element* e, const char* name)
    {
        const Gdl::Parameter* p = Gdl::FindParam (e->params, name);
        return p != nullptr ? p->value.scalar.text : "?";
    }

    // A sample project changed by 'edit', written to the test's own folder.
    std::string EditedSample (const char* file, const std::string& name, const std::function<void (nlohmann::json&)>& edit)
    {
        std::ifstream in (std::string (SDV_EXAMPLES_DIR) + "/" + file);
        nlohmann::json project = nlohmann::json::parse (in);
        edit (project);
        std::string path = folder.Path () + "/" + name + ".json";
        std::ofstream (path) << project.dump ();
        return path;
    }

    API_Guid   roof = NullGuid;
    AddOnTest::TestFolder folder;
};

const std::vector<std::vector<EdgeCode>> GableCodes = { { 11, 21, 31, 21 }, { 31, 21, 11, 21 } };

// Every field its own value, none a part's default.
void DistinctTileSettings ()
{
    AddOnTest::SetDistinctTileValues (&TileSettings);
    std::snprintf (TileSettings.hofogastip, sizeof TileSettings.hofogastip, "hofogas-e");
    TileSettings.layer = 5;
}
const std::vector<std::vector<EdgeCode>> HipCodes = { { 11, 41, 31, 41 }, { 11, 41, 41 }, { 11, 41, 31, 41 }, { 11, 41, 41 } };

TEST_F (Placement, AGableRoofGetsTwoSurfacesAndOneRidgeGroupedWithIt)
{
    ReadSample ("gable-roof.json", GableCodes);
    DistinctTileSettings ();
    // The story recorded at the command, not the host's active one.
    ASSERT_EQ (Host::St ().project.activeStory, 0);
    CurrentStory = -1;
    SurfaceNameCounter = 0;
    CuttingLoss = 1.7;
    CuttingLossAuto = 1;
    GroupRoofTiles ();

    auto surfaces = Objects ("Vorlan_0");
    auto ridges = Objects ("Vorlan_kup");
    ASSERT_EQ (surfaces.size (), 2u);
    ASSERT_EQ (ridges.size (), 1u);
    EXPECT_STREQ (surfaces[0]->record.object.name, "Vorlan_000");
    EXPECT_STREQ (surfaces[1]->record.object.name, "Vorlan_001");
    const Host::Element* s0 = surfaces[0];
    const RoofPlane& p0 = (*RoofPlanes.planes)[0];
    EXPECT_EQ (p0.tilesGuid, s0->Guid ());
    EXPECT_NEAR (Num (s0, "alpha"), p0.pitch, 1e-12);
    EXPECT_EQ (Num (s0, "num"), 5.0);
    EXPECT_EQ (Num (s0, "vveszt"), 1.7);
    EXPECT_EQ (Num (s0, "vveszt_auto"), 1.0);
    EXPECT_NEAR (Num (s0, "surf"), p0.slopeArea, 1e-12);
    for (const Host::Element* s : surfaces) {
        const std::map<std::string, std::string> texts = {
            { "fam", "fam-a" }, { "color", "color-b" }, { "mat_pan", "matpan-c" },
            { "foliatip", "folia-d" }, { "hofogastip", "hofogas-e" }, { "typ", "typ-f" },
        };
        for (const auto& t : texts)
            EXPECT_EQ (Text (s, t.first.c_str ()), t.second) << t.first;
        const std::map<std::string, double> numbers = {
            { "pan", 4.0 }, { "pen1", 7.0 }, { "tile_x", 0.211 }, { "tile_y", 0.377 }, { "ratart", 0.053 },
        };
        for (const auto& n : numbers)
            EXPECT_EQ (Num (s, n.first.c_str ()), n.second) << n.first;
        EXPECT_EQ (s->record.header.floorInd, -1);
    }
    EXPECT_EQ (s0->record.header.layer, 5);
    EXPECT_NEAR (s0->record.object.angle, p0.direction, 1e-12);
    EXPECT_TRUE (s0->record.object.hostFlag);
    EXPECT_FALSE (s0->record.object.reflected);
    // A sloped plane: the nodes are the in-plane coordinates negated.
    const Gdl::Parameter* nodes = Gdl::FindParam (s0->params, "nodes");
    ASSERT_NE (nodes, nullptr);
    ASSERT_EQ (nodes->value.dim1, 5);
    EXPECT_NEAR (nodes->value.NumAt (3, 1), -(*p0.planeCoords)[2].u, 1e-12);
    EXPECT_NEAR (nodes->value.NumAt (3, 2), -(*p0.planeCoords)[2].v, 1e-12);
    const Gdl::Parameter* stat = Gdl::FindParam (s0->params, "stat");
    ASSERT_NE (stat, nullptr);
    EXPECT_EQ (stat->value.NumAt (3), 31.0);
    EXPECT_EQ (stat->value.NumAt (5), -1.0);

    // The ridge: level, running in -x, free at both ends.
    const Host::Element* r = ridges[0];
    EXPECT_NEAR (r->record.object.angle, Pi, 1e-12);
    EXPECT_NEAR (Num (r, "alpha"), Pi, 1e-12);
    EXPECT_EQ (Num (r, "stat1"), 1.0);
    EXPECT_EQ (Num (r, "stat2"), 1.0);
    EXPECT_EQ (Num (r, "ZZYZX"), 0.0);
    const std::map<std::string, std::string> ridgeTexts = {
        { "gcstyp", "gcstyp-g" }, { "fam", "fam-a" }, { "gcolor", "gcolor-h" }, { "typ", "typ-f" },
    };
    for (const auto& t : ridgeTexts)
        EXPECT_EQ (Text (r, t.first.c_str ()), t.second) << t.first;
    EXPECT_EQ (Num (r, "ratart"), 0.053);
    EXPECT_EQ (Num (r, "pen1"), 7.0);
    // Tile sizes are only the modification's to write.
    EXPECT_EQ (Num (r, "tile_x"), 0.2);
    EXPECT_EQ (Num (r, "tile_y"), 0.3);
    EXPECT_EQ (r->record.header.layer, 5);
    EXPECT_EQ (r->record.header.floorInd, -1);
    EXPECT_NEAR (r->record.object.xRatio, 10.0, 1e-12);
    EXPECT_NEAR (r->record.object.level, 5.001, 1e-12);
    EXPECT_EQ ((*p0.edgeElementGuids)[2], r->Guid ());
    EXPECT_EQ ((*(*RoofPlanes.planes)[1].edgeElementGuids)[0], r->Guid ());
    EXPECT_EQ (Host::St ().rebuiltObjects, 1);

    Int32 group = Host::FindElement (roof)->record.header.groupId;
    EXPECT_NE (group, 0);
    for (const Host::Element* e : { s0, surfaces[1], r })
        EXPECT_EQ (e->record.header.groupId, group);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "GRUP"), 1);
}

TEST_F (Placement, AHipRoofGetsHipJunctionsAndFreeFeet)
{
    ReadSample ("hip-roof.json", HipCodes);
    GroupRoofTiles ();
    auto ridges = Objects ("Vorlan_kup");
    ASSERT_EQ (ridges.size (), 5u);
    int ridgeCount = 0, hipCount = 0;
    for (const Host::Element* r : ridges) {
        if (std::fabs (Num (r, "ZZYZX")) < 1e-9) {
            ++ridgeCount;
            EXPECT_EQ (Num (r, "stat1"), 3.0);
            EXPECT_EQ (Num (r, "stat2"), 3.0);
        } else {
            ++hipCount;
            EXPECT_NEAR (Num (r, "ZZYZX"), 2.5, 1e-12);
            EXPECT_EQ (Num (r, "stat1"), 2.0);
            EXPECT_EQ (Num (r, "stat2"), 0.0);
        }
    }
    EXPECT_EQ (ridgeCount, 1);
    EXPECT_EQ (hipCount, 4);
    EXPECT_EQ (Objects ("Vorlan_0").size (), 4u);
    Int32 group = Host::FindElement (roof)->record.header.groupId;
    int members = 0;
    for (const Host::Element& e : Host::St ().project.elements)
        members += e.record.header.groupId == group ? 1 : 0;
    EXPECT_EQ (members, 10);
}

// A ridge end meeting two hips gets the hip junction only when the hips are
// square to each other in plan and each leaves the ridge at 135 degrees,
// all three within 10 degrees. Symmetric hips 76 degrees apart fail the
// square test alone; 82 apart they pass it, though not exactly square; hips
// 84 apart with one at 148 degrees fail that hip's angle alone, each hip in
// turn. The hip sample's east end stays as it is (3).
TEST_F (Placement, AHipJunctionNeedsSquareHipsEachAt135DegreesFromTheRidge)
{
    struct Case {
        const char* name;
        double      ridgeWestX;   // the west ridge end, (5, 5) in the sample
        double      south, north; // degrees each west hip leaves the ridge at, in plan
        double      westEnd;      // the west end's treatment
    };
    const Case cases[] = {
        // The ridge end moved towards the eaves: 120 degrees apart.
        { "symmetric at 120", 5.0 / std::tan (60.0 * Pi / 180.0), 120.0, 120.0, 0.0 },
        { "symmetric at 142, 76 apart", 5.0, 142.0, 142.0, 0.0 },
        { "square, at 143 and 127", 5.0, 143.0, 127.0, 3.0 },
        { "square, at 147 and 123", 5.0, 147.0, 123.0, 0.0 },
        // Within every tolerance, but not exactly square.
        { "symmetric at 139, 82 apart", 5.0, 139.0, 139.0, 3.0 },
        // 84 apart, one hip within 135 +- 10 and the other beyond it.
        { "south at 148, north at 128", 5.0, 148.0, 128.0, 0.0 },
        { "south at 128, north at 148", 5.0, 128.0, 148.0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // The west eaves corners, where the hips from the west end reach the eaves.
        const double q = c.ridgeWestX;
        const double south = q + 5.0 / std::tan (c.south * Pi / 180.0);
        const double north = q + 5.0 / std::tan (c.north * Pi / 180.0);
        std::string path = EditedSample ("hip-roof.json", std::string ("hip-") + c.name, [&] (nlohmann::json& project) {
            for (auto& plane : project["roofs"][0]["planes"]) {
                for (auto& point : plane["contours"][0]) {
                    if (point[0] == 5 && point[1] == 5)
                        point[0] = q;
                    else if (point[0] == 0 && point[1] == 0)
                        point[0] = south;
                    else if (point[0] == 0 && point[1] == 10)
                        point[0] = north;
                }
            }
        });
        Host::St ().project.elements.clear ();
        ReadProject (path, HipCodes);
        GroupRoofTiles ();
        int ridges = 0;
        for (const Host::Element* r : Objects ("Vorlan_kup")) {
            if (std::fabs (Num (r, "ZZYZX")) > 1e-9)
                continue;
            ++ridges;
            // stat1 belongs to the end the object stands on.
            bool standsWest = std::fabs (r->record.object.pos.x - q) < 1e-9;
            EXPECT_EQ (Num (r, standsWest ? "stat1" : "stat2"), c.westEnd);
            EXPECT_EQ (Num (r, standsWest ? "stat2" : "stat1"), 3.0);
        }
        EXPECT_EQ (ridges, 1);
        FreeRoofPlanes ();
    }
}

TEST_F (Placement, NodesAreNegatedOnTurnedPlanesOnly)
{
    ReadSample ("hip-roof.json", HipCodes);
    (*RoofPlanes.planes)[1].turned = 0;   // as a flat plane would be
    GroupRoofTiles ();
    int turned = 0;
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
        const RoofPlane& p = (*RoofPlanes.planes)[i];
        const Host::Element* surface = Host::FindElement (p.tilesGuid);
        ASSERT_NE (surface, nullptr);
        const Gdl::Parameter* nodes = Gdl::FindParam (surface->params, "nodes");
        ASSERT_NE (nodes, nullptr);
        ASSERT_EQ (nodes->value.dim1, Int32 (p.vertexCount));
        double sign = p.turned == 1 ? -1.0 : 1.0;
        turned += p.turned == 1 ? 1 : 0;
        for (UInt32 j = 0; j < p.vertexCount; ++j) {
            EXPECT_DOUBLE_EQ (nodes->value.NumAt (Int32 (j) + 1, 1), sign * (*p.planeCoords)[j].u);
            EXPECT_DOUBLE_EQ (nodes->value.NumAt (Int32 (j) + 1, 2), sign * (*p.planeCoords)[j].v);
        }
    }
    EXPECT_EQ (turned, 3);
}

// With objects already on both planes only the grouping runs: its first
// allocation is the head list, the second its growth.
TEST_F (Placement, AHeadListThatCannotGrowEndsTheGroupingWithMessage17)
{
    for (Int32 failing : { 1, 2 }) {
        ReadSample ("gable-roof.json", GableCodes);
        for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
            (*RoofPlanes.planes)[i].tilesGuid = roof;
        Host::St ().reports.clear ();
        GSRootTest::FailAllocationOn (failing);
        GroupRoofTiles ();
        GSRootTest::FailAllocationOn (0);
        ASSERT_EQ (Host::St ().reports.size (), 1u) << failing;
        EXPECT_EQ (GS::UniString (Host::St ().reports[0].text.c_str ()).ToUtf8 (), "Nincs elég memória!");
        EXPECT_TRUE (Host::St ().reports[0].forUser);
        EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "GRUP"), 0);
        FreeRoofPlanes ();
    }
}

TEST_F (Placement, ShedRidgesGetNoObjectAndCode13IsHandedOnAs12)
{
    ReadSample ("lean-to.json", { { 11, 21, 13, 21 } });
    GroupRoofTiles ();
    EXPECT_TRUE (Objects ("Vorlan_kup").empty ());
    auto surfaces = Objects ("Vorlan_");
    ASSERT_EQ (surfaces.size (), 1u);
    EXPECT_EQ (Gdl::FindParam (surfaces[0]->params, "stat")->value.NumAt (3), 12.0);
}

TEST_F (Placement, AMissingTileSurfacePartAlertsForEveryPlane)
{
    ReadSample ("gable-roof.json", GableCodes);
    LoadAddOnLibrary ();
    for (Int32 i = 1; i <= Host::LibPartCount (); ++i)
        if (Gdl::GuidText (Host::LibPartByIndex (i)->part.mainGuid) == TileSurfaceGuidText)
            Host::SetLibPartAvailable (i, false);
    GroupRoofTiles ();
    ASSERT_EQ (DGTest::Alerts ().size (), 2u);
    EXPECT_EQ (DGTest::Alerts ()[0].text.rfind ("\nRoofPlaceOne: error in ACAPI_LibPart_Search\r\n(Is VorlanTmp.lib OK?)\r\n: ", 0), 0u);
    EXPECT_TRUE (Objects ("Vorlan_").empty ());
    EXPECT_EQ ((*RoofPlanes.planes)[0].tilesGuid, NullGuid);
    // The roof is still grouped, alone.
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "GRUP"), 1);
}

TEST_F (Placement, NamesCountOnWithFourDigitsPast999)
{
    ReadSample ("lean-to.json", { { 11, 21, 12, 21 } });
    SurfaceNameCounter = 1000;
    GroupRoofTiles ();
    ASSERT_EQ (Objects ("Vorlan_1000").size (), 1u);
    EXPECT_EQ (SurfaceNameCounter, 1001);
}

// A hip on a plane of its own, stored from `from` to `to`: the lower end
// becomes the object's origin, and the rise angle is taken from the x
// difference, not from the plan length.
TEST_F (Placement, TheRidgeObjectStandsOnTheLowerEndWithTheRiseAngleOfTheXDifference)
{
    struct Case {
        API_Coord3D from, to;
        double      angle, alpha;
    };
    const Case cases[] = {
        { { 1, 1, 1 }, { 1, 5, 3 }, Pi / 2, Pi / 2 },                                         // along y
        { { 1, 1, 1 }, { -2, 5, 3 }, Pi - std::asin (0.8), Pi - std::asin (2 / std::sqrt (13.0)) },
        { { 4, -3, 3 }, { 1, 1, 1 }, std::asin (-0.8), std::asin (2 / std::sqrt (13.0)) },     // stored downhill
        { { 1, 1, 1 }, { 1.0005, 1, 1.0005 }, 0.0, 0.0 },                                       // both within 0.001
        { { 1, 1, 1 }, { 1, 1.0005, 3 }, 0.0, Pi / 2 },
    };
    for (const Case& c : cases) {
        FreeRoofPlanes ();
        UInt32 p = TestPlanes::AppendContours ({ { c.from, c.to, { 9, 9, 1 } } });
        ASSERT_EQ (p, 0u);
        RoofPlane& plane = TestPlanes::PlaneAt (p);
        const EdgeCode codes[] = { edgecode_hip, edgecode_eaves, edgecode_eaves, edgecode_contour_end };
        for (UInt32 k = 0; k < 4; ++k)
            (*plane.edgeCodes)[k] = codes[k];
        Ridge (0, 0, 0.25);
        auto ridges = Objects ("Vorlan_kup");
        ASSERT_EQ (ridges.size (), 1u);
        const Host::Element* r = ridges[0];
        const API_Coord3D& low = c.from.z < c.to.z ? c.from : c.to;
        const API_Coord3D& high = c.from.z < c.to.z ? c.to : c.from;
        EXPECT_NEAR (r->record.object.angle, c.angle, 1e-12) << high.x;
        EXPECT_NEAR (Num (r, "alpha"), c.alpha, 1e-12) << high.x;
        EXPECT_NEAR (Num (r, "ZZYZX"), high.z - low.z, 1e-12);
        EXPECT_NEAR (r->record.object.pos.x, low.x, 1e-12);
        EXPECT_NEAR (r->record.object.pos.y, low.y, 1e-12);
        EXPECT_NEAR (r->record.object.level, low.z - 0.25, 1e-12);
        EXPECT_NEAR (r->record.object.xRatio, std::hypot (high.x - low.x, high.y - low.y), 1e-12);
        EXPECT_EQ ((*plane.edgeElementGuids)[0], r->Guid ());
        Host::St ().project.elements.clear ();
    }
}

// Planes of one edge each that matters: the others are eaves.
UInt32 EdgePlane (const API_Coord3D& a, const API_Coord3D& b, EdgeCode code)
{
    UInt32 p = TestPlanes::AppendContours ({ { a, b, { a.x + 0.5, a.y - 3, 0 } } });
    if (p == TestPlanes::NoPlane)
        return p;
    RoofPlane& plane = TestPlanes::PlaneAt (p);
    const EdgeCode codes[] = { code, edgecode_eaves, edgecode_eaves, edgecode_contour_end };
    for (UInt32 k = 0; k < 4; ++k)
        (*plane.edgeCodes)[k] = codes[k];
    return p;
}

TEST_F (Placement, EndTreatmentsOfFreeEndsAndShedRidges)
{
    // A ridge met by a valley at one end and a shed ridge at the other:
    // neither is a hip or ridge, so both ends are free.
    ASSERT_EQ (EdgePlane ({ 0, 0, 5 }, { 10, 0, 5 }, edgecode_ridge), 0u);
    ASSERT_EQ (EdgePlane ({ 0, 0, 5 }, { -3, 4, 1 }, edgecode_valley), 1u);
    ASSERT_EQ (EdgePlane ({ 13, 4, 1 }, { 10, 0, 5 }, edgecode_shed_ridge), 2u);
    // Shed ridges get objects when switched on: free at the foot, 0 on top;
    // a hip at the foot makes the foot 0.
    ASSERT_EQ (EdgePlane ({ 20, 0, 1 }, { 20, 5, 4 }, edgecode_shed_ridge), 3u);
    ASSERT_EQ (EdgePlane ({ 30, 0, 1 }, { 30, 5, 4 }, edgecode_shed_ridge), 4u);
    ASSERT_EQ (EdgePlane ({ 30, 0, 1 }, { 33, -4, 0 }, edgecode_hip), 5u);
    ASSERT_EQ (EdgePlane ({ 20, 5, 4 }, { 20, 0, 1 }, edgecode_shed_ridge), 6u);
    TileSettings.shedRidgeObjects = 1;
    struct Case {
        UInt32 plane;
        double stat1, stat2;
    };
    for (const Case& c : { Case { 0, 1, 1 }, Case { 3, 2, 0 }, Case { 4, 0, 0 } }) {
        Ridge (Int32 (c.plane), 0, 0.0);
        const Host::Element* r = Host::FindElement ((*TestPlanes::PlaneAt (c.plane).edgeElementGuids)[0]);
        ASSERT_NE (r, nullptr) << c.plane;
        EXPECT_EQ (Num (r, "stat1"), c.stat1) << c.plane;
        EXPECT_EQ (Num (r, "stat2"), c.stat2) << c.plane;
    }
    // A shed ridge's object is not handed on to coinciding edges of other
    // planes: only ridges and hips are.
    EXPECT_EQ ((*TestPlanes::PlaneAt (6).edgeElementGuids)[0], NullGuid);
}

// The samples read and classified here, as a tiling run leaves them for the
// placement. The host gets one grouping list per roof: the roof, then each
// plane's surface with the objects on its edges, so that an object shared by
// two planes is listed twice.
TEST_F (Placement, TheClassifiedSamplesGetTheirRidgeObjectsAndGroups)
{
    // Both planes' contours start at an end of the ridge: it is the closing
    // edge (last vertex back to the first) of each.
    const std::string closingRidge = EditedSample ("gable-roof.json", "gable-closing-ridge", [] (nlohmann::json& project) {
        auto& planes = project["roofs"][0]["planes"];
        planes[0]["contours"][0] = nlohmann::json::parse ("[[0, 4, 5], [0, 0, 3], [10, 0, 3], [10, 4, 5]]");
        planes[1]["contours"][0] = nlohmann::json::parse ("[[10, 4, 5], [10, 8, 3], [0, 8, 3], [0, 4, 5]]");
    });
    struct Case {
        std::string path;
        size_t      surfaces, ridges;
        std::multiset<std::pair<double, double>> ends;   // stat1, stat2 of every ridge object
        bool        ridgeCloses;                         // the ridge object is on each plane's closing edge
    };
    const Case cases[] = {
        { std::string (SDV_EXAMPLES_DIR) + "/gable-roof.json", 2, 1, { { 1, 1 } }, false },
        { std::string (SDV_EXAMPLES_DIR) + "/hip-roof.json", 4, 5, { { 3, 3 }, { 2, 0 }, { 2, 0 }, { 2, 0 }, { 2, 0 } }, false },
        { closingRidge, 2, 1, { { 1, 1 } }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.path);
        Host::St ().project.elements.clear ();
        Host::St ().groupCalls.clear ();
        std::string error;
        ASSERT_TRUE (Host::LoadProject (c.path, &error)) << error;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Roof)
                roof = e.Guid ();
        ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
        ASSERT_TRUE (ClassifyRoofEdges ());
        GroupRoofTiles ();
        auto surfaces = Objects ("Vorlan_0");
        auto ridges = Objects ("Vorlan_kup");
        EXPECT_EQ (surfaces.size (), c.surfaces);
        EXPECT_EQ (ridges.size (), c.ridges);
        std::multiset<std::pair<double, double>> ends;
        for (const Host::Element* r : ridges)
            ends.insert ({ Num (r, "stat1"), Num (r, "stat2") });
        EXPECT_EQ (ends, c.ends);
        Int32 group = Host::FindElement (roof)->record.header.groupId;
        EXPECT_NE (group, 0);
        size_t members = 0;
        for (const Host::Element& e : Host::St ().project.elements)
            members += e.record.header.groupId == group ? 1 : 0;
        EXPECT_EQ (members, 1 + c.surfaces + c.ridges);

        ASSERT_EQ (Host::St ().groupCalls.size (), 1u);
        const std::vector<API_Guid>& listed = Host::St ().groupCalls[0];
        ASSERT_EQ (listed.size (), 1 + c.surfaces + 2 * c.ridges);
        EXPECT_EQ (listed[0], roof);
        for (const Host::Element* e : surfaces)
            EXPECT_EQ (std::count (listed.begin (), listed.end (), e->Guid ()), 1);
        for (const Host::Element* e : ridges)
            EXPECT_EQ (std::count (listed.begin (), listed.end (), e->Guid ()), 2);
        if (c.ridgeCloses) {
            for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
                const RoofPlane& p = (*RoofPlanes.planes)[i];
                ASSERT_EQ (p.vertexCount, 5u);
                EXPECT_EQ ((*p.edgeElementGuids)[3], ridges[0]->Guid ()) << "plane " << i;
            }
        }
        FreeRoofPlanes ();
    }
}

// On the gable the host is asked in this order: surface 0, its ridge,
// surface 1, and the ridge again only when the first was not placed.
TEST_F (Placement, AFailedStepAlertsAndTheWorkGoesOnWithTheNextPlaneOrEdge)
{
    struct Case {
        const char* operation;
        int         nth;
        const char* alert;
        size_t      surfaces, ridges;
        bool        firstSurface;     // plane 0 holds an object
        int         rebuilt;
    };
    const Case cases[] = {
        { "ACAPI_LibPart_Search", 1, "RoofPlaceOne: error in ACAPI_LibPart_Search", 1, 1, false, 1 },
        { "ACAPI_Element_GetDefaults", 1, "RoofPlaceOne: error in ACAPI_Element_GetDefaults", 1, 1, false, 1 },
        { "ACAPI_Element_Create", 1, "RoofPlaceOne: error in ACAPI_Element_Create", 1, 1, false, 1 },
        { "ACAPI_LibPart_Search", 2, "Ridge: error in ACAPI_LibPart_Search", 2, 1, true, 1 },
        { "ACAPI_Element_GetDefaults", 2, "Ridge: error in ACAPI_Element_GetDefaults", 2, 1, true, 1 },
        // The failed ridge's null GUID goes onto the edge and to the rebuild,
        // so the second plane places the ridge again.
        { "ACAPI_Element_Create", 2, "Ridge: error in ACAPI_Element_Create", 2, 1, true, 1 },
    };
    for (const Case& c : cases) {
        Host::St ().project.elements.clear ();
        Host::St ().rebuiltObjects = 0;
        ReadSample ("gable-roof.json", GableCodes);
        DGTest::ClearLogs ();
        Host::FailOn (c.operation, c.nth, APIERR_GENERAL);
        int groups = Host::CallCount ("ACAPI_Element_Tool", "GRUP");
        GroupRoofTiles ();
        ASSERT_EQ (DGTest::Alerts ().size (), 1u) << c.alert;
        EXPECT_EQ (DGTest::Alerts ()[0].text.find (c.alert), 1u) << c.alert;
        EXPECT_EQ (Objects ("Vorlan_0").size (), c.surfaces) << c.alert;
        EXPECT_EQ (Objects ("Vorlan_kup").size (), c.ridges) << c.alert;
        EXPECT_EQ (GuidIsSet ((*RoofPlanes.planes)[0].tilesGuid), c.firstSurface) << c.alert;
        EXPECT_EQ (Host::St ().rebuiltObjects, c.rebuilt) << c.alert;
        EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "GRUP"), groups + 1) << c.alert;
        FreeRoofPlanes ();
        Host::St ().faults.clear ();
    }
}

// A library that cannot be made available is reported, not alerted; the
// placement that asked for it ends and the next one asks again.
TEST_F (Placement, AMissingLibraryIsReportedAndThatPlacementEnds)
{
    ReadSample ("gable-roof.json", GableCodes);
    Host::St ().reports.clear ();
    Host::FailOn ("ACAPI_Environment:GLIB", 1, APIERR_GENERAL);
    GroupRoofTiles ();
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (GS::UniString (Host::St ().reports[0].text.c_str ()).ToUtf8 (), "Hiányzik a szükséges könyvtár: VorlanTmp.lib");
    EXPECT_TRUE (Host::St ().reports[0].forUser);
    EXPECT_TRUE (DGTest::Alerts ().empty ());
    EXPECT_EQ ((*RoofPlanes.planes)[0].tilesGuid, NullGuid);
    EXPECT_EQ (Objects ("Vorlan_0").size (), 1u);
    EXPECT_EQ (Objects ("Vorlan_000").size (), 1u);     // no number is used up before the naming
    EXPECT_EQ (Objects ("Vorlan_kup").size (), 1u);
}

}   // namespace
