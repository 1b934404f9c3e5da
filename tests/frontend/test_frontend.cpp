// The front end's own parts: session scripts, the temporary library's plan
// scripts, and what it lists and writes about a project.
#include "FrontEnd.hpp"
#include "HostLibrary.hpp"
#include "HostSession.hpp"
#include "LibraryParts.hpp"
#include "Outputs.hpp"
#include "ProjectFile.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using FrontEnd::Step;

const double Pitch = std::atan (0.5);     // the sample gable's planes

std::string Slurp (const std::string& path)
{
    std::ifstream in (path);
    std::ostringstream s;
    s << in.rdbuf ();
    return s.str ();
}

fs::path TempDir (const std::string& name)
{
    // In the build tree, so that the variants' test runs never share a folder.
    fs::path d = fs::path (SDV_TEST_OUT) / name;
    fs::remove_all (d);
    fs::create_directories (d);
    return d;
}

// ---------------------------------------------------------------- scripts
TEST (SessionScript, EveryStepReadsBackAsItsCanonicalLine)
{
    struct Case { const char* line; const char* text; };
    const Case cases[] = {
        { "select all", "select all" },
        { "select id NYEREG-1 \"KONTY 1\"", "select id NYEREG-1 KONTY 1" },
        { "select name Vorlan_000", "select name Vorlan_000" },
        { "dialog 32504 popup 19 2", "dialog 32504 popup 19 2" },
        { "dialog 32504 value 13 7.5", "dialog 32504 value 13 7.5" },
        { "dialog 32505 text 4 \"a \\\"b\\\"\"", "dialog 32505 text 4 \"a \"b\"\"" },
        { "dialog 32504 row 8 3", "dialog 32504 row 8 3" },
        { "dialog 32501 listclick 5 2 10 3", "dialog 32501 listclick 5 2 10 3" },
        { "dialog 32504 track 14 12", "dialog 32504 track 14 12" },
        { "dialog 32504 closebox", "dialog 32504 closebox" },
        { "dialog 32504 next", "dialog 32504 next" },
        { "alert 2   # Igen", "alert 2" },
        { "command tiles", "command 32500" },
        { "command 32503", "command 32503" },
        { "palette finalize", "palette finalise" },
        { "palette closebox", "palette closebox" },
        { "setter 1 status 3 eaves", "setter 1 status 3 eaves" },
        { "setter 2 drag 1 4", "setter 2 drag 1 shed-tiles" },
        { "setter 1 palette 2 1.5", "setter 1 palette 2 1.5" },
        { "setter 1 param penEdge 3", "setter 1 param penEdge 3" },
        { "setter 1 param iEdgeStatus 14 3", "setter 1 param iEdgeStatus 14 3" },
        { "setter 1 param edgeCoords 0.5 2 6", "setter 1 param edgeCoords 0.5 2 6" },
        { "setter 1 param penEdge \"a b\"", "setter 1 param penEdge a b" },
        { "setter 1 move 0.01 0", "setter 1 move 0.01 0" },
        { "setter 1 move 1 2 -0.5", "setter 1 move 1 2 -0.5" },
        { "setter 1 turn 90", "setter 1 turn 90" },
        { "setter 1 copy 2 3", "setter 1 copy 2 3" },
        { "setter 1 copy", "setter 1 copy" },
        { "setter 3 delete", "setter 3 delete" },
        { "setter place 1 2", "setter place 1 2" },
        { "story -1", "story -1" },
        { "pick 1 2", "pick 1 2" },
        { "cursor 1.5 -2", "cursor 1.5 -2" },
        { "pick cancel", "pick cancel" },
    };
    for (const Case& c : cases) {
        std::vector<Step> steps;
        std::string error;
        ASSERT_TRUE (FrontEnd::ParseSession (c.line, &steps, &error)) << c.line << ": " << error;
        ASSERT_EQ (steps.size (), 1u) << c.line;
        EXPECT_EQ (steps[0].Text (), c.text);
        EXPECT_EQ (steps[0].line, 1);
    }
}

