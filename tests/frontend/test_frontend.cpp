// The front end's own parts: session scripts, the temporary library's plan
// scripts, and what it lists and writes about a project.
#include "EdgeTypes.hpp"
#include "FrontEnd.hpp"
#include "HostLibrary.hpp"
#include "HostSession.hpp"
#include "LibraryParts.hpp"
#include "Outputs.hpp"
#include "ProjectFile.hpp"
#include "Shown.hpp"
#include "TestDirs.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>
#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using FrontEnd::Step;

// An angle in radians: tangent 0.5 is one unit up for two across, so its cosine is about 0.8944. A
// depth of 4 in plan is then 4 / 0.8944, about 4.472, measured along the slope. The tests below
// use this cosine both ways, dividing by it to build nodes and multiplying by it to predict the
// drawing.
const double Pitch = std::atan (0.5);     // the sample gable's planes

std::string Slurp (const std::string& path)
{
    // A file that cannot be opened is not reported: the result is then the empty string, just as
    // for an empty file. Tests that compare two such results therefore first check that the
    // earlier text holds something known.
    std::ifstream in (path);
    std::ostringstream s;
    s << in.rdbuf ();
    return s.str ();
}

// ---------------------------------------------------------------- scripts
TEST (SessionScript, EveryStepReadsBackAsItsCanonicalLine)
{
    // Here line is a one-line script as a user would type it, and text is what Text () must make
    // of the step parsed from it.
    struct Case { const char* line; const char* text; };
    // Text () gives a canonical form rather than the input: comments go, command names become
    // numbers (tiles is 32500), finalize becomes finalise, and edge status 4 becomes shed-tiles
    // while 3 stays 3 before the word eaves. Quotes around a text with blanks are dropped in most
    // rows, so "KONTY 1" prints as two words. Such a line is for messages and would not always
    // parse back into the same step.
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
        // This has to be a fatal check, like the one on the size after it: the expectations
        // further down index steps[0], which exists only when the parse succeeded and gave one
        // step.
        ASSERT_TRUE (FrontEnd::ParseSession (c.line, &steps, &error)) << c.line << ": " << error;
        ASSERT_EQ (steps.size (), 1u) << c.line;
        EXPECT_EQ (steps[0].Text (), c.text);
        EXPECT_EQ (steps[0].line, 1);
    }
}

TEST (SessionScript, BadLinesNameTheirLineAndReason)
{
    // The error is compared whole, so a reworded message in the parser has to be changed here too.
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
        // Parsing is all or nothing. The first script has a good "select all" before its bad line,
        // and still no step may be handed out, or a caller could play half a script.
        EXPECT_TRUE (steps.empty ());
    }
}

// Some editors begin a file with a byte-order mark: one is skipped before
// the first line; any other is a word like any other.
TEST (SessionScript, OneByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    // These three bytes are U+FEFF in UTF-8. Keeping them in a string of their own lets the test
    // put them in front, twice, and in the middle.
    const std::string bom = "\xEF\xBB\xBF";
    std::vector<Step> steps;
    std::string error;
    // The first line ends in CR LF and the second in LF alone. Both must give clean words, so the
    // carriage return may not stick to "all".
    ASSERT_TRUE (FrontEnd::ParseSession (bom + "select all\r\ncommand tiles\n", &steps, &error)) << error;
    ASSERT_EQ (steps.size (), 2u);
    EXPECT_EQ (steps[0].Text (), "select all");
    EXPECT_EQ (steps[0].line, 1);
    EXPECT_EQ (steps[1].line, 2);
    // A mark with nothing after it is a valid script of no step. The vector still holds the two
    // steps of the call before, so this also shows that a parse replaces what the caller passes in
    // and does not append to it.
    ASSERT_TRUE (FrontEnd::ParseSession (bom, &steps, &error)) << error;
    EXPECT_TRUE (steps.empty ());
    EXPECT_FALSE (FrontEnd::ParseSession (bom + bom + "select all\n", &steps, &error));
    // The second mark belongs to the first word, so the word is unknown. It is echoed as its own
    // bytes, since U+FEFF is well-formed UTF-8 and no control character.
    EXPECT_EQ (error, "line 1: unknown step \"" + bom + "select\"");
    EXPECT_FALSE (FrontEnd::ParseSession ("select all\n" + bom + "command tiles\n", &steps, &error));
    EXPECT_EQ (error, "line 2: unknown step \"" + bom + "command\"");
}

TEST (SessionScript, TheDefaultSessionTilesWithTheSecondSnowGuardModeAndFinalises)
{
    std::vector<std::string> lines;
    for (const Step& s : FrontEnd::DefaultSession ())
        lines.push_back (s.Text ());
    // The order matters: the actions for the tile dialog and the answer to its alert come before
    // the command, because they are laid ready and the command consumes them while it runs. The
    // palette step comes last, since it needs the palette that the tiling opens.
    EXPECT_EQ (lines, (std::vector<std::string> { "select all", "dialog 32504 popup 19 2", "dialog 32504 click 1", "alert 2",
                                                  "command 32500", "palette finalise" }));
    EXPECT_TRUE (FrontEnd::DefaultSession ().back ().optional);
}

// The listing and the plan name each edge code's kind.
TEST (EdgeTypes, WallAndChimneyCodesAreThoseFrom131To442EndingIn31_32_41Or42)
{
    // The sweep goes past both ends of the range, so that codes with a fitting ending outside it
    // are covered: 31 is a ridge and 531 is other, though both end in 31. Inside it, four hundreds
    // with four endings make 16 wall codes. For negative codes the remainder is zero or negative
    // in C++, so -5 gives -5 and matches no ending.
    for (int code = -5; code <= 1000; ++code) {
        int ending = code % 100;
        bool wall = code >= 131 && code <= 442 && (ending == 31 || ending == 32 || ending == 41 || ending == 42);
        // The name is wrapped in a string so that == compares the characters. Two char pointers
        // would compare addresses.
        EXPECT_EQ (std::string (FrontEnd::EdgeCodeType (code).name) == "wall or chimney", wall) << code;
    }
    struct Case { int code; const char* name; };
    // These are samples of each kind with neighbours just outside it: 56 is still a roof window
    // and 57 is other, 442 is a wall and 443 is other.
    const Case cases[] = {
        { 11, "eaves" }, { 21, "verge" }, { 22, "verge" }, { 31, "ridge" }, { 32, "break" }, { 41, "hip" }, { 42, "valley" },
        { 51, "roof window" }, { 56, "roof window" }, { 111, "free edge" }, { 131, "wall or chimney" }, { 242, "wall or chimney" },
        { 331, "wall or chimney" }, { 442, "wall or chimney" }, { 130, "other" }, { 133, "other" }, { 143, "other" },
        { 443, "other" }, { 531, "other" }, { 57, "other" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ (FrontEnd::EdgeCodeType (c.code).name, c.name) << c.code;
}

// ---------------------------------------------------------------- host with parts
class WithLibrary : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The host's project, library and errors are global state reached through Host::St () and
        // its neighbours, so each test starts from a reset and leaves one behind in TearDown.
        // Resetting here as well covers a test outside this fixture that left something there.
        Host::Reset ();
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so the tests may use
        // surface and ridge without checking them for null again.
        ASSERT_TRUE (Host::LoadLibraryFile (IO::Location (SDV_LIBRARY_FILE)));
        GS::Guid g;
        ASSERT_TRUE (Gdl::ParseGuid (FrontEnd::TileSurfaceMainGuid, &g));
        // The two parts are looked up by their main GUIDs, the same constants the front end uses
        // to recognise tile surfaces and ridges. The pointers are borrowed from the host's
        // library: nothing here frees them.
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
        // A fatal assertion leaves only the function it stands in. If a name or a value's shape is
        // refused, this helper returns with a recorded failure while the calling test goes on with
        // the old value, so further failures after such a message may just follow from it.
        ASSERT_TRUE (Gdl::SetParamValue (p, name, v, &error)) << name << ": " << error;
    }

    // The gable's front plane as the add-on places its tile surface: a
    // turned plane, so its nodes are the negated in-plane coordinates and
    // the object turns by a full turn.
    Gdl::ParamList FrontPlane ()
    {
        // This is a copy, so setting parameters here leaves the library part's own defaults as
        // they were for the next object.
        Gdl::ParamList p = surface->part.params;
        // Nodes are measured in the roof plane, while the drawing and the listing show the plan.
        // The slope length v is 4 / cos (Pitch), about 4.472, so that multiplying by the cosine
        // gives 4.00 in the expected texts.
        double v = 4 / std::cos (Pitch);
        Set (&p, "alpha", Gdl::Value::Num (Pitch));
        // Five nodes describe four corners, because the last node repeats the first to close the
        // contour. The num, nodes and stat parameters must be kept in step with each other.
        Set (&p, "num", Gdl::Value::Num (5));
        Set (&p, "nodes", Gdl::Value::Array2 (5, 2, { 0, 0, 10, 0, 10, v, 0, v, 0, 0 }));
        // Entry i is the code of the edge from node i to node i + 1: eaves along the bottom, a
        // verge up, the ridge along the top and a verge down. The closing repeat starts no edge
        // and carries -1.
        Set (&p, "stat", Gdl::Value::Array2 (5, 1, { 11, 21, 31, 21, -1 }));
        return p;
    }

    API_Guid PlaceObject (const Host::LibPartEntry* part, const Gdl::ParamList& params, double x, double y, double angle,
                          const char* name, double length = 0)
    {
        API_Guid g = Host::AddElement (ElemType_Object, 5, 0);
        // The element is fetched again by its GUID to be filled in. The pointer is not checked,
        // since the element was added just before, and it is not kept beyond this call.
        Host::Element* e = Host::FindElementToChange (g);
        e->record.object.libInd = part->index;
        e->record.object.pos = API_Coord { x, y };
        e->record.object.angle = angle;
        // The length travels in the object's x ratio and comes out as the first entry of "size" in
        // the JSON. Tile surfaces leave it at the default 0.
        e->record.object.xRatio = length;
        // The name goes into a fixed array of the record. Passing the array's size makes a longer
        // name come out cut but still terminated.
        std::snprintf (e->record.object.name, sizeof e->record.object.name, "%s", name);
        e->params = params;
        return g;
    }

    const Host::LibPartEntry* surface = nullptr;
    const Host::LibPartEntry* ridge = nullptr;
};

std::vector<Gdl::Prim2D> Lines (const Gdl::Drawing2D& d)
{
    // The order of the drawing is kept, and the tests rely on it: outline edges come first in node
    // order, so with a four-edge outline index 4 is the first line drawn after it.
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
    // Nodes 0 to 3 are a triangle with its closing repeat, nodes 4 to 6 a there-and-back line from
    // (4, 1) to (5, 1). Seven nodes have six steps between them. The step from node 3 to node 4
    // has status -1 and must not be drawn, which leaves five lines.
    Set (&p, "nodes", Gdl::Value::Array2 (7, 2, { 0, 0, 10, 0, 10, 2, 0, 0, 4, 1, 5, 1, 4, 1 }));
    Set (&p, "stat", Gdl::Value::Array2 (7, 1, { 11, 21, 31, -1, 53, 53, -1 }));
    Gdl::Drawing2D d = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    ASSERT_FALSE (d.HasError ()) << (d.messages.empty () ? "" : Gdl::MessageText (d.messages[0]));
    std::vector<Gdl::Prim2D> lines = Lines (d);
    ASSERT_EQ (lines.size (), 5u);
    const double c = std::cos (Pitch);
    // Each row is the start and end of one line. Only y is shortened by the slope: the node (10,
    // 2) lies at (10, 2 * c) in plan, about (10, 1.789), while x runs along the eaves and stays as
    // it is.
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
    // The count claims 40 vertices, nodes has 5 rows and stat only 3. The script must take the
    // smallest, 3 vertices, which are joined by 2 lines. Reading by the count alone would run past
    // both arrays.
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
    // The row's first column tells the kind, 2 for a series and 1 for a single piece; the next two
    // are its position and, for a series, the two after them its end. So the first row runs from
    // (1, 1) to (5, 1), the second is one piece at (3, 2), and the third, at (9, 9), is beyond the
    // count of 2 and must not appear.
    Set (&p, "acces", Gdl::Value::Array2 (3, 6, { 2, 1, 1, 5, 1, 2, 1, 3, 2, 0, 0, 0, 1, 9, 9, 0, 0, 0 }));
    Gdl::Drawing2D d = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    ASSERT_FALSE (d.HasError ()) << (d.messages.empty () ? "" : Gdl::MessageText (d.messages[0]));
    std::vector<Gdl::Point2> circles;
    for (const Gdl::Prim2D& q : d.prims)
        if (q.kind == Gdl::PrimKind::Circle)
            circles.push_back (q.centre);
    const double c = std::cos (Pitch);
    // There is one circle per accessory, at its position with y multiplied by the cosine. Two
    // circles show that the third row was left out.
    ASSERT_EQ (circles.size (), 2u);
    EXPECT_NEAR (circles[0].x, 1, 1e-12);
    EXPECT_NEAR (circles[0].y, c, 1e-12);
    EXPECT_NEAR (circles[1].x, 3, 1e-12);
    EXPECT_NEAR (circles[1].y, 2 * c, 1e-12);
    std::vector<Gdl::Prim2D> lines = Lines (d);
    // Four lines are the gable's outline and the fifth is the series, drawn up to its end at (5,
    // c).
    ASSERT_EQ (lines.size (), 5u);
    EXPECT_NEAR (lines[4].b.x, 5, 1e-12);
    EXPECT_NEAR (lines[4].b.y, c, 1e-12);
    // A count beyond the rows, or rows too short, draw no more than there is.
    Set (&p, "num_acc", Gdl::Value::Num (50));
    // With the count at 50 the three rows that exist are drawn and nothing more: four outline
    // lines, three circles and the one series line, 8 primitives in all.
    EXPECT_EQ (Gdl::Run2D (surface->part, p, Gdl::Globals ()).prims.size (), 4u + 3u + 1u);
    // These rows have three columns, so the columns that would hold a series' end are not there.
    // The script must not fail on reading them, and just the four outline lines remain.
    Set (&p, "acces", Gdl::Value::Array2 (2, 3, { 1, 1, 1, 1, 2, 2 }));
    Gdl::Drawing2D shortRows = Gdl::Run2D (surface->part, p, Gdl::Globals ());
    EXPECT_FALSE (shortRows.HasError ());
    EXPECT_EQ (Lines (shortRows).size (), 4u);
}

