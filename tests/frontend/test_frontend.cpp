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

#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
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
        { "setter 1 move 0.01 0", "setter 1 move 0.01 0" },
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

}   // namespace