TEST (SessionScript, BadLinesNameTheirLineAndReason)
{
    struct Case { const char* script; const char* error; };
    const Case cases[] = {
        { "select all\n\n  # note\nfly away", "line 4: unknown step \"fly\"" },
        { "select everything", "line 1: cannot select \"everything\"" },
        { "dialog 32504 popup 19", "line 1: expected \"dialog ID value|text|popup|row ITEM VALUE\"" },
        { "dialog x click 1", "line 1: \"x\" is not a whole number" },
        { "dialog 32504 click 99999", "line 1: 99999 is not between -32768 and 32767" },
        { "dialog 32504 wave 1", "line 1: unknown dialog action \"wave\"" },
        { "alert 4", "line 1: 4 is not between 1 and 3" },
        { "command roof", "line 1: unknown command \"roof\"" },
        { "command 32504", "line 1: unknown command \"32504\"" },
        { "palette open", "line 1: unknown palette action \"open\"" },
        { "setter 0 delete", "line 1: 0 is not between 1 and 100000" },
        { "setter 1 status 2 gutter", "line 1: \"gutter\" is not a status (1 to 14, or eaves, ridge, ...)" },
        { "setter 1 status 2 15", "line 1: \"15\" is not a status (1 to 14, or eaves, ridge, ...)" },
        { "setter 1 move 1", "line 1: expected \"setter N move DX DY [DZ]\"" },
        { "setter 1 move 1 nan", "line 1: \"nan\" is not a number" },
        { "setter 1 copy 1", "line 1: expected \"setter N copy [DX DY]\"" },
        { "setter 1 spin", "line 1: unknown edge-setter edit \"spin\"" },
        { "setter place 1", "line 1: expected \"setter place X Y\"" },
        { "story 1.5", "line 1: \"1.5\" is not a whole number" },
        { "select id \"open", "line 1: a quoted text is not closed" },
        { "select name", "line 1: expected \"select id|name TEXT...\"" },
        { "pick 1 2 3", "line 1: expected \"pick|cursor X Y\"" },
        // Numbers are checked against their field before any cast.
        { "setter 1 palette 1e300 1", "line 1: \"1e300\" is not a whole number" },
        { "setter 1 palette 2.5 1", "line 1: \"2.5\" is not a whole number" },
        { "setter 1 palette 0 1", "line 1: 0 is not between 1 and 100000" },
        { "setter 1 palette 1 1e400", "line 1: \"1e400\" is not a number" },
        { "setter 1 palette 1", "line 1: expected \"setter N palette EDGE DISTANCE\"" },
        { "setter 99999999999999999999 delete", "line 1: 99999999999999999999 is not between 1 and 100000" },
        { "setter 1 status 99999999999 eaves", "line 1: 99999999999 is not between 1 and 100000" },
        { "setter 1 param nEdge 1e400", "line 1: \"1e400\" is not a finite number" },
        { "setter 1 param nEdge nan", "line 1: \"nan\" is not a finite number" },
        { "setter 1 param nEdge 3 0", "line 1: 0 is not between 1 and 100000" },
        { "setter 1 param nEdge 3 1e9", "line 1: \"1e9\" is not a whole number" },
        { "setter 1 param x 1 2 3 4", "line 1: expected \"setter N param NAME VALUE [I [J]]\"" },
        { "setter 1 move 1 2 3 4", "line 1: expected \"setter N move DX DY [DZ]\"" },
        { "setter 1 move 1 2 inf", "line 1: \"inf\" is not a number" },
        { "setter 1 turn 1e999", "line 1: \"1e999\" is not a number" },
        { "setter 1", "line 1: expected \"setter N EDIT ...\"" },
        { "story 70000", "line 1: 70000 is not between -32768 and 32767" },
        { "dialog 32504 popup 19 1e10", "line 1: \"1e10\" is not a whole number" },
        // A list click's row counts from 1, as pop-up entries and list rows do.
        { "dialog 32503 listclick 5 0 10 6", "line 1: 0 is not between 1 and 32767" },
        { "dialog 32504 value 13 1e400", "line 1: \"1e400\" is not a number" },
        { "cursor 1 nan", "line 1: \"nan\" is not a number" },
    };
    for (const Case& c : cases) {
        std::vector<Step> steps;
        std::string error;
        EXPECT_FALSE (FrontEnd::ParseSession (c.script, &steps, &error)) << c.script;
        EXPECT_EQ (error, c.error) << c.script;
        EXPECT_TRUE (steps.empty ());
    }
}

TEST (SessionScript, TheDefaultSessionTilesWithTheSecondSnowGuardModeAndFinalises)
{
    std::vector<std::string> lines;
    for (const Step& s : FrontEnd::DefaultSession ())
        lines.push_back (s.Text ());
    EXPECT_EQ (lines, (std::vector<std::string> { "select all", "dialog 32504 popup 19 2", "dialog 32504 click 1", "alert 2",
                                                  "command 32500", "palette finalise" }));
    EXPECT_TRUE (FrontEnd::DefaultSession ().back ().optional);
}

// ---------------------------------------------------------------- host with parts
class WithLibrary : public ::testing::Test {
protected:
    void SetUp () override
    {
        Host::Reset ();
        ASSERT_TRUE (Host::LoadLibraryFile (IO::Location (SDV_LIBRARY_FILE)));
        GS::Guid g;
        ASSERT_TRUE (Gdl::ParseGuid (FrontEnd::TileSurfaceMainGuid, &g));
        surface = Host::FindLibPartByMainGuid (g);
        ASSERT_TRUE (Gdl::ParseGuid (FrontEnd::RidgeMainGuid, &g));
        ridge = Host::FindLibPartByMainGuid (g);
        ASSERT_NE (surface, nullptr);
        ASSERT_NE (ridge, nullptr);
    }
    void TearDown () override { Host::Reset (); }

    void Set (Gdl::ParamList* p, const char* name, const Gdl::Value& v)
    {
        std::string error;
        ASSERT_TRUE (Gdl::SetParamValue (p, name, v, &error)) << name << ": " << error;
    }

    // The gable's front plane as the add-on places its tile surface: a
    // turned plane, so its nodes are the negated in-plane coordinates and
    // the object turns by a full turn.
    Gdl::ParamList FrontPlane ()
    {
        Gdl::ParamList p = surface->part.params;
        double v = 4 / std::cos (Pitch);
        Set (&p, "alpha", Gdl::Value::Num (Pitch));
        Set (&p, "num", Gdl::Value::Num (5));
        Set (&p, "nodes", Gdl::Value::Array2 (5, 2, { 0, 0, 10, 0, 10, v, 0, v, 0, 0 }));
        Set (&p, "stat", Gdl::Value::Array2 (5, 1, { 11, 21, 31, 21, -1 }));
        return p;
    }