TEST_F (WithLibrary, RidgeDrawsItsLineAndTheTileBandAlongItsLength)
{
    Gdl::ParamList p = ridge->part.params;
    // The part draws along its A parameter, so 6 here must appear as the line's end at x = 6.
    Set (&p, "A", Gdl::Value::Num (6));
    Gdl::Drawing2D d = Gdl::Run2D (ridge->part, p, Gdl::Globals ());
    ASSERT_FALSE (d.HasError ());
    std::vector<Gdl::Prim2D> lines = Lines (d);
    ASSERT_EQ (lines.size (), 5u);
    EXPECT_EQ (lines[0].a.x, 0.0);
    EXPECT_EQ (lines[0].a.y, 0.0);
    EXPECT_EQ (lines[0].b.x, 6.0);
    EXPECT_EQ (lines[0].b.y, 0.0);
    // The band lies evenly about the ridge line, from -0.15 to 0.15, so it is 0.3 wide. These
    // values are compared with a tolerance of a few units in the last place, while the main line's
    // ends are expected exactly.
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
    // A full turn leaves the front surface where its nodes put it. The rear one uses the same
    // nodes, set at (10, 8) and turned by half: node (0, 0) lands on (10, 8) and node (10, 0) on
    // (0, 8), which is the rear eaves line the listing is checked for.
    API_Guid front = PlaceObject (surface, FrontPlane (), 0, 0, 2 * pi, "Vorlan_000");
    Gdl::ParamList back = FrontPlane ();
    API_Guid rear = PlaceObject (surface, back, 10, 8, pi, "Vorlan_001");
    API_Guid top = PlaceObject (ridge, ridge->part.params, 0, 4, 0, "Vorlan_kup", 10);
    // This runs over the roof as well as the three objects, since the project loaded before them.
    // The marker is added after the loop and so stays out of the group, which is why the summary
    // counts one roof and three objects there.
    for (Host::Element& e : Host::St ().project.elements)
        e.record.header.groupId = 1;
    (void) front; (void) rear; (void) top;
    Host::AddElement (ElemType_Marker);

    fs::path dir = TempDir ("outputs");
    std::string listing = (dir / "listing.txt").string ();
    std::FILE* f = std::fopen (listing.c_str (), "w");
    ASSERT_NE (f, nullptr);
    // No session is played in this test. The counts are filled in by hand, because PrintSummary
    // takes the planes, roofs and tiling runs from the result it is given, while edges, objects,
    // groups and markers come from the project.
    FrontEnd::SessionResult session;
    session.planesRead = 2;
    session.roofsRead = 1;
    session.tilingRuns = 1;
    FrontEnd::PrintEdgeListing (f);
    FrontEnd::PrintSummary (f, session);
    // The file must be closed before it is read back, or the tail of the text could still sit in
    // the stream's buffer.
    std::fclose (f);
    std::string text = Slurp (listing);
    // Four edges are listed from five nodes, since the closing repeat starts none. The ridge
    // stands at y 4.00, the slope length of about 4.472 brought back to plan.
    EXPECT_NE (text.find ("  Vorlan_000 (roof NYEREG-1, 4 edges):\n"
                          "     1  (0.00, 0.00) - (10.00, 0.00)  11 eaves\n"
                          "     2  (10.00, 0.00) - (10.00, 4.00)  21 verge\n"
                          "     3  (10.00, 4.00) - (0.00, 4.00)  31 ridge\n"
                          "     4  (0.00, 4.00) - (0.00, 0.00)  21 verge\n"), std::string::npos) << text;
    EXPECT_NE (text.find ("     1  (10.00, 8.00) - (0.00, 8.00)  11 eaves\n"), std::string::npos) << text;
    // The two surfaces have eight edges between them, yet the types add up to seven. Both have the
    // ridge on the same segment, from (10, 4) to (0, 4) and back, and the summary counts it once.
    // The four verges lie at different places and all count.
    EXPECT_NE (text.find ("  planes read: 2 (of 1 roofs in 1 tiling run(s))\n"
                          "  edges by type: eaves 2; ridge 1; verge 4;\n"
                          "  objects placed: 2 tile surfaces, 1 ridge objects, 0 edge-setters, 0 other\n"
                          "  grouped: 1 groups of 1 roofs and 3 objects\n"
                          "  markers: 1\n"), std::string::npos) << text;

    std::string json = (dir / "p.json").string (), svg = (dir / "p.svg").string ();
    // Both texts are made from the host's project as it stands now, so this has to come before the
    // reset below.
    ASSERT_TRUE (FrontEnd::WriteFilesWhole ({ { json, FrontEnd::ProjectJson () }, { svg, FrontEnd::PlanSvg () } }, &error)) << error;
    nlohmann::json j = nlohmann::json::parse (Slurp (json));
    ASSERT_EQ (j["roofs"].size (), 1u);
    EXPECT_EQ (j["roofs"][0]["id"], "NYEREG-1");
    EXPECT_EQ (j["roofs"][0]["group"], 1);
    ASSERT_EQ (j["objects"].size (), 3u);
    EXPECT_EQ (j["objects"][0]["partGuid"], FrontEnd::TileSurfaceMainGuid);
    EXPECT_EQ (j["objects"][0]["name"], "Vorlan_000");
    // An array parameter is written as a list of rows, so a single-column array becomes a list of
    // one-element lists.
    EXPECT_EQ (j["objects"][0]["parameters"]["stat"], nlohmann::json::parse ("[[11],[21],[31],[21],[-1]]"));
    EXPECT_EQ (j["objects"][2]["size"][0], 10.0);
    EXPECT_EQ (j["markers"].size (), 1u);
    // The result loads again as a project.
    Host::Reset ();
    ASSERT_TRUE (Host::LoadProject (json, &error)) << error;
    // Only the roof comes back as an element: the tile surfaces, the ridge object and the marker
    // are in the file, but loading does not place them again. The two top planes show that the
    // roof's shape survived the round trip.
    EXPECT_EQ (Host::St ().project.elements.size (), 1u);
    EXPECT_EQ (Host::St ().project.elements[0].topPlanes.size (), 2u);

    std::string picture = Slurp (svg);
    // Counts every occurrence of a text in the drawing, moving one character on after each hit.
    // The loop ends when find reports npos.
    auto count = [&] (const std::string& what) {
        size_t n = 0;
        for (size_t at = picture.find (what); at != std::string::npos; at = picture.find (what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ (count ("class=\"roof-plane\""), 2u);
    // Unlike the summary, the drawing shows the edges of both surfaces in full: two times four,
    // with the shared ridge drawn twice, once from each side.
    EXPECT_EQ (count ("class=\"edge\""), 8u);
    EXPECT_EQ (count ("data-code=\"31\" stroke=\"#d62728\""), 2u);
    // The front plane's eaves, at y 0 (drawn with y pointing down).
    EXPECT_NE (picture.find ("<polyline points=\"0.0000,0.0000 10.0000,0.0000\" class=\"edge\" data-code=\"11\""), std::string::npos);
    EXPECT_EQ (count ("class=\"object\""), 3u);
    EXPECT_EQ (count ("class=\"marker\""), 1u);
    EXPECT_NE (picture.find (">ridge</text>"), std::string::npos);
}

// The roof's id comes from the project, the accessories' codes from the
// settings file, the objects' names through the add-on: none reaches the
// terminal raw.
TEST_F (WithLibrary, TheListingEscapesTheTextsItShows)
{
    std::string error;
    ASSERT_TRUE (Host::LoadProject (SDV_EXAMPLES_DIR "/gable-roof.json", &error)) << error;
    Host::Element& roof = Host::St ().project.elements[0];
    std::snprintf (roof.record.roof.idText, sizeof roof.record.roof.idText, "%s", "X\x1b[31mRED\xC2\x9B");
    roof.record.header.groupId = 1;
    Gdl::ParamList p = FrontPlane ();
    Set (&p, "num_acc", Gdl::Value::Num (2));
    // The second code carries an ESC sequence with its closing BEL and then ED A0 80, the bytes of
    // a surrogate. Those three are not well-formed UTF-8, so each of them has to be escaped on its
    // own.
    Set (&p, "cod_acc", Gdl::Value::TextArray ({ "kibuvo", "ki\x1b]0;x\x07\xED\xA0\x80" }));
    API_Guid front = PlaceObject (surface, p, 0, 0, 2 * std::acos (-1.0), "Vorlan\r\x9b");
    // The surface gets the roof's group number. The listing ties a surface to its roof through the
    // group, and the expected line names the roof's id.
    Host::FindElementToChange (front)->record.header.groupId = 1;

    fs::path dir = TempDir ("listing-escaped");
    std::string listing = (dir / "listing.txt").string ();
    std::FILE* f = std::fopen (listing.c_str (), "w");
    ASSERT_NE (f, nullptr);
    FrontEnd::PrintEdgeListing (f);
    std::fclose (f);
    std::string text = Slurp (listing);
    EXPECT_NE (text.find ("  Vorlan\\r\\x9B (roof X\\x1B[31mRED\\u009B, 4 edges, accessories: kibuvo ki\\x1B]0;x\\x07\\xED\\xA0\\x80):\n"),
               std::string::npos) << text;
    // The cast matters: where char is signed, bytes from 0x80 up are negative and would fail the
    // comparison although they are allowed here. Only the line feed may appear among the bytes
    // below 0x20.
    for (char c : text)
        EXPECT_TRUE (c == '\n' || static_cast<unsigned char> (c) >= 0x20) << int (c);
}

// An object whose plan script fails is named with the script's message;
// the plan is still a whole drawing.
TEST_F (WithLibrary, ThePlanNamesEachObjectItCouldNotDraw)
{
    Gdl::ParamList broken = FrontPlane ();
    // Turning radians into degrees multiplies by about 57.3, and 1e308 times that is beyond the
    // largest double, so the script's COS receives an infinite angle and stops with an error.
    Set (&broken, "alpha", Gdl::Value::Num (1e308));      // beyond what COS takes once in degrees
    PlaceObject (surface, FrontPlane (), 0, 0, 0, "Vorlan_000");
    PlaceObject (surface, broken, 0, 8, 0, "Vorlan_001");
    // The list starts with an entry on purpose. PlanSvg must empty it first, otherwise the size
    // below would be 2.
    std::vector<std::string> undrawn = { "left from before" };
    std::string svg = FrontEnd::PlanSvg (&undrawn);
    ASSERT_EQ (undrawn.size (), 1u);
    // Only the beginning is compared: the object's name, then the script and the line in it where
    // the error arose. The wording after it belongs to the interpreter.
    const std::string named = "Vorlan_001: 2D script, line 6: error: ";
    EXPECT_EQ (undrawn[0].compare (0, named.size (), named), 0) << undrawn[0];
    // The last seven characters are the closing tag and its line feed, so the drawing was finished
    // although one object could not be drawn.
    EXPECT_EQ (svg.compare (svg.size () - 7, 7, "</svg>\n"), 0);
    // Both objects have their group in the drawing.
    size_t groups = 0;
    for (size_t at = svg.find ("class=\"object\""); at != std::string::npos; at = svg.find ("class=\"object\"", at + 1))
        ++groups;
    EXPECT_EQ (groups, 2u);
    FrontEnd::PlanSvg (&undrawn);
    EXPECT_EQ (undrawn.size (), 1u);
}

// ---------------------------------------------------------------- whole runs
TEST (FrontEndRun, SessionStepsThatCannotBeDoneStopTheRunWithTheirLine)
{
    fs::path dir = TempDir ("stop");
    // The stream is a temporary and is closed at the end of this statement, so the script is whole
    // on disk before the run reads it. The second step has to fail, because no edge-setter exists
    // before a tiling.
    std::ofstream (dir / "s.txt") << "select all\nsetter 1 delete\ncommand tiles\n";
    FrontEnd::Options o;
    o.projectPath = SDV_EXAMPLES_DIR "/gable-roof.json";
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = dir.string ();
    o.quiet = true;
    FrontEnd::RunResult r = FrontEnd::Run (o);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitFailed);
    EXPECT_FALSE (r.session.ok);
    // The message holds the line number and the step's canonical text, then the reason. The step
    // after it must not run, so the number of tiling runs stays 0.
    EXPECT_EQ (r.session.error, "line 2 (setter 1 delete): there are 0 edge-setters, not 1");
    EXPECT_EQ (r.session.tilingRuns, 0);
    // What the project came to is still written.
    EXPECT_TRUE (fs::exists (r.jsonPath));
    EXPECT_TRUE (fs::exists (r.svgPath));
}

TEST (FrontEndRun, PlanesCountAsReadOnlyWhenTheTileDialogClosesWithOk)
{
    struct Case { const char* script; int runs, roofs, planes; };
    // The dialog is Cancelled with button 2 and accepted with button 1. Cancelling gives no run at
    // all; accepting with nothing selected gives a run that read no roof; accepting the hip roof
    // gives one roof with four planes. The cutting-loss command never counts as a tiling.
    const Case cases[] = {
        { "select all\ndialog 32504 click 2\ncommand tiles\n", 0, 0, 0 },
        { "select none\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n", 1, 0, 0 },
        { "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\nalert 2\ncommand tiles\n", 1, 1, 4 },
        { "select all\ndialog 32505 click 2\ncommand cutting-loss\n", 0, 0, 0 },
    };
    fs::path dir = TempDir ("planes");
    for (const Case& c : cases) {
        std::ofstream (dir / "s.txt") << c.script;
        FrontEnd::Options o;
        o.projectPath = SDV_EXAMPLES_DIR "/hip-roof.json";
        o.scriptPath = (dir / "s.txt").string ();
        // With no files and no output stream the run leaves its results only in the returned
        // session. The script file is overwritten for each case.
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
    // The first line is valid and the second is not. The whole script is parsed before anything
    // runs, so the exit code is the one for wrong usage and not the one for a failed step, and no
    // output path is set.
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
    // The search includes the comma, so that it hits a field holding exactly this name. The
    // replacement leaves the comma out of the count. strlen counts bytes, as replace does, which
    // matters because the accented letters take two bytes each in UTF-8.
    size_t at = ini.find ("Vorlán Hódfarkú,");
    ASSERT_NE (at, std::string::npos);
    ini.replace (at, std::strlen ("Vorlán Hódfarkú"), "Saját Hódfarkú");
    std::ofstream (dir / "own.ini") << ini;
    nlohmann::json p = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    // The path is relative and the file lies beside the project file, so the run must look for it
    // from there and not from the current folder.
    p["settings"] = "own.ini";
    std::ofstream (dir / "own.json") << p.dump ();
    // The dialog is opened and cancelled at once. That is enough, since its lists are filled from
    // the settings before any button is pressed, and nothing needs to be tiled.
    std::ofstream (dir / "s.txt") << "dialog 32504 click 2\ncommand tiles\n";
    FrontEnd::Options o;
    o.projectPath = (dir / "own.json").string ();
    o.scriptPath = (dir / "s.txt").string ();
    o.outDir = (dir / "out").string ();
    o.writeFiles = false;
    std::string listing = (dir / "listing.txt").string ();
    o.out = std::fopen (listing.c_str (), "w");
    ASSERT_NE (o.out, nullptr);
    FrontEnd::RunResult r = FrontEnd::Run (o);
    std::fclose (o.out);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitOk);
    // The state of the last tile dialog can still be read after the run has ended. Its item 6
    // holds the tile types, the first of which must be the renamed one.
    const DGTest::DialogState* tile = DGTest::LastDialog (FrontEnd::TileDialog);
    ASSERT_NE (tile, nullptr);
    ASSERT_FALSE (tile->Item (6)->entries.empty ());
    EXPECT_EQ (tile->Item (6)->entries[0].text.ToUtf8 (), "Saját Hódfarkú");
    // The module ran from a folder of its own, which is gone with the run;
    // --no-files wrote nothing where the outputs go.
    std::string text = Slurp (listing);
    const std::string loaded = "Host " + std::to_string (HostVersion) + " loaded ";
    size_t from = text.find (loaded);
    ASSERT_NE (from, std::string::npos) << text;
    from += loaded.size ();
    // The listing has a line "Host N loaded PATH". The path is what stands between that prefix and
    // the end of its line, and its folder is then compared with the built module's folder and
    // looked for on disk.
    fs::path module = text.substr (from, text.find ('\n', from) - from);
    EXPECT_NE (module.parent_path (), fs::path (Host::DefaultModulePath ()).parent_path ());
    EXPECT_FALSE (fs::exists (module.parent_path ())) << module;
    EXPECT_FALSE (fs::exists (dir / "out"));
}

TEST (FrontEndRun, AProjectThatCannotBeReadStopsBeforeTheAddOnLoads)
{
    fs::path dir = TempDir ("badproject");
    // A contour of a single point encloses nothing, so the project is refused. The missing result
    // file shows that the run stopped before writing.
    std::ofstream (dir / "bad.json") << "{ \"roofs\": [ { \"planes\": [ { \"contours\": [ [ [0, 0] ] ] } ] } ] }";
    FrontEnd::Options o;
    o.projectPath = (dir / "bad.json").string ();
    o.outDir = dir.string ();
    EXPECT_EQ (FrontEnd::Run (o).exitCode, FrontEnd::ExitFailed);
    EXPECT_FALSE (fs::exists (dir / "bad.result.json"));
    // A path is named with its control bytes escaped, and the system's reason.
    o.projectPath = (dir / "no\x1bsuch.json").generic_string ();
    testing::internal::CaptureStderr ();
    EXPECT_EQ (FrontEnd::Run (o).exitCode, FrontEnd::ExitFailed);
    std::string err = testing::internal::GetCapturedStderr ();
    // Windows gives no such name a file at all (EINVAL), Linux finds none.
    const std::string named = dir.generic_string () + "/no\\x1Bsuch.json: cannot open: ";
    EXPECT_EQ (err.compare (0, named.size (), named), 0) << err;
    EXPECT_TRUE (err.find (std::strerror (ENOENT)) != std::string::npos || err.find (std::strerror (EINVAL)) != std::string::npos) << err;
}

// ---------------------------------------------------------------- command line
// The command line of these words after the program's name, as main gets it.
bool ParseWords (std::vector<std::string> words, FrontEnd::Options* o, std::string* message)
{
    // The words are taken by value, so the program's name can be put in front and the pointers
    // below can refer to this function's own copies. The vector is complete before any pointer is
    // taken, since inserting later could move the strings.
    words.insert (words.begin (), "sdv-frontend");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back (&w[0]);
    return FrontEnd::ParseArguments (int (argv.size ()), argv.data (), o, message);
}

TEST (CommandLine, OptionsAreReadWithoutOverflowAndAMissingValueOrProjectIsNamed)
{
    struct Case { std::vector<std::string> args; bool ok; std::vector<Int16> commands; std::string message; bool help; };
    const std::string host = std::to_string (HostVersion);
    // Some host version that is known but is not the one this test was built for: 16 when this is
    // 15, otherwise 15. It must be refused with a hint at the other variant and not as unknown.
    const std::string other = HostVersion == 15 ? "16" : "15";
    // Rejected rows expect no commands and the whole message. Long digit strings must be refused
    // as they are and not turned into a number that happens to fit, and "018" is refused although
    // its value would be 18. In the help rows parsing stops at the help option, so the --out after
    // it needs no value.
    const Case cases[] = {
        { { "p.json", "--command", "tiles", "--command", "32503" }, true, { 32500, 32503 }, "", false },
        { { "--command", "cutting-loss", "p.json" }, true, { 32503 }, "", false },
        { { "p.json", "--command", "99999999999999999999" }, false, {},
          "unknown command \"99999999999999999999\" (tiles, accessories, delete-accessories, cutting-loss or 32500 to 32503)", false },
        { { "p.json", "--command", "32504" }, false, {},
          "unknown command \"32504\" (tiles, accessories, delete-accessories, cutting-loss or 32500 to 32503)", false },
        { { "p.json", "--host", host }, true, {}, "", false },
        // A host version that is not one of 15 to 18 is no variant to build.
        { { "p.json", "--host", "99999999999999999999" }, false, {}, "unknown host \"99999999999999999999\" (15 to 18)", false },
        { { "p.json", "--host", "x\x1b" }, false, {}, "unknown host \"x\\x1B\" (15 to 18)", false },
        { { "p.json", "--host", "14" }, false, {}, "unknown host \"14\" (15 to 18)", false },
        { { "p.json", "--host", "018" }, false, {}, "unknown host \"018\" (15 to 18)", false },
        { { "p.json", "--host", other }, false, {}, "this front end serves host " + host + "; build the host-" + other + " variant for host " + other, false },
        // An option without its value says what it needs.
        { { "p.json", "--out" }, false, {}, "--out needs a directory", false },
        { { "p.json", "--out", "" }, false, {}, "--out needs a directory", false },
        { { "p.json", "--script" }, false, {}, "--script needs a session file", false },
        { { "p.json", "--module" }, false, {}, "--module needs a module file", false },
        { { "p.json", "--command" }, false, {}, "--command needs a menu command", false },
        { { "p.json", "--host" }, false, {}, "--host needs a host version", false },
        { {}, false, {}, "no project given (a PROJECT.json)", false },
        { { "--out", "x" }, false, {}, "no project given (a PROJECT.json)", false },
        // The first argument that is not an option is the project, whatever
        // its name; a second one is not known.
        { { "a.json", "b.json" }, false, {}, "unknown argument \"b.json\"", false },
        { { "a", "b.txt" }, false, {}, "unknown argument \"b.txt\"", false },
        { { "p.json", "-x" }, false, {}, "unknown argument \"-x\"", false },
        { { "-p.json" }, false, {}, "unknown argument \"-p.json\"", false },
        { { "" }, false, {}, "unknown argument \"\"", false },
        // A word of the command line echoed back is escaped, and shown whole.
        { { "p.json", "bad\x1b[2J" + std::string (1000, 'x') }, false, {},
          "unknown argument \"bad\\x1B[2J" + std::string (1000, 'x') + "\"", false },
        { { "p.json", "--host", "\x9b" + std::string (100, '9') }, false, {}, "unknown host \"\\x9B" + std::string (100, '9') + "\" (15 to 18)", false },
        { { "--help", "--out" }, true, {}, "", true },
        { { "-h" }, true, {}, "", true },
    };
    for (const Case& c : cases) {
        FrontEnd::Options o;
        std::string message;
        // A label for the failure messages. back () may not be called on an empty vector, so the
        // case without arguments gets a name of its own.
        std::string shown = c.args.empty () ? std::string ("(none)") : c.args.back ();
        EXPECT_EQ (ParseWords (c.args, &o, &message), c.ok) << shown;
        EXPECT_EQ (message, c.message);
        EXPECT_EQ (o.commands, c.commands) << shown;
        EXPECT_EQ (o.help, c.help) << shown;
    }
    // The project is the first argument that is neither an option nor an
    // option's value, whatever its name; an option takes the next word as
    // its value even where that is an option too.
    struct Project { std::vector<std::string> args; std::string project, outDir; };
    // The last row is the telling one: --quiet follows --out and so becomes the folder's name, p
    // is the project, and the quiet option stays off. Rows without --out show the default folder,
    // sdv-out.
    const Project projects[] = {
        { { "project.txt", "--command", "tiles" }, "project.txt", "sdv-out" },
        { { "--out", "dir", "proj" }, "proj", "dir" },
        { { "--command", "tiles", "x.json" }, "x.json", "sdv-out" },
        { { "--out", "--quiet", "p" }, "p", "--quiet" },
    };
    for (const Project& c : projects) {
        FrontEnd::Options o;
        std::string message;
        EXPECT_TRUE (ParseWords (c.args, &o, &message)) << message;
        EXPECT_EQ (o.projectPath, c.project);
        EXPECT_EQ (o.outDir, c.outDir);
        EXPECT_FALSE (o.quiet);
    }
    // The usage names every option and the exit codes.
    const std::string usage = FrontEnd::Usage ();
    // A new option or exit code has to be described in the usage text, and its word belongs in
    // this list.
    for (const char* word : { "PROJECT.json", "--script", "--command", "--out", "--no-files", "--no-listing", "--quiet", "--module",
                              "--host", "--help", "Session scripts", "Exit codes: 0", "3 the roof-tiling", "plan could not draw", "ran out of",
                              "a dialog's actions", "4 the add-on told the user", "128 plus the signal" })
        EXPECT_NE (usage.find (word), std::string::npos) << word;
}

TEST (CommandLine, EchoedTextIsEscapedAndCutShort)
{
    struct Case { std::string text, shown; };
    // The text with a NUL is built with its length, 8, because a plain literal would end at the
    // NUL. The limit is 64 bytes: 65 letters give 64 of them, then dots and the full length of the
    // original. A backslash is doubled here, so an escape can be told from typed text.
    const Case cases[] = {
        { "plain words", "plain words" },
        { "line\nfeed\ttab\r\\", "line\\nfeed\\ttab\\r\\\\" },
        { std::string ("nul\0byte", 8), "nul\\x00byte" },
        { "\x7f\x80\xff", "\\x7F\\x80\\xFF" },
        { "Tetőtér ő", "Tetőtér ő" },                          // whole UTF-8 sequences stay
        { "\xc5", "\\xC5" },                                   // a cut sequence does not
        { std::string (65, 'a'), std::string (64, 'a') + "... (65 bytes)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (Host::Shown (c.text), c.shown) << c.shown;
    std::vector<Step> steps;
    std::string error;
    // 3 << 20 is 3145728, the length named in the message. A word of three megabytes must not be
    // echoed in full.
    EXPECT_FALSE (FrontEnd::ParseSession (std::string (3 << 20, 'q') + "\n", &steps, &error));
    EXPECT_EQ (error, "line 1: unknown step \"" + std::string (64, 'q') + "... (3145728 bytes)\"");
}

// Well-formed UTF-8 is 00-7F; C2-DF 80-BF; E0 A0-BF 80-BF; E1-EC 80-BF
// 80-BF; ED 80-9F 80-BF; EE-EF 80-BF 80-BF; F0 90-BF 80-BF 80-BF; F1-F3
// 80-BF 80-BF 80-BF; F4 80-8F 80-BF 80-BF. Every other byte is escaped, and
// so are the C1 controls U+0080 to U+009F, as their code points.
TEST (CommandLine, OnlyWellFormedUtf8BeyondTheControlsIsShownAsItIs)
{
    struct Case { const char* bytes; const char* shown; };
    // The bytes end at the first NUL, so no row can hold one. An invalid lead byte is escaped
    // alone and reading resumes at the very next byte: in E0 80 E2 82 AC the first two are escaped
    // one by one, and the three after them are still shown as the euro sign. In E2 28 A1 the 28 is
    // an ordinary bracket and stays.
    const Case cases[] = {
        // The first and last sequence of each form stay.
        { "\xC2\xA0", "\xC2\xA0" }, { "\xDF\xBF", "\xDF\xBF" },
        { "\xE0\xA0\x80", "\xE0\xA0\x80" }, { "\xE0\xBF\xBF", "\xE0\xBF\xBF" },
        { "\xE1\x80\x80", "\xE1\x80\x80" }, { "\xEC\xBF\xBF", "\xEC\xBF\xBF" },
        { "\xED\x80\x80", "\xED\x80\x80" }, { "\xED\x9F\xBF", "\xED\x9F\xBF" },
        { "\xEE\x80\x80", "\xEE\x80\x80" }, { "\xEF\xBF\xBF", "\xEF\xBF\xBF" },
        { "\xF0\x90\x80\x80", "\xF0\x90\x80\x80" }, { "\xF0\xBF\xBF\xBF", "\xF0\xBF\xBF\xBF" },
        { "\xF1\x80\x80\x80", "\xF1\x80\x80\x80" }, { "\xF3\xBF\xBF\xBF", "\xF3\xBF\xBF\xBF" },
        { "\xF4\x80\x80\x80", "\xF4\x80\x80\x80" }, { "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        // The C1 controls, CSI among them, and DEL.
        { "\xC2\x80", "\\u0080" }, { "\xC2\x85", "\\u0085" }, { "\xC2\x9B", "\\u009B" }, { "\xC2\x9F", "\\u009F" },
        { "\x7F", "\\x7F" }, { "\x1B[31m", "\\x1B[31m" },
        // Overlong forms.
        { "\xC0\x80", "\\xC0\\x80" }, { "\xC1\xBF", "\\xC1\\xBF" },
        { "\xE0\x80\x80", "\\xE0\\x80\\x80" }, { "\xE0\x9F\xBF", "\\xE0\\x9F\\xBF" },
        { "\xF0\x80\x80\x80", "\\xF0\\x80\\x80\\x80" }, { "\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF" },
        // Surrogates.
        { "\xED\xA0\x80", "\\xED\\xA0\\x80" }, { "\xED\xBF\xBF", "\\xED\\xBF\\xBF" },
        // Beyond U+10FFFF, and bytes that never start a sequence.
        { "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" }, { "\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80" },
        { "\xF8\x88\x80\x80\x80", "\\xF8\\x88\\x80\\x80\\x80" }, { "\xFE\xFF", "\\xFE\\xFF" },
        // A lone continuation byte, cut sequences, a sequence with a byte
        // that does not continue it: the next good character still shows.
        { "\x80", "\\x80" }, { "\xE2\x82", "\\xE2\\x82" }, { "\xF0\x9F\x98", "\\xF0\\x9F\\x98" },
        { "\xE0\x80\xE2\x82\xAC", "\\xE0\\x80\xE2\x82\xAC" }, { "\xE2\x28\xA1", "\\xE2(\\xA1" },
        { "x\xED\xA0\x80\xC2\x9By", "x\\xED\\xA0\\x80\\u009By" },
    };
    // Both functions must agree on these rows. They differ in what they do with backslashes and in
    // where they cut, 64 bytes against 4096, and no row has a backslash or comes near either
    // length.
    for (const Case& c : cases) {
        EXPECT_EQ (Host::Shown (c.bytes), c.shown) << c.shown;
        EXPECT_EQ (Host::ShownMessage (c.bytes), c.shown) << c.shown;
    }
}

// A message keeps its backslashes; a line of the add-on's output is never
// cut, however long.
TEST (CommandLine, MessagesKeepTheirBackslashesAndLinesAreNeverCut)
{
    EXPECT_EQ (Host::ShownMessage ("C:\\Temp\\\x1b.json"), "C:\\Temp\\\\x1B.json");
    EXPECT_EQ (Host::ShownMessage (std::string (5000, 'm')), std::string (4096, 'm') + "... (5000 bytes)");
    // Twelve bytes with a two-byte letter, a backslash and an ESC. A thousand of them make a line
    // of 12000 bytes, well past the limit at which ShownMessage cuts.
    const std::string hungarian = "Tet\xC5\x91 \\ \x1b[2J";
    std::string line;
    for (int i = 0; i < 1000; ++i)
        line += hungarian;
    std::string shown;
    for (int i = 0; i < 1000; ++i)
        shown += "Tet\xC5\x91 \\ \\x1B[2J";
    // ShownLine escapes controls as the others do, but keeps backslashes single and gives no cut
    // and no length.
    EXPECT_EQ (Host::ShownLine (line), shown);
}

// ---------------------------------------------------------------- outputs
TEST (Outputs, AnyDoubleBecomesAWholeNumberWithinInt32)
{
    const double inf = std::numeric_limits<double>::infinity ();
    // Fractions are dropped towards zero, values beyond the range stop at its nearest end, and NaN
    // becomes 0. Converting such a double directly is undefined behaviour in C++, so the limits
    // have to be applied before the cast. The lowest value is written as -2147483647 - 1, because
    // the digits 2147483648 do not fit a 32-bit int before the minus sign is applied.
    const struct { double v; Int32 whole; } cases[] = {
        { 2.9, 2 }, { -2.9, -2 }, { 0.0, 0 }, { 1e308, 2147483647 }, { -1e308, -2147483647 - 1 }, { inf, 2147483647 },
        { -inf, -2147483647 - 1 }, { std::nan (""), 0 }, { 2147483646.5, 2147483646 }, { -2147483648.0, -2147483647 - 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Host::WholeNumber (c.v), c.whole) << c.v;
}

// The outputs of a run are replaced together or not at all: a failure
// leaves the earlier pair as it was and no file of its own behind.
class WholeOutputs : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The running test's name is part of the folder's name, so the tests of this fixture do
        // not work in the same place.
        dir = TempDir (std::string ("whole.") + ::testing::UnitTest::GetInstance ()->current_test_info ()->name ());
        std::ofstream (dir / "p.json", std::ios::binary) << Slurp (SDV_EXAMPLES_DIR "/gable-roof.json");
        // The earlier pair: the project as it was loaded, by a session of no
        // step (its script beside the folder, which holds the pair alone).
        fs::path empty = TempDir (dir.filename ().string () + ".script") / "empty.session";
        // Opening the stream creates the file and leaves it empty. An empty script is a valid
        // session of no step, whereas an empty script path would make Run play the default session
        // and tile the roof.
        std::ofstream (empty).flush ();
        ASSERT_EQ (Run (empty.string ()), FrontEnd::ExitOk) << err;
        // The output names come from the project's own: p.json gives p.result.json and p.plan.svg.
        json = Slurp ((dir / "p.result.json").string ());
        svg = Slurp ((dir / "p.plan.svg").string ());
        // Without this check the comparisons could pass for the wrong reason, since a missing file
        // is read as an empty string and two empty strings are equal.
        ASSERT_NE (json.find ("\"roofs\""), std::string::npos);
    }

    // The default session (which places objects), or this script.
    int Run (const std::string& script = {})
    {
        FrontEnd::Options o;
        o.projectPath = (dir / "p.json").string ();
        o.outDir = dir.string ();
        // An empty path leaves the choice to the front end, which then plays its default session.
        // The tests use that as a run whose outputs differ from the earlier pair.
        o.scriptPath = script;
        o.out = nullptr;
        // GoogleTest allows one capture of standard error at a time, so it is begun and ended
        // around this one call. The text is kept in err for the test to search, and each run
        // replaces it.
        testing::internal::CaptureStderr ();
        int rc = FrontEnd::Run (o).exitCode;
        err = testing::internal::GetCapturedStderr ();
        return rc;
    }

    void ExpectTheEarlierPairAlone ()
    {
        EXPECT_EQ (Slurp ((dir / "p.result.json").string ()), json);
        EXPECT_EQ (Slurp ((dir / "p.plan.svg").string ()), svg);
        std::vector<std::string> names;
        // The names are compared as a whole list, so a temporary file or a set-aside copy left
        // behind fails the test as surely as a missing output. They are sorted first because a
        // directory is read in no fixed order.
        for (const fs::directory_entry& e : fs::directory_iterator (dir))
            names.push_back (e.path ().filename ().string ());
        std::sort (names.begin (), names.end ());
        EXPECT_EQ (names, (std::vector<std::string> { "p.json", "p.plan.svg", "p.result.json" }));
    }

    fs::path    dir;
    std::string json, svg, err;
};

TEST_F (WholeOutputs, APlanThatCannotReplaceItsFileLeavesBoth)
{
    fs::remove (dir / "p.plan.svg");
    // A folder now stands where the plan should go, so a file cannot replace it. The result file
    // could have been replaced without trouble, and it must still hold its earlier text, since the
    // two go together.
    fs::create_directory (dir / "p.plan.svg");
    svg.clear ();
    EXPECT_EQ (Run (), FrontEnd::ExitFailed);
    EXPECT_NE (err.find ((dir / "p.plan.svg").generic_string () + ": cannot replace: Is a directory\n"), std::string::npos) << err;
    EXPECT_EQ (Slurp ((dir / "p.result.json").string ()), json);
    EXPECT_TRUE (fs::is_directory (dir / "p.plan.svg"));
}

#if !defined(_WIN32)
TEST_F (WholeOutputs, ARenameThatFailsPutsTheEarlierFilesBack)
{
    // The plan's earlier file cannot step aside: its place is taken by a
    // folder that is not empty.
    fs::path blocked = dir / (".p.plan.svg.old-" + std::to_string (getpid ()));
    // The front end runs inside this process, so the process id in the name is its own. A file
    // cannot be renamed onto a folder with something in it, and the x inside makes this one so.
    fs::create_directories (blocked / "x");
    EXPECT_EQ (Run (), FrontEnd::ExitFailed);
    EXPECT_NE (err.find ((dir / "p.plan.svg").generic_string () + ": cannot replace: "), std::string::npos) << err;
    // The obstacle has to go before the next check, which lists the folder and would count it as a
    // leftover.
    fs::remove_all (blocked);
    ExpectTheEarlierPairAlone ();
}

TEST_F (WholeOutputs, AFullDiskLeavesTheEarlierPairAndSaysWhy)
{
    // A file-size limit fails a write as a full disk does.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    // Exceeding the limit raises SIGXFSZ, whose default action ends the process, here the whole
    // test program. With the signal ignored, the write fails with EFBIG instead and the front end
    // can report it.
    sigaction (SIGXFSZ, &ignore, &before);
    rlimit old = {};
    getrlimit (RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The limit lies just above the earlier file's size, so that the small files of the run still
    // fit and the larger JSON does not. Only the soft limit is lowered, which lets an ordinary
    // process raise it again.
    small.rlim_cur = json.size () + 16;        // the tiled project's JSON is larger
    setrlimit (RLIMIT_FSIZE, &small);
    int rc = Run ();
    // Limit and signal are restored before any check is made, because both hold for the whole
    // process and would otherwise apply to everything the later tests write.
    setrlimit (RLIMIT_FSIZE, &old);
    sigaction (SIGXFSZ, &before, nullptr);
    EXPECT_EQ (rc, FrontEnd::ExitFailed);
    EXPECT_NE (err.find ((dir / "p.result.json").generic_string () + ": cannot write: File too large\n"), std::string::npos) << err;
    ExpectTheEarlierPairAlone ();
}

TEST (FrontEndRun, WhatCannotBePrintedFailsTheRun)
{
    FrontEnd::Options o;
    o.projectPath = SDV_EXAMPLES_DIR "/gable-roof.json";
    o.writeFiles = false;
    // Opening this device works and writing to it fails with ENOSPC. Since the stream is buffered,
    // the failure may show only when it is flushed, so the run has to check for it at the end and
    // not just at each print.
    o.out = std::fopen ("/dev/full", "w");
    ASSERT_NE (o.out, nullptr);
    testing::internal::CaptureStderr ();
    int rc = FrontEnd::Run (o).exitCode;
    std::string err = testing::internal::GetCapturedStderr ();
    std::fclose (o.out);
    EXPECT_EQ (rc, FrontEnd::ExitFailed);
    EXPECT_NE (err.find ("cannot write the front end's output: No space left on device"), std::string::npos) << err;
}
#endif

// A size attribute of the drawing's <svg> element; -1 when missing.
long SvgSize (const std::string& svg, const char* name)
{
    size_t head = svg.find ("<svg ");
    // The end of the opening tag limits the search: an attribute found after it belongs to some
    // other element and does not count.
    size_t close = svg.find ('>', head);
    // The leading blank keeps "width" from matching inside a longer name such as stroke-width.
    std::string key = std::string (" ") + name + "=\"";
    size_t at = head == std::string::npos ? head : svg.find (key, head);
    if (at == std::string::npos || at > close)
        return -1;
    at += key.size ();
    size_t end = svg.find_first_not_of ("0123456789", at);
    // Only a value made of digits up to its closing quote is accepted. A sign, a fraction or a
    // word such as inf gives -1, which then fails the lower bound in the test.
    return end > at && svg[end] == '"' ? std::stol (svg.substr (at, end - at)) : -1;
}

TEST (Outputs, APlanWithPointsAsFarAsDoublesGoStillHasASize)
{
    Host::Reset ();
    API_Guid wall = Host::AddElement (ElemType_Wall);
    // The points lie 2e308 apart, more than the largest double, so a plain subtraction for the
    // drawing's width gives infinity.
    Host::FindElementToChange (wall)->outline = { { 1e308, 0 }, { 1e308, 1 }, { -1e308, 1 } };
    API_Guid fill = Host::AddElement (ElemType_Fill);
    const double nan = std::nan ("");
    // The fill adds a coordinate that is no number, and the same overflow in y. A NaN compares
    // false with everything, so code that looks for the smallest and largest value can be misled
    // by it.
    Host::FindElementToChange (fill)->outline = { { nan, 0 }, { 0, 1e308 }, { 1, -1e308 } };
    std::string svg = FrontEnd::PlanSvg ();
    long width = SvgSize (svg, "width"), height = SvgSize (svg, "height");
    // The missing-attribute value -1 is below this bound as well, so the four limits also prove
    // that both attributes are there and are plain whole numbers.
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
    // The loop header has no step: start moves to the character after each line feed, and a last
    // line without one ends the loop from inside.
    for (size_t start = 0; start < text.size ();) {
        size_t end = text.find ('\n', start);
        std::string line = text.substr (start, end == std::string::npos ? std::string::npos : end - start);
        size_t digits = line.find_first_not_of (' ');
        size_t after = digits == std::string::npos ? digits : line.find_first_not_of ("0123456789", digits);
        // A row is blanks, a number, two blanks and a bracket, with "status " somewhere after it.
        // The edge-setter's own heading, "  1 (group 1, ...", has a single blank before its
        // bracket, and the tile surfaces' rows have no "status ", so neither is counted.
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
    // The script, the listing and the outputs share one folder, and a second call with the same
    // folder overwrites them. Callers in a loop must read what they need before the next run.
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
    // The stream may be null if the file could not be opened. The run then prints nothing and the
    // caller gets an empty text, so its search for expected words fails.
    if (f != nullptr)
        std::fclose (f);
    return Slurp (listing);
}

const char* const TileScript = "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\nalert 2\ncommand tiles\n";

TEST (FrontEndRun, ListingSummaryAndPlanShowTheSameEdgesOfAnEdgeSetterWhateverItsCount)
{
    // The gable's edge-setter has 7 rows of edgeCoords.
    struct Case { const char* count; int shown; };
    // The count is a parameter anyone can change, while the rows are fixed at 7. A count above
    // them shows all 7, a smaller one shows that many, and a negative one shows none.
    const Case cases[] = { { "1e308", 7 }, { "3", 3 }, { "-5", 0 } };
    fs::path dir = TempDir ("nedge");
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        // The parameter is changed after the tiling, because the edge-setter does not exist before
        // it.
        std::string text = RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", std::string (TileScript) + "setter 1 param nEdge " + c.count + "\n",
                                      dir, &r);
        ASSERT_EQ (r.exitCode, FrontEnd::ExitOk) << c.count << r.session.error;
        // The same number is looked for in four places: this heading, the rows under it, the sum
        // over the edge types and the lines of the plan. They would drift apart if one of them
        // read the count without limiting it.
        EXPECT_NE (text.find ("  1 (group 1, at 0.00, 0.00, 3.00): " + std::to_string (c.shown) + " edges\n"), std::string::npos) << text;
        EXPECT_EQ (SetterEdgeRows (text), c.shown) << c.count;
        const std::string byTypeHead = "edges by type (edge-setter statuses):";
        size_t at = text.find (byTypeHead);
        ASSERT_NE (at, std::string::npos) << text;
        at += byTypeHead.size ();
        int byType = 0;
        // " NAME COUNT;" for each type up to the end of the line.
        for (size_t semi = text.find (';', at); semi != std::string::npos && semi < text.find ('\n', at); semi = text.find (';', at)) {
            // The number is what lies between the last blank and the semicolon, as in " eaves 2;".
            // Adding these up gives the total over all types whatever their names are.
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
    // Two of these dialogs do exist, for the cutting loss and for a faulty roof, and 32599 is used
    // by no command in these tests. All three must be treated alike: the run succeeds, with one
    // warning that names the script line.
    for (const char* id : { "32599", "32505", "32510" }) {
        FrontEnd::RunResult r;
        RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", std::string ("dialog ") + id + " click 1\n" + TileScript, dir, &r);
        ASSERT_EQ (r.exitCode, FrontEnd::ExitOk) << id << r.session.error;
        const std::string warning = std::string ("line 1: dialog ") + id + " did not open for these actions";
        EXPECT_EQ (std::count (r.session.warnings.begin (), r.session.warnings.end (), warning), 1) << id;
    }
}

TEST (FrontEndRun, SelectIdAndNameNeedEveryTextToNameAnElement)
{
    fs::path dir = TempDir ("select");
    // Two roofs of the gable's id.
    nlohmann::json twin = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    // The same roof is now in the project twice, with the same id, so that one id names two
    // elements.
    twin["roofs"].push_back (twin["roofs"][0]);
    std::ofstream (dir / "twin.json") << twin.dump ();
    const std::string gable = SDV_EXAMPLES_DIR "/gable-roof.json", twins = (dir / "twin.json").string ();
    const std::string tiled = std::string (TileScript) + "palette finalise\n";
    struct Case { std::string project, script; bool ok; size_t selected; std::string error; };
    // Naming an element twice selects it once, and an id shared by two roofs selects both. One
    // unknown text makes the whole step fail, even when the others would match.
    const Case cases[] = {
        { gable, "select id NYEREG-1 NYEREG-1\n", true, 1, "" },
        { twins, "select id NYEREG-1\n", true, 2, "" },
        { twins, "select id NYEREG-1 NOSUCH\n", false, 0, "line 1 (select id NYEREG-1 NOSUCH): \"NOSUCH\" names no roof of the project" },
        { gable, tiled + "select name Vorlan_000 Vorlan_000\n", true, 1, "" },
        { gable, tiled + "select name Vorlan_000 Vorlan_009\n", false, 0,
          "line 7 (select name Vorlan_000 Vorlan_009): \"Vorlan_009\" names no object of the project" },
    };
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        testing::internal::CaptureStderr ();
        RunToText (c.project, c.script, dir, &r);
        testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.session.ok, c.ok) << c.script;
        EXPECT_EQ (r.session.error, c.error);
        if (c.ok) {
            // The host's project outlives the run, so its selection can be read here. For the
            // failing cases the count in the table is not looked at.
            EXPECT_EQ (Host::St ().project.selection.size (), c.selected) << c.script;
        }
    }
}

TEST (FrontEndRun, EachScriptThatNoOpeningTookIsWarnedOfOnceAtTheEnd)
{
    // Two scripts for the cutting-loss dialog (32505): the first OKs, the
    // second (begun by line 2) cancels.
    const std::string scripts = "dialog 32505 click 1\ndialog 32505 next\ndialog 32505 click 2\n";
    struct Case { const char* what; std::string script; std::vector<std::string> warnings; };
    const Case cases[] = {
        { "both taken", scripts + "command cutting-loss\ncommand cutting-loss\n", {} },
        { "the second left", scripts + "command cutting-loss\n", { "line 2: dialog 32505 did not open for these actions" } },
        { "none taken, nothing after", scripts, { "line 1: the actions for dialog 32505 were followed by no command",
                                                   "line 2: the actions for dialog 32505 were followed by no command" } },
        // A session that stops still tells what nothing took.
        { "stopped", scripts + "command cutting-loss\nsetter 1 delete\n", { "line 2: dialog 32505 did not open for these actions" } },
    };
    fs::path dir = TempDir ("leftover-once");
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", c.script, dir, &r);
        EXPECT_EQ (r.session.warnings, c.warnings) << c.what;
    }
    // The default session names itself, not a line 0.
    Host::Reset ();
    std::string error;
    ASSERT_TRUE (Host::LoadProject (SDV_EXAMPLES_DIR "/gable-roof.json", &error)) << error;
    std::vector<Step> steps = FrontEnd::DefaultSession ();
    // What remains is "select all" and the two actions for the tile dialog. With no command left,
    // the session needs no loaded module, so none is set up here.
    steps.resize (3);       // the tile dialog's actions, and no command
    FrontEnd::SessionResult s = FrontEnd::RunSession (steps, nullptr, nullptr);
    EXPECT_EQ (s.warnings, std::vector<std::string> { "the default session: the actions for dialog 32504 were followed by no command" });
    Host::Reset ();
}

TEST (FrontEndRun, QuietLeavesOutTheLogsButNotTheDialogProblems)
{
    fs::path dir = TempDir ("quiet");
    // The tile dialog's script ends before its OK: a shortfall of the script.
    const std::string script = "select all\ndialog 32504 popup 19 2\ncommand tiles\n";
    // Both runs must end alike, with the exit code for wrong usage and the dialog problem in the
    // text. Only the logs may differ.
    for (bool quiet : { false, true }) {
        FrontEnd::RunResult r;
        testing::internal::CaptureStderr ();
        std::string text = RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", script, dir, &r, quiet);
        testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, FrontEnd::ExitUsage) << quiet;
        EXPECT_NE (text.find ("Dialog problem: failure 32504 item 0: dialog 32504 is still open when its script ran out"), std::string::npos)
            << text;
        // The comparison reads: missing exactly when quiet. It therefore also proves that each log
        // is there in the ordinary run.
        for (const char* logged : { "> select all", "Report log:", "Initialisation: ", "Release: " })
            EXPECT_EQ (text.find (logged) == std::string::npos, quiet) << logged;
    }
}

// A step that asks the script for more than it has left is the script's
// error (exit 2) at that step's line, not the add-on's misuse of the host.
TEST (FrontEndRun, AScriptThatRunsOutOfInputStopsAtTheStepThatAskedForIt)
{
    const std::string tiled = std::string (TileScript) + "palette finalise\nselect name Vorlan_000\ndialog 32501 row 5 3\ndialog 32501 click 1\n";
    // Four lines, with the answer to the foil alert left out. A roof steep enough never asks for
    // it, and the mansard does.
    const std::string noFoilAnswer = "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n";
    // The tile dialog gets OK first and Cancel second. The Cancel is needed because answering Nem
    // returns to the dialog, which would otherwise stay open with no action left.
    const std::string cancelled = "select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\ndialog 32504 click 2\ncommand tiles\n";
    // Hosts 15 and 16 keep their texts in 8 bits, o-double-acute as o.
    const bool utf8 = HostVersion >= 17;
    const std::string prompt = utf8 ? "Adja meg a kiegészítő kezdőpontját!" : "Adja meg a kiegészíto kezdopontját!";
    const std::string tileDialog = std::string ("\"Tetöcserép\": \"Alapbeállítás/Kiválasztás\" \"Cserép típus\" \"Cserép szín\" ") +
                                   (utf8 ? "\"Tetőfólia típusa:\"" : "\"Tetofólia típusa:\"") + " \"Hófogás módja:\" [OK] [Mégsem]";
    const std::string faultyTitle = "Válasszon eltérö anyagot a felsö tetösíknak";
    const std::string faultyText = "A kijelölt tetök közül a(z) \"NYEREG-1\" egyedi ID-val rendelkezö elem síkja nem megfelelö.";
    const std::string faultyHint = "Adjon meg eltérö anyagot a felsö tetösíknak!";
    const std::string faultySelect = "Hibás elem kiválasztása", faultyStop = "Folyamat megszakítása";
    struct Case { const char* what; const char* project; std::string script; int exitCode; std::string error; };
    const Case cases[] = {
        { "a point input without a pick", "gable-roof", tiled + "command accessories\n", FrontEnd::ExitUsage,
          "line 10 (command 32501): the command asked for a point (\"" + prompt + "\") and the script has no pick left" },
        { "the second point input without a pick", "gable-roof", tiled + "pick 4 1.5\ncommand accessories\ndialog 32501 row 5 3\n"
          "dialog 32501 click 1\ncommand accessories\n", FrontEnd::ExitUsage,
          "line 14 (command 32501): the command asked for a point (\"" + prompt + "\") and the script has no pick left" },
        { "each point input picked", "gable-roof", tiled + "pick 4 1.5\ncommand accessories\n", FrontEnd::ExitOk, "" },
        // The foil warning asks (Nem, Igen); the host's own first button is no answer.
        { "the foil warning unanswered", "mansard", noFoilAnswer, FrontEnd::ExitUsage,
          "line 4 (command 32500): the alert \"A tetö hajlásszöge alacsony, az alkalmazástechnikai elöírá... (183 bytes)\" "
          "asks (Nem, Igen) and the script has no answer left" },
        // "Nem" leaves the tile dialog open: its Cancel closes it.
        { "the foil warning answered", "mansard", "alert 1\n" + noFoilAnswer, FrontEnd::ExitUsage,
          "line 5 (command 32500): dialog 32504 asks " + tileDialog + ", and the script has no action left for it" },
        { "the foil warning answered, then cancelled", "mansard", "alert 1\n" + cancelled, FrontEnd::ExitOk, "" },
        { "an answer taken by an earlier alert", "mansard", "alert 1\n" + cancelled + noFoilAnswer, FrontEnd::ExitUsage,
          "line 10 (command 32500): the alert \"A tetö hajlásszöge alacsony, az alkalmazástechnikai elöírá... (183 bytes)\" "
          "asks (Nem, Igen) and the script has no answer left" },
        // A modal dialog the script has no actions for, or whose actions
        // end before it closes, is named with what it asks.
        { "a tile dialog without actions", "gable-roof", "select all\ncommand tiles\n", FrontEnd::ExitUsage,
          "line 2 (command 32500): dialog 32504 asks " + tileDialog + ", and the script has no action left for it" },
        { "a tile dialog whose actions end before its OK", "gable-roof", "select all\ndialog 32504 popup 19 2\ncommand tiles\n",
          FrontEnd::ExitUsage, "line 3 (command 32500): dialog 32504 asks " + tileDialog + ", and the script has no action left for it" },
        { "a faulty-roof dialog without actions", "unknown-top", noFoilAnswer, FrontEnd::ExitUsage,
          "line 4 (command 32500): dialog 32510 asks \"" + faultyTitle + "\": \"" + faultyText + "\" \"" + faultyHint + "\" [" +
          faultySelect + "] [" + faultyStop + "], and the script has no action left for it" },
        // Answered, it still stops the tiling: the add-on could not do it.
        { "a faulty-roof dialog answered", "unknown-top", "dialog 32510 click 2\n" + noFoilAnswer, FrontEnd::ExitNotDone, "" },
        { "a tile dialog the script cancels", "gable-roof", "select all\ndialog 32504 click 2\ncommand tiles\n", FrontEnd::ExitOk, "" },
    };
    fs::path dir = TempDir ("shortfall");
    // The gable whose top material the project does not hold: the roof is
    // faulty.
    nlohmann::json unknownTop = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    // No material of this number is in the project, which makes the add-on open its faulty-roof
    // dialog, 32510.
    unknownTop["roofs"][0]["top"]["material"] = 99;
    std::ofstream (dir / "unknown-top.json") << unknownTop.dump ();
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        testing::internal::CaptureStderr ();
        std::string project = c.project == std::string ("unknown-top") ? (dir / "unknown-top.json").string ()
                                                                        : std::string (SDV_EXAMPLES_DIR "/") + c.project + ".json";
        std::string text = RunToText (project, c.script, dir, &r);
        std::string err = testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, c.exitCode) << c.what << "\n" << err;
        EXPECT_EQ (r.session.error, c.error) << c.what;
        // The flag must be set in exactly the rows that expect an error: a cancelled dialog or
        // work the add-on could not do is no shortage of script.
        EXPECT_EQ (r.session.scriptShort, !c.error.empty ()) << c.what;
        EXPECT_EQ (text.find ("Host interface misuse"), std::string::npos) << c.what << "\n" << text;
        if (!c.error.empty ()) {
            EXPECT_NE (err.find ("session stopped at " + c.error), std::string::npos) << err;
        }
        // What the project came to is still written.
        EXPECT_TRUE (fs::exists (r.jsonPath)) << c.what;
    }
}

