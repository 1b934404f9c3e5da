// The roof-tiling command from the menu to the grouped tile objects: the
// tiling driver, the edge-setter objects, the edge palette and what the user
// does in between, against the stand-in host.
#include "AddOnFixture.hpp"

#include "DGTest.hpp"
#include "HostSession.hpp"
#include "LibraryParts.hpp"
#include "MenuDispatch.hpp"
#include "ProjectFile.hpp"
#include "geometry/EdgeCodes.hpp"
#include "geometry/Obstacles.hpp"
#include "geometry/RoofPlanes.hpp"
#include "tools/Dummies.hpp"
#include "tools/TileDialog.hpp"
#include "tools/TilePlacement.hpp"
#include "tools/TilingDriver.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Utf8 (const std::string& text)
{
    return GS::UniString (text.c_str (), CC_Default).ToUtf8 ();
}

class Tiling : public AddOnTest::AddOn {
protected:
    void SetUp () override
    {
        AddOnTest::AddOn::SetUp ();
        std::string error;
        ASSERT_GT (Host::RegisterModuleParts (OwnResourceModule (), &error), 0) << error;
    }

    void TearDown () override
    {
        // A palette a test left open goes with the host.
        if (Host::EdgePaletteOpen ())
            DGTest::ClosePalette (EdgePalette);
        AddOnTest::AddOn::TearDown ();
    }

    void Load (const char* file)
    {
        std::string error;
        ASSERT_TRUE (Host::LoadProject (std::string (SDV_EXAMPLES_DIR) + "/" + file, &error)) << error;
    }

    // The roof-tiling command with the catalogue's defaults and a snow-guard
    // mode that lets OK through; "Igen" to a foil warning.
    void RunTiling ()
    {
        DGTest::QueueDialog (TileDlg, { DGTest::SelectPopup (19, 2), DGTest::Click (1) });
        DGTest::QueueAlertAnswer (1);
        EXPECT_EQ (Host::RunCommand (PlaceTilesCmd), NoError);
    }

    std::vector<std::string> UserReports ()
    {
        std::vector<std::string> out;
        for (const Host::ReportLine& r : Host::St ().reports)
            if (r.forUser)
                out.push_back (Utf8 (r.text));
        return out;
    }

    static std::vector<const Host::Element*> Named (const char* prefix)
    {
        std::vector<const Host::Element*> found;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Object && std::string (e.record.object.name).rfind (prefix, 0) == 0)
                found.push_back (&e);
        return found;
    }
};

TEST_F (Tiling, AGableRoofGetsOneEdgeSetterAndThenItsTiles)
{
    Load ("gable-roof.json");
    RunTiling ();
    EXPECT_TRUE (PaletteOpenFlag);
    EXPECT_TRUE (Host::EdgePaletteOpen ());
    std::vector<API_Guid> setters = Host::EdgeSetterObjects ();
    ASSERT_EQ (setters.size (), 1u);
    EXPECT_EQ (Host::EdgeCount (setters[0]), 7);
    for (const std::string& r : UserReports ())
        ADD_FAILURE () << r;
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_FALSE (PaletteOpenFlag);
    EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
    EXPECT_EQ (Named ("Vorlan_0").size (), 2u);
    EXPECT_EQ (Named ("Vorlan_kup").size (), 1u);
}

}   // namespace