    API_Guid PlaceObject (const Host::LibPartEntry* part, const Gdl::ParamList& params, double x, double y, double angle,
                          const char* name, double length = 0)
    {
        API_Guid g = Host::AddElement (ElemType_Object, 5, 0);
        Host::Element* e = Host::FindElementToChange (g);
        e->record.object.libInd = part->index;
        e->record.object.pos = API_Coord { x, y };
        e->record.object.angle = angle;
        e->record.object.xRatio = length;
        std::snprintf (e->record.object.name, sizeof e->record.object.name, "%s", name);
        e->params = params;
        return g;
    }

    const Host::LibPartEntry* surface = nullptr;
    const Host::LibPartEntry* ridge = nullptr;
};

std::vector<Gdl::Prim2D> Lines (const Gdl::Drawing2D& d)
{
    std::vector<Gdl::Prim2D> out;
    for (const Gdl::Prim2D& p : d.prims)
        if (p.kind == Gdl::PrimKind::Line)
            out.push_back (p);
    return out;
}

TEST_F (WithLibrary, TileSurfaceDrawsItsOutlineInPlanWithoutTheStepBetweenContours)
{
    Gdl::ParamList p = FrontPlane ();
    // A second contour: the step into it and its closing repeat's edge carry -1.
    Set (&p, "num", Gdl::Value::Num (7));
    Set (&p, "nodes", Gdl::Value::Array2 (7, 2, { 0, 0, 10, 0, 10, 2, 0, 0, 4, 1, 5, 1, 4, 1 }));
    Set (&p, "stat", Gdl::Value::Array2 (7, 1, { 11, 21, 31, -1, 53, 53, -1 }));
    Gdl::Drawing2D d = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    ASSERT_FALSE (d.HasError ()) << (d.messages.empty () ? "" : Gdl::MessageText (d.messages[0]));
    std::vector<Gdl::Prim2D> lines = Lines (d);
    ASSERT_EQ (lines.size (), 5u);
    const double c = std::cos (Pitch);
    const double expect[5][4] = { { 0, 0, 10, 0 }, { 10, 0, 10, 2 * c }, { 10, 2 * c, 0, 0 }, { 4, c, 5, c }, { 5, c, 4, c } };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR (lines[i].a.x, expect[i][0], 1e-12) << i;
        EXPECT_NEAR (lines[i].a.y, expect[i][1], 1e-12) << i;
        EXPECT_NEAR (lines[i].b.x, expect[i][2], 1e-12) << i;
        EXPECT_NEAR (lines[i].b.y, expect[i][3], 1e-12) << i;
        EXPECT_EQ (lines[i].pen, 2);
    }
}

TEST_F (WithLibrary, TileSurfaceUsesOnlyTheVerticesBothArraysHold)
{
    Gdl::ParamList p = FrontPlane ();
    Set (&p, "num", Gdl::Value::Num (40));
    Set (&p, "stat", Gdl::Value::Array2 (3, 1, { 11, 21, 31 }));
    Gdl::Drawing2D d = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    EXPECT_FALSE (d.HasError ());
    EXPECT_EQ (Lines (d).size (), 2u);
}

TEST_F (WithLibrary, TileSurfaceMarksEachAccessoryAndDrawsASeriesToItsEnd)
{
    Gdl::ParamList p = FrontPlane ();
    // Three rows, of which the count names two; the first a series.
    Set (&p, "num_acc", Gdl::Value::Num (2));
    Set (&p, "acces", Gdl::Value::Array2 (3, 6, { 2, 1, 1, 5, 1, 2, 1, 3, 2, 0, 0, 0, 1, 9, 9, 0, 0, 0 }));
    Gdl::Drawing2D d = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    ASSERT_FALSE (d.HasError ()) << (d.messages.empty () ? "" : Gdl::MessageText (d.messages[0]));
    std::vector<Gdl::Point2> circles;
    for (const Gdl::Prim2D& q : d.prims)
        if (q.kind == Gdl::PrimKind::Circle)
            circles.push_back (q.centre);
    const double c = std::cos (Pitch);
    ASSERT_EQ (circles.size (), 2u);
    EXPECT_NEAR (circles[0].x, 1, 1e-12);
    EXPECT_NEAR (circles[0].y, c, 1e-12);
    EXPECT_NEAR (circles[1].x, 3, 1e-12);
    EXPECT_NEAR (circles[1].y, 2 * c, 1e-12);
    std::vector<Gdl::Prim2D> lines = Lines (d);
    ASSERT_EQ (lines.size (), 5u);
    EXPECT_NEAR (lines[4].b.x, 5, 1e-12);
    EXPECT_NEAR (lines[4].b.y, c, 1e-12);
    // A count beyond the rows, or rows too short, draw no more than there is.
    Set (&p, "num_acc", Gdl::Value::Num (50));
    EXPECT_EQ (Gdl::Run2D (surface->part, p, Gdl::Globals ()).prims.size (), 4u + 3u + 1u);
    Set (&p, "acces", Gdl::Value::Array2 (2, 3, { 1, 1, 1, 1, 2, 2 }));
    Gdl::Drawing2D shortRows = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    EXPECT_FALSE (shortRows.HasError ());
    EXPECT_EQ (Lines (shortRows).size (), 4u);
}