// A parameter's name that the edge-setter does not have is echoed cut, as
// every word of the script is.
TEST (FrontEndRun, AnUnknownParameterIsNamedCutShort)
{
    fs::path dir = TempDir ("param-name");
    FrontEnd::RunResult r;
    // The name is 150 letters and an ESC, 151 bytes together. It is echoed as its first 64 bytes
    // and the full length, so the ESC is never reached.
    RunToText (SDV_EXAMPLES_DIR "/gable-roof.json", std::string (TileScript) + "setter 1 param " + std::string (150, 'n') + "\x1b 1\n", dir, &r, true);
    const std::string cut = "): no parameter " + std::string (64, 'n') + "... (151 bytes)";
    // The position passed to substr below is a difference of sizes. Were the message shorter than
    // the expected end, that difference would wrap around and substr would throw.
    ASSERT_GE (r.session.error.size (), cut.size ());
    EXPECT_EQ (r.session.error.substr (r.session.error.size () - cut.size ()), cut);
    // The script was well formed, since any name parses. The name is found to be wrong only when
    // the step is played, hence the exit code of a failed run and not that of wrong usage.
    EXPECT_EQ (r.exitCode, FrontEnd::ExitFailed);
}

// The settings file's texts reach the listing through the add-on: escaped
// there as anywhere else, with nothing of them raw on the terminal.
TEST (FrontEndRun, NothingOfTheSettingsFileReachesTheTerminalRaw)
{
    fs::path dir = TempDir ("settings-escaped");
    std::string ini = Slurp (SDV_EXAMPLES_DIR "/Vorlan.ini");
    // The inserted text splits the word with an escape sequence and so no longer contains it. The
    // search goes on behind each hit and comes to an end.
    for (size_t at = ini.find ("kibuvo"); at != std::string::npos; at = ini.find ("kibuvo", at + 1))
        ini.replace (at, 6, "ki\x1b[31mbuvo\xC2\x9B");
    std::ofstream (dir / "own.ini", std::ios::binary) << ini;
    nlohmann::json p = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    p["settings"] = "own.ini";
    p["roofs"][0]["id"] = "R\x1b]0;x\x07";
    std::ofstream (dir / "own.json") << p.dump ();
    FrontEnd::RunResult r;
    testing::internal::CaptureStderr ();
    std::string text = RunToText ((dir / "own.json").string (), Slurp (SDV_EXAMPLES_DIR "/accessories.session"), dir, &r);
    // Both streams are checked together, because warnings and errors reach the terminal as much as
    // the listing does.
    text += testing::internal::GetCapturedStderr ();
    EXPECT_EQ (r.exitCode, FrontEnd::ExitOk) << text;
    // Hosts 15 and 16 read the settings in 8 bits, where a C1 control has no letter.
    const std::string code = HostVersion >= 17 ? "ki\\x1B[31mbuvo\\u009B" : "ki\\x1B[31mbuvo?";
    EXPECT_NE (text.find ("Vorlan_000 (roof R\\x1B]0;x\\x07, 4 edges, accessories: " + code + ")"), std::string::npos) << text;
    for (size_t i = 0; i < text.size (); ++i) {
        unsigned char c = static_cast<unsigned char> (text[i]);
        EXPECT_TRUE (c == '\n' || (c >= 0x20 && c != 0x7F)) << "byte " << i << ": " << int (c);
        // In UTF-8 the C1 controls are C2 followed by 80 to 9F. Such a pair passes the check of
        // single bytes above, so it has to be looked for separately. C2 with a higher second byte
        // is an ordinary character.
        if (c == 0xC2 && i + 1 < text.size ()) {
            EXPECT_FALSE (static_cast<unsigned char> (text[i + 1]) >= 0x80 && static_cast<unsigned char> (text[i + 1]) <= 0x9F) << "byte " << i;
        }
    }
}

