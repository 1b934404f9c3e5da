// Placing tile surfaces and ridge objects on the planes of a run, and
// grouping each roof with them.
#include "AddOnFixture.hpp"

#include "DGTest.hpp"
#include "LibraryParts.hpp"
#include "MenuDispatch.hpp"
#include "ProjectFile.hpp"
#include "TempLibrary.hpp"
#include "geometry/EdgeCodes.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "tools/CuttingLoss.hpp"
#include "tools/TilePlacement.hpp"
#include "tools/TileSettings.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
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

    std::vector<const Host::Element*> Objects (const char* name)
    {
        std::vector<const Host::Element*> found;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Object && std::string (e.record.object.name).rfind (name, 0) == 0)
                found.push_back (&e);
        return found;
    }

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

    API_Guid roof = NullGuid;
};

const std::vector<std::vector<EdgeCode>> GableCodes = { { 11, 21, 31, 21 }, { 31, 21, 11, 21 } };
const std::vector<std::vector<EdgeCode>> HipCodes = { { 11, 41, 31, 41 }, { 11, 41, 41 }, { 11, 41, 31, 41 }, { 11, 41, 41 } };

TEST_F (Placement, AGableRoofGetsTwoSurfacesAndOneRidgeGroupedWithIt)
{
    ReadSample ("gable-roof.json", GableCodes);
    std::snprintf (TileSettings.fam, sizeof TileSettings.fam, "hodfark");
    std::snprintf (TileSettings.gcolor, sizeof TileSettings.gcolor, "gtegla");
    TileSettings.pen1 = 3;
    TileSettings.layer = 5;
    CurrentStory = 0;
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
    EXPECT_EQ (Text (s0, "fam"), "hodfark");
    EXPECT_EQ (Num (s0, "num"), 5.0);
    EXPECT_EQ (Num (s0, "vveszt"), 1.7);
    EXPECT_EQ (Num (s0, "vveszt_auto"), 1.0);
    EXPECT_EQ (Num (s0, "pen1"), 3.0);
    EXPECT_NEAR (Num (s0, "surf"), p0.slopeArea, 1e-12);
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
    EXPECT_EQ (Text (r, "gcolor"), "gtegla");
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

// The hip sample with its west ridge end moved towards the eaves, so that
// the west hips leave the ridge at 120 degrees in plan.
TEST_F (Placement, AHipEndAt120DegreesGetsNoJunction)
{
    std::ifstream in (std::string (SDV_EXAMPLES_DIR) + "/hip-roof.json");
    nlohmann::json project = nlohmann::json::parse (in);
    const double west = 5.0 / std::tan (60.0 * Pi / 180.0);
    for (auto& plane : project["roofs"][0]["planes"])
        for (auto& point : plane["contours"][0])
            if (point[0] == 5 && point[1] == 5)
                point[0] = west;
    std::string path = ::testing::TempDir () + "sdv-hip-120.json";
    std::ofstream (path) << project.dump ();
    ReadProject (path, HipCodes);
    GroupRoofTiles ();
    int ridges = 0;
    for (const Host::Element* r : Objects ("Vorlan_kup")) {
        if (std::fabs (Num (r, "ZZYZX")) > 1e-9)
            continue;
        ++ridges;
        std::multiset<double> ends = { Num (r, "stat1"), Num (r, "stat2") };
        EXPECT_EQ (ends, (std::multiset<double> { 0.0, 3.0 }));
    }
    EXPECT_EQ (ridges, 1);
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

}   // namespace