TEST_F (WithLibrary, RidgeDrawsItsLineAndTheTileBandAlongItsLength)
{
    Gdl::ParamList p = ridge->part.params;
    Set (&p, "A", Gdl::Value::Num (6));
    Gdl::Drawing2D d = Gdl::Run2D (ridge->part, p, Gdl::Globals ());
    ASSERT_FALSE (d.HasError ());
    std::vector<Gdl::Prim2D> lines = Lines (d);
    ASSERT_EQ (lines.size (), 5u);
    EXPECT_EQ (lines[0].a.x, 0.0);
    EXPECT_EQ (lines[0].a.y, 0.0);
    EXPECT_EQ (lines[0].b.x, 6.0);
    EXPECT_EQ (lines[0].b.y, 0.0);
    EXPECT_DOUBLE_EQ (lines[1].a.y, -0.15);
    EXPECT_DOUBLE_EQ (lines[2].a.y, 0.15);
}

// A tiled gable as the add-on leaves it: the roof grouped with its two tile
// surfaces and the ridge object.
TEST_F (WithLibrary, ListingSummaryJsonAndSvgShowTheTiledRoof)
{
    std::string error;
    ASSERT_TRUE (Host::LoadProject (SDV_EXAMPLES_DIR "/gable-roof.json", &error)) << error;
    const double pi = std::acos (-1.0);
    API_Guid front = PlaceObject (surface, FrontPlane (), 0, 0, 2 * pi, "Vorlan_000");
    Gdl::ParamList back = FrontPlane ();
    API_Guid rear = PlaceObject (surface, back, 10, 8, pi, "Vorlan_001");
    API_Guid top = PlaceObject (ridge, ridge->part.params, 0, 4, 0, "Vorlan_kup", 10);
    for (Host::Element& e : Host::St ().project.elements)
        e.record.header.groupId = 1;
    (void) front; (void) rear; (void) top;
    Host::AddElement (ElemType_Marker);

    fs::path dir = TempDir ("outputs");
    std::string listing = (dir / "listing.txt").string ();
    std::FILE* f = std::fopen (listing.c_str (), "w");
    ASSERT_NE (f, nullptr);
    FrontEnd::SessionResult session;
    session.planesRead = 2;
    session.roofsRead = 1;
    session.tilingRuns = 1;
    FrontEnd::PrintEdgeListing (f);
    FrontEnd::PrintSummary (f, session);
    std::fclose (f);
    std::string text = Slurp (listing);
    EXPECT_NE (text.find ("  Vorlan_000 (roof NYEREG-1, 4 edges):\n"
                          "     1  (0.00, 0.00) - (10.00, 0.00)  11 eaves\n"
                          "     2  (10.00, 0.00) - (10.00, 4.00)  21 verge\n"
                          "     3  (10.00, 4.00) - (0.00, 4.00)  31 ridge\n"
                          "     4  (0.00, 4.00) - (0.00, 0.00)  21 verge\n"), std::string::npos) << text;
    EXPECT_NE (text.find ("     1  (10.00, 8.00) - (0.00, 8.00)  11 eaves\n"), std::string::npos) << text;
    EXPECT_NE (text.find ("  planes read: 2 (of 1 roofs in 1 tiling run(s))\n"
                          "  edges by type: eaves 2; ridge 1; verge 4;\n"
                          "  objects placed: 2 tile surfaces, 1 ridge objects, 0 edge-setters, 0 other\n"
                          "  grouped: 1 groups of 1 roofs and 3 objects\n"
                          "  markers: 1\n"), std::string::npos) << text;

    std::string json = (dir / "p.json").string (), svg = (dir / "p.svg").string ();
    ASSERT_TRUE (FrontEnd::WriteProjectJson (json, &error)) << error;
    ASSERT_TRUE (FrontEnd::WritePlanSvg (svg, &error)) << error;
    nlohmann::json j = nlohmann::json::parse (Slurp (json));
    ASSERT_EQ (j["roofs"].size (), 1u);
    EXPECT_EQ (j["roofs"][0]["id"], "NYEREG-1");
    EXPECT_EQ (j["roofs"][0]["group"], 1);
    ASSERT_EQ (j["objects"].size (), 3u);
    EXPECT_EQ (j["objects"][0]["partGuid"], FrontEnd::TileSurfaceMainGuid);
    EXPECT_EQ (j["objects"][0]["name"], "Vorlan_000");
    EXPECT_EQ (j["objects"][0]["parameters"]["stat"], nlohmann::json::parse ("[[11],[21],[31],[21],[-1]]"));
    EXPECT_EQ (j["objects"][2]["size"][0], 10.0);
    EXPECT_EQ (j["markers"].size (), 1u);
    // The result loads again as a project.
    Host::Reset ();
    ASSERT_TRUE (Host::LoadProject (json, &error)) << error;
    EXPECT_EQ (Host::St ().project.elements.size (), 1u);
    EXPECT_EQ (Host::St ().project.elements[0].topPlanes.size (), 2u);

    std::string picture = Slurp (svg);
    auto count = [&] (const std::string& what) {
        size_t n = 0;
        for (size_t at = picture.find (what); at != std::string::npos; at = picture.find (what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("class=\"roof-plane\""), 2u);
    EXPECT_EQ (count ("class=\"edge\""), 8u);
    EXPECT_EQ (count ("data-code=\"31\" stroke=\"#d62728\""), 2u);
    // The front plane's eaves, at y 0 (drawn with y pointing down).
    EXPECT_NE (picture.find ("<polyline points=\"0.0000,0.0000 10.0000,0.0000\" class=\"edge\" data-code=\"11\""), std::string::npos);
    EXPECT_EQ (count ("class=\"object\""), 3u);
    EXPECT_EQ (count ("class=\"marker\""), 1u);
    EXPECT_NE (picture.find (">ridge</text>"), std::string::npos);
}

// ---------------------------------------------------------------- whole runs
TEST (FrontEndRun, SessionStepsThatCannotBeDoneStopTheRunWithTheirLine)
{
    fs::path dir = TempDir ("stop");
    std::ofstream (dir / "s.txt") << "select all\nsetter 1 delete\ncommand tiles\n";
    FrontEnd::Options o;
    o.projectPath = SDV_EXAMPLES_DIR "/gable-roof.json";
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = dir.string ();
    o.quiet = true;
    FrontEnd::RunResult r = FrontEnd::Run (o);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitFailed);
    EXPECT_FALSE (r.session.ok);
    EXPECT_EQ (r.session.error, "line 2 (setter 1 delete): there are 0 edge-setters, not 1");
    EXPECT_EQ (r.session.tilingRuns, 0);
    // What the project came to is still written.
    EXPECT_TRUE (fs::exists (r.jsonPath));
    EXPECT_TRUE (fs::exists (r.svgPath));
}

TEST (FrontEndRun, PlanesCountAsReadOnlyWhenTheTileDialogClosesWithOk)
{
    struct Case { const char* script; int runs, roofs, planes; };
    const Case cases[] = {
        { "select all\ndialog 32504 click 2\ncommand tiles\n", 0, 0, 0 },
        { "select none\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n", 1, 0, 0 },
        { "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\nalert 2\ncommand tiles\n", 1, 1, 4 },
        { "select all\ncommand cutting-loss\n", 0, 0, 0 },
    };
    fs::path dir = TempDir ("planes");
    for (const Case& c : cases) {
        std::ofstream (dir / "s.txt") << c.script;
        FrontEnd::Options o;
        o.projectPath = SDV_EXAMPLES_DIR "/hip-roof.json";
        o.scriptPath = (dir / "s.txt").string ();
        o.writeFiles = false;
        o.out = nullptr;
        FrontEnd::RunResult r = FrontEnd::Run (o);
        EXPECT_TRUE (r.session.ok) << c.script << r.session.error;
        EXPECT_EQ (r.session.tilingRuns, c.runs) << c.script;
        EXPECT_EQ (r.session.roofsRead, c.roofs) << c.script;
        EXPECT_EQ (r.session.planesRead, c.planes) << c.script;
    }
}

TEST (FrontEndRun, APaletteStepWithoutThePaletteFails)
{
    fs::path dir = TempDir ("palette");
    std::ofstream (dir / "s.txt") << "palette close\n";
    FrontEnd::Options o;
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = dir.string ();
    o.quiet = true;
    FrontEnd::RunResult r = FrontEnd::Run (o);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitFailed);
    EXPECT_EQ (r.session.error, "line 1 (palette close): the edge palette is not open");
}