#if !defined(_WIN32)
// --module takes a file of the current folder by its bare name, as every
// other path is taken, not through the library search path.
TEST (FrontEndRun, AModuleInTheCurrentFolderIsTakenFromThere)
{
    fs::path dir = TempDir ("module-here");
    // With the temporary library the add-on reads beside its module.
    fs::path built (Host::DefaultModulePath ());
    fs::copy_file (built, dir / "mod.so");
    fs::copy_file (built.parent_path () / "VorlanTmp.lib", dir / "VorlanTmp.lib");
    fs::path before = fs::current_path ();
    // The current folder belongs to the whole process. It is put back before any check is made, so
    // that a failure here cannot disturb the tests that follow.
    fs::current_path (dir);
    FrontEnd::Options o;
    o.projectPath = SDV_EXAMPLES_DIR "/gable-roof.json";
    o.modulePath = "mod.so";
    o.writeFiles = false;
    o.out = nullptr;
    testing::internal::CaptureStderr ();
    FrontEnd::RunResult r = FrontEnd::Run (o);
    std::string err = testing::internal::GetCapturedStderr ();
    o.modulePath = "nosuch.so";
    testing::internal::CaptureStderr ();
    FrontEnd::RunResult missing = FrontEnd::Run (o);
    std::string missingErr = testing::internal::GetCapturedStderr ();
    fs::current_path (before);
    EXPECT_EQ (r.exitCode, FrontEnd::ExitOk) << err;
    EXPECT_EQ (r.session.tilingRuns, 1) << err;
    EXPECT_EQ (missing.exitCode, FrontEnd::ExitFailed);
    // The message shows the name as given and the path that was tried. The "./" in it is what
    // matters: the loader searches its library path for a name without a slash, and opens a name
    // with one as a file.
    EXPECT_NE (missingErr.find ("cannot load nosuch.so: ./nosuch.so: "), std::string::npos) << missingErr;
}
#endif

#if !defined(_WIN32)
// ---------------------------------------------------------------- signals
// The program stopped by a signal at a point that SDV_FRONTEND_PAUSE names,
// on a project with a settings file (so with a temporary folder of the
// module) whose outputs are there from an earlier run.
class Stopped : public ::testing::Test {
protected:
    void SetUp () override
    {
        dir = TempDir (std::string ("stopped.") + ::testing::UnitTest::GetInstance ()->current_test_info ()->name ());
    }

    // A fresh case: the project, its folders, and the earlier pair of the
    // project as it was loaded (the paused run tiles it).
    void Prepare (const std::string& name)
    {
        // Each case gets its own folder with tmp for the program's temporary files and out for its
        // outputs, so both can be listed afterwards and anything left over is the work of that
        // run.
        home = dir / name;
        fs::create_directories (home / "tmp");
        fs::create_directories (home / "out");
        std::ofstream (home / "own.ini", std::ios::binary) << Slurp (SDV_EXAMPLES_DIR "/Vorlan.ini");
        nlohmann::json p = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
        p["settings"] = "own.ini";
        std::ofstream (home / "p.json") << p.dump ();
        // The earlier pair from a session of no step.
        std::ofstream (home / "empty.session").flush ();
        // An empty pause name and no signals let the program run to its end. It writes the outputs
        // of an untiled project, which the stopped runs must leave as they are.
        int status = Run ({ "--script", (home / "empty.session").string () }, "", {});
        // The exit status may be read only if the program ended by itself, hence the order of the
        // two checks. A failed assertion leaves this helper and not the test that called it.
        ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status << Slurp ((home / "err.txt").string ());
        json = Slurp ((home / "out" / "p.result.json").string ());
        svg = Slurp ((home / "out" / "p.plan.svg").string ());
        ASSERT_NE (json.find ("\"roofs\""), std::string::npos);
    }