TEST (FrontEndRun, AScriptThatDoesNotParseRunsNothing)
{
    fs::path dir = TempDir ("parse");
    std::ofstream (dir / "s.txt") << "select all\ncommand roof\n";
    FrontEnd::Options o;
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = dir.string ();
    FrontEnd::RunResult r = FrontEnd::Run (o);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitUsage);
    EXPECT_TRUE (r.jsonPath.empty ());
}

TEST (FrontEndRun, AProjectsOwnSettingsFileIsWhatTheAddOnReads)
{
    fs::path dir = TempDir ("settings");
    // The sample catalogue with its first tile type renamed.
    std::string ini = Slurp (SDV_EXAMPLES_DIR "/Vorlan.ini");
    size_t at = ini.find ("Vorlán Hódfarkú,");
    ASSERT_NE (at, std::string::npos);
    ini.replace (at, std::strlen ("Vorlán Hódfarkú"), "Saját Hódfarkú");
    std::ofstream (dir / "own.ini") << ini;
    nlohmann::json p = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    p["settings"] = "own.ini";
    std::ofstream (dir / "own.json") << p.dump ();
    std::ofstream (dir / "s.txt") << "dialog 32504 click 2\ncommand tiles\n";
    FrontEnd::Options o;
    o.projectPath = (dir / "own.json").string ();
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = (dir / "out").string ();
    o.quiet = true;
    FrontEnd::RunResult r = FrontEnd::Run (o);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitOk);
    const DGTest::DialogState* tile = DGTest::LastDialog (FrontEnd::TileDialog);
    ASSERT_NE (tile, nullptr);
    ASSERT_FALSE (tile->Item (6)->entries.empty ());
    EXPECT_EQ (tile->Item (6)->entries[0].text.ToUtf8 (), "Saját Hódfarkú");
    EXPECT_TRUE (fs::exists (dir / "out" / "own.addon" / "VorlanTmp.lib"));
}