    // Runs the program with its temporary folder in home/tmp; once it says
    // it paused at 'pause', sends it each signal in turn. SIGHUP is ignored
    // when the program starts if 'hupIgnored'. Its standard output is a pipe
    // whose reader is gone if 'pipeClosed', else the null device. Returns
    // the wait status.
    int Run (const std::vector<std::string>& args, const std::string& pause, const std::vector<int>& signals, bool hupIgnored = false,
             bool pipeClosed = false)
    {
        std::vector<std::string> words = { SDV_FRONTEND, (home / "p.json").string (), "--out", (home / "out").string () };
        words.insert (words.end (), args.begin (), args.end ());
        std::vector<std::string> env = { "TMPDIR=" + (home / "tmp").string (), "SDV_FRONTEND_PAUSE=" + pause };
        // The variables set above are left out of the copied environment, so each name occurs once
        // and there is no doubt which value the program sees.
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp (*e, "TMPDIR=", 7) != 0 && std::strncmp (*e, "SDV_FRONTEND_PAUSE=", 19) != 0)
                env.push_back (*e);
        // posix_spawn wants arrays of writable pointers that end in a null pointer. They point
        // into words and env, which are complete by now and must live until the program has been
        // started.
        std::vector<char*> argv, envp;
        for (std::string& w : words)
            argv.push_back (&w[0]);
        argv.push_back (nullptr);
        for (std::string& e : env)
            envp.push_back (&e[0]);
        envp.push_back (nullptr);
        std::string err = (home / "err.txt").string ();
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        int pipeEnds[2] = { -1, -1 };
        if (pipeClosed && pipe (pipeEnds) == 0) {
            // With the reading end closed before the program starts, its first write to the pipe
            // fails, or raises SIGPIPE if that signal is at its default. If no pipe could be made,
            // the null device is used.
            close (pipeEnds[0]);
            posix_spawn_file_actions_adddup2 (&files, pipeEnds[1], 1);
        } else {
            posix_spawn_file_actions_addopen (&files, 1, "/dev/null", O_WRONLY, 0);
        }
        // Standard error goes to a file and not a pipe, so it can be read again and again while
        // the program runs, and nobody has to drain it. Truncating it removes the text of an
        // earlier run.
        posix_spawn_file_actions_addopen (&files, 2, err.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child starts with the three signals and SIGPIPE at their
        // defaults, none blocked, but SIGHUP ignored where asked.
        posix_spawnattr_t attr;
        posix_spawnattr_init (&attr);
        sigset_t none, defaults;
        sigemptyset (&none);
        sigemptyset (&defaults);
        sigaddset (&defaults, SIGINT);
        sigaddset (&defaults, SIGTERM);
        sigaddset (&defaults, SIGPIPE);
        if (!hupIgnored)
            sigaddset (&defaults, SIGHUP);
        posix_spawnattr_setsigmask (&attr, &none);
        // The child would otherwise inherit signals that this process ignores, for example when
        // the tests themselves run under nohup. SIGHUP is left out of the set when it is meant to
        // arrive ignored.
        posix_spawnattr_setsigdefault (&attr, &defaults);
        posix_spawnattr_setflags (&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // An ignored signal stays ignored across exec, whereas a handler is reset. So this process
        // ignores SIGHUP just while it starts the program and takes its own setting back right
        // after.
        struct sigaction ignore = {}, before = {};
        ignore.sa_handler = SIG_IGN;
        if (hupIgnored)
            sigaction (SIGHUP, &ignore, &before);
        pid_t pid = 0;
        int spawned = posix_spawn (&pid, argv[0], &files, &attr, argv.data (), envp.data ());
        if (hupIgnored)
            sigaction (SIGHUP, &before, nullptr);
        posix_spawn_file_actions_destroy (&files);
        posix_spawnattr_destroy (&attr);
        // The child has its own copy of the writing end. Keeping this one open would leak a
        // descriptor with every call.
        if (pipeEnds[1] >= 0)
            close (pipeEnds[1]);
        // posix_spawn returns the error number itself and does not promise to set errno, so the
        // returned value is what gets translated.
        if (spawned != 0) {
            ADD_FAILURE () << "cannot start " << argv[0] << ": " << std::strerror (spawned);
            return -1;
        }
        int status = 0;
        if (!pause.empty ()) {
            const std::string said = "paused at " + pause + "\n";
            bool paused = false;
            // At most 3000 rounds of 10 milliseconds, about 30 seconds, so a program that never
            // pauses cannot hold up the tests at this point.
            for (int i = 0; i < 3000 && !paused; ++i) {
                paused = Slurp (err).find (said) != std::string::npos;
                // If the program has already ended, this call collects its status. The function
                // must then return at once: the process id is no longer ours to signal or to wait
                // for.
                if (!paused && waitpid (pid, &status, WNOHANG) == pid) {
                    ADD_FAILURE () << "ended before it paused at " << pause << ":\n" << Slurp (err);
                    return status;
                }
                if (!paused)
                    usleep (10000);
            }
            EXPECT_TRUE (paused) << Slurp (err);
            // The pause between signals gives the program time to act on one before the next
            // arrives, which the test with two signals needs. The id stays valid even if the
            // program has ended, because it has not been waited for yet.
            for (int sig : signals) {
                kill (pid, sig);
                usleep (100000);
            }
        }
        waitpid (pid, &status, 0);
        return status;
    }

    // The temporary folder is gone, and the outputs are the earlier pair
    // with no other file beside them.
    void ExpectTheEarlierPairAndNoTemporaryFolder ()
    {
        std::vector<std::string> left, outputs;
        for (const fs::directory_entry& e : fs::directory_iterator (home / "tmp"))
            left.push_back (e.path ().filename ().string ());
        // The lists are compared by name and not just for being empty, so a failure shows what was
        // left behind.
        EXPECT_EQ (left, std::vector<std::string> ());
        for (const fs::directory_entry& e : fs::directory_iterator (home / "out"))
            outputs.push_back (e.path ().filename ().string ());
        std::sort (outputs.begin (), outputs.end ());
        EXPECT_EQ (outputs, (std::vector<std::string> { "p.plan.svg", "p.result.json" }));
        // The texts are compared outside the macro, so a difference gives one short message and
        // not two whole files.
        EXPECT_TRUE (Slurp ((home / "out" / "p.result.json").string ()) == json) << "the earlier result file changed";
        EXPECT_TRUE (Slurp ((home / "out" / "p.plan.svg").string ()) == svg) << "the earlier plan changed";
    }

    fs::path    dir, home;
    std::string json, svg;
};

TEST_F (Stopped, ASignalLeavesNoTemporaryFolderAndTheEarlierOutputsWhole)
{
    struct Case { const char* pause; int sig; const char* name; };
    // The pause points are the stages of a run. In the last one the first output has already been
    // replaced when the signal comes, so the program must put the earlier file back, not just
    // delete its new ones.
    const Case cases[] = {
        { "session", SIGTERM, "SIGTERM" },          // the module loaded from its temporary folder
        { "session", SIGINT, "SIGINT" },
        { "writing", SIGINT, "SIGINT" },            // the new outputs written beside the earlier ones
        { "writing", SIGHUP, "SIGHUP" },
        { "renaming", SIGTERM, "SIGTERM" },         // the first output replaced, the second not yet
        { "renaming", SIGHUP, "SIGHUP" },
    };
    for (const Case& c : cases) {
        std::string name = std::string (c.pause) + "-" + c.name;
        SCOPED_TRACE (name);
        Prepare (name);
        int status = Run ({}, c.pause, { c.sig });
        EXPECT_TRUE (WIFEXITED (status)) << status;
        // The program catches the signal, cleans up and exits by itself with the shell's usual
        // code: 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP. Had the signal killed it, the
        // check before this one would fail.
        EXPECT_EQ (WEXITSTATUS (status), 128 + c.sig);
        EXPECT_NE (Slurp ((home / "err.txt").string ()).find (std::string ("sdv-frontend: stopped by ") + c.name + "\n"), std::string::npos)
            << Slurp ((home / "err.txt").string ());
        ExpectTheEarlierPairAndNoTemporaryFolder ();
    }
}

TEST_F (Stopped, ASignalIgnoredWhenTheProgramStartsStaysIgnored)
{
    // As under nohup: the hang-up passes, the termination that follows stops it.
    Prepare ("nohup");
    int status = Run ({}, "session", { SIGHUP, SIGTERM }, true);
    EXPECT_TRUE (WIFEXITED (status)) << status;
    // The code tells which signal ended the run. Had the hang-up been acted on, it would be 129;
    // 143 shows that it was passed over and that the termination still works.
    EXPECT_EQ (WEXITSTATUS (status), 128 + SIGTERM);
    ExpectTheEarlierPairAndNoTemporaryFolder ();
}

// As '| head' that has read its line: the print fails, the run is not
// killed, and it ends as a failed print does.
TEST_F (Stopped, AClosedPipeEndsTheRunAsAFailedPrintDoes)
{
    Prepare ("pipe");
    int status = Run ({}, "", {}, false, true);
    std::string err = Slurp ((home / "err.txt").string ());
    // A program killed by SIGPIPE has no exit code, so this check separates the two ways to end.
    // The signal was at its default when the program started, so the program itself has to see to
    // it that the write merely fails.
    ASSERT_TRUE (WIFEXITED (status)) << status;
    EXPECT_EQ (WEXITSTATUS (status), 1) << err;
    EXPECT_NE (err.find ("cannot write the front end's output: "), std::string::npos) << err;
    EXPECT_TRUE (fs::is_empty (home / "tmp"));
    // The outputs are the new pair, whole.
    std::vector<std::string> outputs;
    for (const fs::directory_entry& e : fs::directory_iterator (home / "out"))
        outputs.push_back (e.path ().filename ().string ());
    std::sort (outputs.begin (), outputs.end ());
    EXPECT_EQ (outputs, (std::vector<std::string> { "p.plan.svg", "p.result.json" }));
    std::string result = Slurp ((home / "out" / "p.result.json").string ());
    // The earlier pair came from a session of no step and this run tiled the roof, so equal texts
    // would mean that the outputs were never replaced.
    EXPECT_NE (result, json);
    EXPECT_TRUE (nlohmann::json::accept (result));
    std::string plan = Slurp ((home / "out" / "p.plan.svg").string ());
    ASSERT_GE (plan.size (), 7u);
    EXPECT_EQ (plan.substr (plan.size () - 7), "</svg>\n");
}

TEST_F (Stopped, ARunThatIsNotStoppedLeavesNoTemporaryFolderEither)
{
    Prepare ("whole");
    int status = Run ({}, "", {});
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status << Slurp ((home / "err.txt").string ());
    EXPECT_TRUE (fs::is_empty (home / "tmp"));
    // Differing from the earlier text shows that the run got as far as replacing its outputs, so
    // the empty temporary folder is not due to an early end.
    EXPECT_NE (Slurp ((home / "out" / "p.result.json").string ()), json);
}
#endif

// ---------------------------------------------------------------- exit 3
// The module as the front end loads it, for sessions run step by step.
class WithModule : public ::testing::Test {
protected:
    void SetUp () override
    {
        Host::Reset ();
        std::string error;
        // The steps build on each other: the project is loaded, then the module is opened, its
        // entry points bound, its menus registered and the add-on initialised. If one fails, the
        // rest is skipped and so is the test body.
        ASSERT_TRUE (Host::LoadProject (SDV_EXAMPLES_DIR "/lean-to.json", &error)) << error;
        ASSERT_TRUE (module.Open (Host::DefaultModulePath (), &error)) << error;
        ASSERT_TRUE (module.Bind ());
        ASSERT_EQ (module.RegisterMenus (), NoError);
        ASSERT_EQ (module.Initialize (), NoError);
        // This hook takes dialog failures and does nothing with them, so the tests judge a session
        // by its result. TearDown takes it out again.
        DGTest::SetFailureHook ([] (const char*) {});
    }
    void TearDown () override
    {
        // The palette is closed first, while the add-on is still there to answer. After that come
        // Release, the closing of the module and the host's reset, the reverse of SetUp.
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
        // Unlike FrontEnd::Run this loads nothing and writes nothing. The steps work on the module
        // and project of the fixture, and their effects stay in the host for the test to look at.
        return FrontEnd::RunSession (steps, nullptr, nullptr);
    }