TEST (FrontEndRun, AProjectThatCannotBeReadStopsBeforeTheAddOnLoads)
{
    fs::path dir = TempDir ("badproject");
    std::ofstream (dir / "bad.json") << "{ \"roofs\": [ { \"planes\": [ { \"contours\": [ [ [0, 0] ] ] } ] } ] }";
    FrontEnd::Options o;
    o.projectPath = (dir / "bad.json").string ();
    o.outDir = dir.string ();
    EXPECT_EQ (FrontEnd::Run (o).exitCode, FrontEnd::ExitFailed);
    EXPECT_FALSE (fs::exists (dir / "bad.result.json"));
}

// ---------------------------------------------------------------- command line
TEST (CommandLine, CommandsAndTheHostAreReadWithoutOverflow)
{
    struct Case { std::vector<std::string> args; bool ok; std::vector<Int16> commands; std::string message; };
    const std::string host = std::to_string (HostVersion);
    const Case cases[] = {
        { { "--command", "tiles", "--command", "32503" }, true, { 32500, 32503 }, "" },
        { { "--command", "cutting-loss" }, true, { 32503 }, "" },
        { { "--command", "99999999999999999999" }, false, {},
          "unknown command \"99999999999999999999\" (tiles, accessories, delete-accessories, cutting-loss or 32500 to 32503)" },
        { { "--command", "32504" }, false, {}, "unknown command \"32504\" (tiles, accessories, delete-accessories, cutting-loss or 32500 to 32503)" },
        { { "--host", host }, true, {}, "" },
        { { "--host", "99999999999999999999" }, false, {},
          "this front end serves host " + host + "; build the host-99999999999999999999 variant for host 99999999999999999999" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = { "sdv-frontend" };
        words.insert (words.end (), c.args.begin (), c.args.end ());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back (&w[0]);
        FrontEnd::Options o;
        std::string message;
        EXPECT_EQ (FrontEnd::ParseArguments (int (argv.size ()), argv.data (), &o, &message), c.ok) << c.args[1];
        EXPECT_EQ (message, c.message);
        EXPECT_EQ (o.commands, c.commands) << c.args[1];
    }
}

// ---------------------------------------------------------------- project files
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

TEST_F (ProjectFile, AValueTheHostCouldNotHoldIsRefusedWithItsKeyAndElement)
{
    struct Case { std::string json, error; };
    const std::string roof = Roof;
    auto withRoof = [&] (const std::string& fields) { return "{ \"roofs\": [ " + roof + ", { " + fields + ", " + roof.substr (1) + " ] }"; };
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
        { "{ \"walls\": [ { \"height\": \"high\", \"outline\": [] } ] }", "walls[0].height: \"high\" is not a number" },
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
    // The project's object is the first level.
    std::string error;
    EXPECT_TRUE (Host::LoadProject (Write ("{ \"note\": " + std::string (31, '[') + std::string (31, ']') + " }"), &error)) << error;
    Host::Reset ();
    EXPECT_FALSE (Host::LoadProject (Write ("{ \"note\": " + std::string (32, '[') + std::string (32, ']') + " }"), &error));
    EXPECT_NE (error.find ("nested deeper than 32 levels"), std::string::npos) << error;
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
    std::string big = Write (std::string ((std::size_t (1) << 20) + 1, ' '), "big.txt");
    EXPECT_FALSE (Host::ReadFileText (big, std::size_t (1) << 20, &text, &error));
    EXPECT_EQ (error, "larger than 1 MiB, more than is read");
    EXPECT_FALSE (Host::ReadFileText ((dir / "none").string (), 10, &text, &error));
    EXPECT_EQ (error, "cannot open");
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

// ---------------------------------------------------------------- outputs
TEST (Outputs, AnyDoubleBecomesAWholeNumberWithinInt32)
{
    const double inf = std::numeric_limits<double>::infinity ();
    const struct { double v; Int32 whole; } cases[] = {
        { 2.9, 2 }, { -2.9, -2 }, { 0.0, 0 }, { 1e308, 2147483647 }, { -1e308, -2147483647 - 1 }, { inf, 2147483647 },
        { -inf, -2147483647 - 1 }, { std::nan (""), 0 }, { 2147483646.5, 2147483646 }, { -2147483648.0, -2147483647 - 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Host::WholeNumber (c.v), c.whole) << c.v;
}

// A size attribute of the drawing's <svg> element; -1 when missing.
long SvgSize (const std::string& svg, const char* name)
{
    size_t head = svg.find ("<svg ");
    size_t close = svg.find ('>', head);
    std::string key = std::string (" ") + name + "=\"";
    size_t at = head == std::string::npos ? head : svg.find (key, head);
    if (at == std::string::npos || at > close)
        return -1;
    at += key.size ();
    size_t end = svg.find_first_not_of ("0123456789", at);
    return end > at && svg[end] == '"' ? std::stol (svg.substr (at, end - at)) : -1;
}

TEST (Outputs, APlanWithPointsAsFarAsDoublesGoStillHasASize)
{
    Host::Reset ();
    API_Guid wall = Host::AddElement (ElemType_Wall);
    Host::FindElementToChange (wall)->outline = { { 1e308, 0 }, { 1e308, 1 }, { -1e308, 1 } };
    API_Guid fill = Host::AddElement (ElemType_Fill);
    const double nan = std::nan ("");
    Host::FindElementToChange (fill)->outline = { { nan, 0 }, { 0, 1e308 }, { 1, -1e308 } };
    fs::path dir = TempDir ("farplan");
    std::string path = (dir / "far.svg").string (), error;
    ASSERT_TRUE (FrontEnd::WritePlanSvg (path, &error)) << error;
    std::string svg = Slurp (path);
    long width = SvgSize (svg, "width"), height = SvgSize (svg, "height");
    EXPECT_GE (width, 1);
    EXPECT_LE (width, 1000000);
    EXPECT_GE (height, 1);
    EXPECT_LE (height, 1000000);
    EXPECT_EQ (svg.find ("inf"), std::string::npos);
    EXPECT_NE (svg.find ("</svg>\n"), std::string::npos);
    Host::Reset ();
}

// ---------------------------------------------------------------- a run with the palette left open
// The listing's edge-setter rows: "     1  (x, y, z) - (x, y, z)  status ...".
int SetterEdgeRows (const std::string& text)
{
    int rows = 0;
    for (size_t start = 0; start < text.size ();) {
        size_t end = text.find ('\n', start);
        std::string line = text.substr (start, end == std::string::npos ? std::string::npos : end - start);
        size_t digits = line.find_first_not_of (' ');
        size_t after = digits == std::string::npos ? digits : line.find_first_not_of ("0123456789", digits);
        if (digits != std::string::npos && digits > 0 && after != std::string::npos && after > digits &&
            line.compare (after, 3, "  (") == 0 && line.find ("status ") != std::string::npos)
            ++rows;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return rows;
}

std::string RunToText (const std::string& project, const std::string& script, const fs::path& dir, FrontEnd::RunResult* result,
                       bool quiet = false)
{
    std::ofstream (dir / "s.txt") << script;
    std::string listing = (dir / "out.txt").string ();
    std::FILE* f = std::fopen (listing.c_str (), "w");
    FrontEnd::Options o;
    o.quiet = quiet;
    o.projectPath = project;
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = dir.string ();
    o.out = f;
    *result = FrontEnd::Run (o);
    if (f != nullptr)
        std::fclose (f);
    return Slurp (listing);
}

const char* const TileScript = "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\nalert 2\ncommand tiles\n";

TEST (FrontEndRun, ListingSummaryAndPlanShowTheSameEdgesOfAnEdgeSetterWhateverItsCount)
{
    // The gable's edge-setter has 7 rows of edgeCoords.
    struct Case { const char* count; int shown; };
    const Case cases[] = { { "1e308", 7 }, { "3", 3 }, { "-5", 0 } };
    fs::path dir = TempDir ("nedge");
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        std::string text = RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", std::string (TileScript) + "setter 1 param nEdge " + c.count + "\n",
                                      dir, &r);
        ASSERT_EQ (r.exitCode, FrontEnd::ExitOk) << c.count << r.session.error;
        EXPECT_NE (text.find ("  1 (group 1, at 0.00, 0.00, 3.00): " + std::to_string (c.shown) + " edges\n"), std::string::npos) << text;
        EXPECT_EQ (SetterEdgeRows (text), c.shown) << c.count;
        const std::string byTypeHead = "edges by type (edge-setter statuses):";
        size_t at = text.find (byTypeHead);
        ASSERT_NE (at, std::string::npos) << text;
        at += byTypeHead.size ();
        int byType = 0;
        // " NAME COUNT;" for each type up to the end of the line.
        for (size_t semi = text.find (';', at); semi != std::string::npos && semi < text.find ('\n', at); semi = text.find (';', at)) {
            size_t blank = text.rfind (' ', semi);
            byType += std::stoi (text.substr (blank + 1, semi - blank - 1));
            at = semi + 1;
        }
        EXPECT_EQ (byType, c.shown) << c.count;
        std::string svg = Slurp (r.svgPath);
        size_t drawn = 0;
        for (size_t at = svg.find ("class=\"setter-edge\""); at != std::string::npos; at = svg.find ("class=\"setter-edge\"", at + 1))
            ++drawn;
        EXPECT_EQ (drawn, size_t (c.shown)) << c.count;
    }
}

TEST (FrontEndRun, ActionsForADialogThatDidNotOpenAreWarnedOfWhateverItsNumber)
{
    // The tiling of the gable opens none of these.
    fs::path dir = TempDir ("leftover");
    for (const char* id : { "32599", "32505", "32510" }) {
        FrontEnd::RunResult r;
        RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", std::string ("dialog ") + id + " click 1\n" + TileScript, dir, &r);
        ASSERT_EQ (r.exitCode, FrontEnd::ExitOk) << id << r.session.error;
        const std::string warning = std::string ("line 6: dialog ") + id + " did not open for 1 queued script(s)";
        EXPECT_EQ (std::count (r.session.warnings.begin (), r.session.warnings.end (), warning), 1) << id;
    }
}

TEST (FrontEndRun, QuietLeavesOutTheLogsButNotTheDialogProblems)
{
    fs::path dir = TempDir ("quiet");
    // The tile dialog's script ends before its OK.
    const std::string script = "select all\ndialog 32504 popup 19 2\ncommand tiles\n";
    for (bool quiet : { false, true }) {
        FrontEnd::RunResult r;
        testing::internal::CaptureStderr ();
        std::string text = RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", script, dir, &r, quiet);
        testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, FrontEnd::ExitOk) << quiet;
        EXPECT_NE (text.find ("Dialog problem: failure 32504 item 0: dialog 32504 is still open when its script ran out"), std::string::npos)
            << text;
        for (const char* logged : { "> select all", "Report log:", "Initialisation: ", "Release: " })
            EXPECT_EQ (text.find (logged) == std::string::npos, quiet) << logged;
    }
}

// ---------------------------------------------------------------- exit 3
// The module as the front end loads it, for sessions run step by step.
class WithModule : public ::testing::Test {
protected:
    void SetUp () override
    {
        Host::Reset ();
        std::string error;
        ASSERT_TRUE (Host::LoadProject (SDV_EXAMPLES_DIR "/lean-to.json", &error)) << error;
        ASSERT_TRUE (module.Open (Host::DefaultModulePath (), &error)) << error;
        ASSERT_TRUE (module.Bind ());
        ASSERT_EQ (module.RegisterMenus (), NoError);
        ASSERT_EQ (module.Initialize (), NoError);
        DGTest::SetFailureHook ([] (const char*) {});
    }
    void TearDown () override
    {
        if (Host::EdgePaletteOpen ())
            Host::CloseEdgePalette (false, nullptr);
        module.Release ();
        DGTest::SetFailureHook (nullptr);
        module.Close ();
        Host::Reset ();
    }

    FrontEnd::SessionResult Play (const std::string& script)
    {
        std::vector<Step> steps;
        std::string error;
        EXPECT_TRUE (FrontEnd::ParseSession (script, &steps, &error)) << error;
        return FrontEnd::RunSession (steps, nullptr, nullptr);
    }

    Host::Module module;
};

TEST_F (WithModule, OnlyATilingThatShowsAndChangesNothingCountsAsNoTiling)
{
    struct Case { const char* what; const char* fault; int faults; std::string script; bool silent; };
    const std::vector<std::string> memoFailed = { "ACAPI_Element_GetMemo answered APIERR_GENERAL" };
    const std::string twice = std::string (TileScript) + TileScript;
    const Case cases[] = {
        // The wall's memo cannot be read: the driver stops without a word.
        { "stopped unseen", "ACAPI_Element_GetMemo", 1, TileScript, true },
        { "stopped unseen twice", "ACAPI_Element_GetMemo", 2, twice, true },
        { "another command too", "ACAPI_Element_GetMemo", 1, std::string (TileScript) + "dialog 32505 click 2\ncommand cutting-loss\n", false },
        { "the palette opens", "", 0, TileScript, false },
        { "a report (message 68)", "ACAPI_Element_Get", 1, TileScript, false },
        { "the tile dialog cancelled", "", 0, "select all\ndialog 32504 click 2\ncommand tiles\n", false },
        { "stopped unseen, then tiled", "ACAPI_Element_GetMemo", 1, twice, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        TearDown ();
        SetUp ();
        for (int i = 0; i < c.faults; ++i)
            Host::FailOn (c.fault, 1, APIERR_GENERAL);
        FrontEnd::SessionResult r = Play (c.script);
        EXPECT_TRUE (Host::St ().faults.empty ()) << "the fault was not reached";
        EXPECT_TRUE (r.ok) << r.error;
        EXPECT_EQ (r.tilingSilent, c.silent);
        // A silent tiling names the calls that answered an error, each once.
        if (c.silent) {
            EXPECT_EQ (r.silentTilingFailures, memoFailed);
        }
    }
}

TEST (FrontEndRun, ModifyingTiledObjectsAndTheFaultyRoofDialogAreWorkNotSilence)
{
    fs::path dir = TempDir ("notsilent");
    nlohmann::json gable = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    gable["roofs"][0]["top"]["material"] = 99;
    std::ofstream (dir / "unknown-top.json") << gable.dump ();
    gable.erase ("materials");
    gable["roofs"][0]["top"]["material"] = 1;
    std::ofstream (dir / "no-materials.json") << gable.dump ();
    struct Case { std::string project, script; };
    const Case cases[] = {
        { SDV_EXAMPLES_DIR "/gable-roof.json", std::string (TileScript) + "palette finalise\nselect objects\ndialog 32504 click 1\ncommand tiles\n" },
        { (dir / "unknown-top.json").string (), TileScript },
        { (dir / "no-materials.json").string (), TileScript },
    };
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        testing::internal::CaptureStderr ();
        std::string text = RunToText (c.project, c.script, dir, &r);
        testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, FrontEnd::ExitOk) << c.project;
        EXPECT_FALSE (r.session.tilingSilent) << c.project;
        EXPECT_EQ (text.find ("showed nothing and changed nothing"), std::string::npos) << text;
    }
}

}   // namespace