    Host::Module module;
};

TEST_F (WithModule, OnlyATilingThatShowsAndChangesNothingCountsAsNoTiling)
{
    struct Case { const char* what; const char* fault; int faults; std::string script; bool silent; };
    const std::string twice = std::string (TileScript) + TileScript;
    // A tiling is silent when it neither showed nor changed anything. The flag holds for the
    // session as a whole, so one tiling that opens the palette, reports something or is cancelled
    // in its dialog clears it, and so does another command after a silent tiling.
    const Case cases[] = {
        // The wall's memo cannot be read: the driver stops without a word.
        { "stopped unseen", "ACAPI_Element_GetMemo", 1, TileScript, true },
        { "stopped unseen twice", "ACAPI_Element_GetMemo", 2, twice, true },
        // Calls that change the project when they work, and stop the tiling
        // without a word when they fail: the project did not change.
        { "the ungrouping fails", "ACAPI_Element_Tool:UGRP", 1, TileScript, true },
        { "the redraw fails", "HostAutomateCall:RDRW", 1, TileScript, true },
        { "the selection cannot be cleared", "HostSelectElements", 1, TileScript, true },
        { "another command too", "ACAPI_Element_GetMemo", 1, std::string (TileScript) + "dialog 32505 click 2\ncommand cutting-loss\n", false },
        { "the palette opens", "", 0, TileScript, false },
        { "a report (message 68)", "ACAPI_Element_Get", 1, TileScript, false },
        { "the tile dialog cancelled", "", 0, "select all\ndialog 32504 click 2\ncommand tiles\n", false },
        { "stopped unseen, then tiled", "ACAPI_Element_GetMemo", 1, twice, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        // GoogleTest calls SetUp once per test, not per row. Doing it by hand gives each row a
        // fresh module and project, and the calls still pair up: the last SetUp here is undone by
        // GoogleTest's own TearDown.
        TearDown ();
        SetUp ();
        // One fault is laid down for each tiling that is to fail. In the row that tiles twice and
        // fails twice, the second tiling would otherwise succeed.
        for (int i = 0; i < c.faults; ++i)
            Host::FailOn (c.fault, 1, APIERR_GENERAL);
        FrontEnd::SessionResult r = Play (c.script);
        // A fault that is still waiting was never hit. The row would then have tested an ordinary
        // tiling, whatever its other results are.
        EXPECT_TRUE (Host::St ().faults.empty ()) << "the fault was not reached";
        EXPECT_TRUE (r.ok) << r.error;
        EXPECT_EQ (r.tilingSilent, c.silent);
        // A silent tiling names the calls that answered an error, each once.
        if (c.silent) {
            // The list has one entry even in the row with two failures, since the same call with
            // the same error is named once.
            EXPECT_EQ (r.silentTilingFailures, std::vector<std::string> { std::string (c.fault) + " answered APIERR_GENERAL" });
        }
    }
}

// Built-in steps are named by where they come from; an alert with a single
// button needs no answer.
TEST_F (WithModule, AShortfallOfABuiltInSessionNamesItsOrigin)
{
    std::vector<Step> steps;
    std::string error;
    ASSERT_TRUE (FrontEnd::ParseSession (std::string (TileScript) + "palette finalise\nselect name Vorlan_000\ndialog 32501 row 5 3\n"
                                         "dialog 32501 click 1\ncommand accessories\n", &steps, &error)) << error;
    for (Step& s : steps)
        s.line = 0;
    FrontEnd::SessionResult r = FrontEnd::RunSession (steps, nullptr, nullptr, "the --command session");
    EXPECT_FALSE (r.ok);
    EXPECT_TRUE (r.scriptShort);
    const std::string named = "the --command session (command 32501): the command asked for a point (";
    EXPECT_EQ (r.error.compare (0, named.size (), named), 0) << r.error;
    // The missing pick is charged to the script alone, so nothing may be recorded as a wrong use
    // of the host by the add-on.
    EXPECT_TRUE (Host::St ().errors.empty ());
}

TEST_F (WithModule, AnAlertOfOneButtonNeedsNoAnswer)
{
    // The edge-setter part cannot be found: the tiling says so in an alert
    // with its one button.
    Host::FailOn ("ACAPI_LibPart_Search", 1, APIERR_GENERAL);
    // Counting first makes sure that the alert looked at below was shown by this session and was
    // not there before.
    size_t before = DGTest::Alerts ().size ();
    // The script has no alert step. An alert with a choice would end the session as short of
    // input, as other tests show, whereas one with a single button leaves nothing to choose.
    FrontEnd::SessionResult r = Play ("select all\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n");
    EXPECT_TRUE (r.ok) << r.error;
    ASSERT_GT (DGTest::Alerts ().size (), before);
    const DGTest::AlertRecord& a = DGTest::Alerts ().back ();
    EXPECT_FALSE (a.button1.empty ());
    EXPECT_TRUE (a.button2.empty () && a.button3.empty ()) << a.button2;
}

// A command after which the add-on told the user that it could not do its
// work ends the session there and the run with exit 4, its outputs written
// as the project then stands.
TEST (FrontEndRun, ACommandTheAddOnCouldNotDoEndsWithExitFour)
{
    fs::path dir = TempDir ("not-done");
    nlohmann::json twice = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    // The project now has the same roof twice in the same place, so "select all" selects both and
    // the add-on refuses to tile them.
    twice["roofs"].push_back (twice["roofs"][0]);
    std::ofstream (dir / "twice.json") << twice.dump ();
    // The gable whose top material the project does not hold: the roof is
    // faulty.
    nlohmann::json unknownTop = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    unknownTop["roofs"][0]["top"]["material"] = 99;
    std::ofstream (dir / "unknown-top.json") << unknownTop.dump ();
    // The module in a folder of its own, without the temporary library.
    fs::path built (Host::DefaultModulePath ());
    fs::create_directories (dir / "nolib");
    fs::copy_file (built, dir / "nolib" / built.filename ());
    // The settings file is copied along, so the temporary library is the one thing the module does
    // not find beside it.
    fs::copy_file (SDV_EXAMPLES_DIR "/Vorlan.ini", dir / "nolib" / "Vorlan.ini");
    struct Case { const char* what; std::string project, script, module; int exitCode; std::string notDone; bool ok; };
    const std::string twicePath = (dir / "twice.json").string (), gable = SDV_EXAMPLES_DIR "/gable-roof.json";
    // An empty script means the default session, which the messages name in place of a line. The
    // outcome is the same for a report, an error alert and a dialog: the text the user saw is
    // quoted with its line breaks escaped, and ok stays true, because the script itself made no
    // mistake.
    const Case cases[] = {
        { "the same roof twice", twicePath, "", "", FrontEnd::ExitNotDone,
          "the default session (command 32500): the report \"A kijelölés dupla elemeket tartalmaz,\\r\\nígy nem lehet cserepezni!\"", true },
        // The palette step after it, which would fail, does not run.
        { "the session ends there", twicePath, TileScript + std::string ("palette finalise\n"), "", FrontEnd::ExitNotDone,
          "line 5 (command 32500): the report \"A kijelölés dupla elemeket tartalmaz,\\r\\nígy nem lehet cserepezni!\"", true },
        { "an edge-setter moved", gable, Slurp (SDV_EXAMPLES_DIR "/moved-setter.session"), "", FrontEnd::ExitNotDone,
          "line 9 (palette finalise): the report \"Az élbeállító elemek száma vagy pozíciója megváltozott,\\r\\nezért nem lehet "
          "cserepezni!\"", true },
        { "the temporary library missing", gable, "", (dir / "nolib" / built.filename ()).string (), FrontEnd::ExitNotDone,
          "the default session (command 32500): the error alert \"\\nHiányzik a szükséges könyvtár: VorlanTmp.lib: ", true },
        { "nothing selected", gable, "select none\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n", "",
          FrontEnd::ExitNotDone, "line 4 (command 32500): the report \"No selection!\"", true },
        { "no roof among the selected", SDV_EXAMPLES_DIR "/chimney.json", "select fills\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n",
          "", FrontEnd::ExitNotDone, "line 4 (command 32500): the report \"A müvelethez tetöt kell kiválasztani!\"", true },
        // Whichever button the user presses, the tiling stops.
        { "the faulty-roof dialog answered", (dir / "unknown-top.json").string (), "dialog 32510 click 1\n" + std::string (TileScript), "",
          FrontEnd::ExitNotDone, "line 6 (command 32500): dialog 32510 \"Válasszon eltérö anyagot a felsö tetösíknak\": "
          "\"A kijelölt tetök közül a(z) \"NYEREG-1\" egyedi ID-val rendelkezö elem síkja nem megfelelö.\"", true },
        { "a command done", gable, "", "", FrontEnd::ExitOk, "", true },
    };
    for (const Case& c : cases) {
        fs::path out = TempDir (std::string ("not-done.") + c.what);
        FrontEnd::Options o;
        o.projectPath = c.project;
        o.modulePath = c.module;
        o.outDir = out.string ();
        o.out = nullptr;
        if (!c.script.empty ()) {
            // The script is put beside the output folder and not into it, with the folder's name
            // and an ending of its own.
            o.scriptPath = (out.parent_path () / (out.filename ().string () + ".session")).string ();
            std::ofstream (o.scriptPath) << c.script;
        }
        testing::internal::CaptureStderr ();
        FrontEnd::RunResult r = FrontEnd::Run (o);
        std::string err = testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, c.exitCode) << c.what << "\n" << err;
        // Only the beginning is compared, because the missing library's message goes on with text
        // that depends on the machine. An empty expectation would match anything this way, so the
        // next check compares emptiness on its own.
        EXPECT_EQ (r.session.notDone.substr (0, c.notDone.size ()), c.notDone) << c.what;
        EXPECT_EQ (r.session.notDone.empty (), c.notDone.empty ()) << c.what;
        EXPECT_EQ (r.session.ok, c.ok) << c.what << "\n" << err;
        if (!c.notDone.empty ()) {
            EXPECT_NE (err.find ("The add-on could not do the work of " + c.notDone), std::string::npos) << err;
        }
        EXPECT_TRUE (fs::exists (r.jsonPath) && fs::exists (r.svgPath)) << c.what;
    }
}

TEST (FrontEndRun, ModifyingTiledObjectsAndTheFaultyRoofDialogAreWorkNotSilence)
{
    fs::path dir = TempDir ("notsilent");
    nlohmann::json gable = nlohmann::json::parse (Slurp (SDV_EXAMPLES_DIR "/gable-roof.json"));
    gable["roofs"][0]["top"]["material"] = 99;
    std::ofstream (dir / "unknown-top.json") << gable.dump ();
    // The second file names material 1 but has no materials at all, so its roof is as faulty as
    // the one that names 99. The two reach the same dialog by different ways.
    gable.erase ("materials");
    gable["roofs"][0]["top"]["material"] = 1;
    std::ofstream (dir / "no-materials.json") << gable.dump ();
    struct Case { std::string project, script; int exitCode; };
    // The first script tiles the roof and then runs the command again on the finished objects,
    // which changes them without a new tiling of a roof. In the others the dialog is what the user
    // was shown, so the runs end as work not done and not as silence.
    const Case cases[] = {
        { SDV_EXAMPLES_DIR "/gable-roof.json",
          std::string (TileScript) + "palette finalise\nselect objects\ndialog 32504 popup 19 2\ndialog 32504 click 1\ncommand tiles\n",
          FrontEnd::ExitOk },
        // The user stops at the faulty-roof dialog: nothing is tiled.
        { (dir / "unknown-top.json").string (), "dialog 32510 click 2\n" + std::string (TileScript), FrontEnd::ExitNotDone },
        { (dir / "no-materials.json").string (), "dialog 32510 click 2\n" + std::string (TileScript), FrontEnd::ExitNotDone },
    };
    for (const Case& c : cases) {
        FrontEnd::RunResult r;
        testing::internal::CaptureStderr ();
        std::string text = RunToText (c.project, c.script, dir, &r);
        testing::internal::GetCapturedStderr ();
        EXPECT_EQ (r.exitCode, c.exitCode) << c.project;
        EXPECT_FALSE (r.session.tilingSilent) << c.project;
        EXPECT_EQ (text.find ("showed nothing and changed nothing"), std::string::npos) << text;
    }
}

}   // namespace
