// The edge-setter part's shipped scripts, run as the host runs them: the
// part comes from the module's FILE 1.
#include "Gdl.hpp"
#include "Host.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Gdl;

// Degrees to radians, for the standard trigonometric functions: the angles in the globals and in
// the test cases are in degrees, so 90 * Rad is about 1.5708.
constexpr double Rad = 3.14159265358979323846 / 180.0;

// Indexed directly by status, so entry 0 is an empty filler and the statuses 1 to 14 follow. The
// tests compare these strings with what the scripts draw and list, so a change of wording or of
// text encoding on one side alone makes them fail.
const char* const StatusText[15] = {
    "", "gerinc (gerincelem nélkül)", "gerinc (gerincelemmel)", "félnyereg gerinc (gerincelem nélkül)",
    "félnyereg gerinc (gerincelemmel)", "élgerinc (gerincelem nélkül)", "élgerinc (gerincelemmel)", "oromszegély",
    "eresz", "vápa", "falcsatlakozás, kéményszegély", "pozitív törés", "negatív törés", "tetőablak", "szabadon álló"
};

// Reads the part from the module on the first call and hands the same object to every later
// caller. It is returned as const: a test that wants to change parameters or scripts works on a
// copy. After a failed load the flag stays false, so each later call tries again and reports the
// failure in its own test.
const Part& EdgeSetter ()
{
    static Part part;
    static bool loaded = false;
    if (!loaded) {
        Int32 size = 0;
        GSResModule mod = RSOpenModuleFile (Host::DefaultModulePath ().c_str ());
        const UInt8* p = static_cast<const UInt8*> (RSLoadResource (ResType ('F', 'I', 'L', 'E'), 1, mod, &size));
        std::string error;
        // The resource starts with its length as four bytes, lowest byte first, and the part
        // follows. Putting the number together byte by byte keeps it independent of alignment and
        // of the machine's byte order: 10 01 00 00 (hex) gives 272.
        if (p != nullptr && size >= 4) {
            UInt32 n = UInt32 (p[0]) | (UInt32 (p[1]) << 8) | (UInt32 (p[2]) << 16) | (UInt32 (p[3]) << 24);
            loaded = LoadPart (p + 4, n, &part, &error);
        }
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a reference. The text is empty when the resource itself
        // was not found.
        EXPECT_TRUE (loaded) << error;
    }
    return part;
}

// Start point, end point and status of one edge. The direction matters as well: with labels on,
// the sign goes to the left of it and the number to the right.
struct Edge { double x1, y1, z1, x2, y2, z2; Int32 status; };

// The edges of the sample hip roof with statuses 1 to 9.
std::vector<Edge> SampleEdges ()
{
    // Each status equals the edge's 1-based number, which lets the tests compare entry i with i.
    // All nine plan lengths are above 6, so each sign has the full size of 1.5, the figure the
    // drag tests multiply by. Edge 5 is 7.07 long in plan and, with its rise of 3.5, 7.89 in
    // space.
    return { { 0, 0, 0, 0, 10, 0, 1 }, { 0, 0, 0, 20, 0, 0, 2 }, { 20, 10, 0, 0, 10, 0, 3 }, { 20, 10, 0, 20, 0, 0, 4 },
             { 5, 5, 3.5, 0, 0, 0, 5 }, { 5, 5, 3.5, 0, 10, 0, 6 }, { 15, 5, 3.5, 20, 0, 0, 7 }, { 15, 5, 3.5, 20, 10, 0, 8 },
             { 5, 5, 3.5, 15, 5, 3.5, 9 } };
}

// Replaces the whole value, array dimensions included. A failed ASSERT leaves only this helper, so
// the calling test carries on with the parameter as it was.
void Set (ParamList* p, const char* name, const Value& v)
{
    std::string error;
    ASSERT_TRUE (SetParamValue (p, name, v, &error)) << error;
}

// Writes one number into a scalar parameter, with both indices 0. Plain integer arguments end up
// here too, through the conversion to double.
void Set (ParamList* p, const char* name, double v)
{
    std::string error;
    ASSERT_TRUE (SetParamElement (p, name, 0, 0, Scalar::Num (v), &error)) << error;
}

// Reads entry i of an array, counted from 1 as in the scripts; with i left at 0 it reads the
// scalar value. An unknown name fails the test and gives 0.0, so that the null pointer is not
// followed.
double Num (const ParamList& p, const char* name, Int32 i = 0)
{
    const Parameter* q = FindParam (p, name);
    EXPECT_NE (q, nullptr) << name;
    if (q == nullptr)
        return 0.0;
    return i > 0 ? q->value.NumAt (i) : q->value.scalar.num;
}

// Parameters as the add-on writes them when it places the object, hotspot
// arrays resized with zeros as the stand-in gives them.
ParamList Placed (const std::vector<Edge>& edges, Int32 group = 1)
{
    // A copy, so that the shared part keeps its default parameters for the tests that use it as
    // placed by hand.
    ParamList p = EdgeSetter ().params;
    std::vector<double> coords, status, zeros;
    for (const Edge& e : edges) {
        // One row of six numbers per edge, appended in the row order that the two-dimensional
        // array below takes: nine edges give 54 numbers.
        coords.insert (coords.end (), { e.x1, e.y1, e.z1, e.x2, e.y2, e.z2 });
        status.push_back (e.status);
        zeros.push_back (0.0);
    }
    Set (&p, "nEdge", double (edges.size ()));
    // Both status arrays start out equal. iApiStatus keeps the proposal while iEdgeStatus takes
    // the user's choice, and the difference of the two, times the sign size, is where a sign's
    // hotspot rests; equal arrays therefore go with hotspots at zero.
    Set (&p, "edgeCoords", Value::Array2 (Int32 (edges.size ()), 6, coords));
    Set (&p, "iEdgeStatus", Value::Array1 (status));
    Set (&p, "iApiStatus", Value::Array1 (status));
    for (const char* h : { "edgeHotspotsX", "edgeHotspotsY", "edgeHotspotsY2" })
        Set (&p, h, Value::Array1 (zeros));
    Set (&p, "dummyIndex", double (group));
    return p;
}

Globals Plan () { return Globals (); }

// The globals of a run from the settings dialog, context 5. Tests add a button number to them to
// imitate a click.
Globals Settings ()
{
    Globals g;
    g.context = 5;
    return g;
}

void ExpectClean (const std::vector<Message>& ms)
{
    // Fails on errors and on texts that begin with the eight characters "warning:". Other messages
    // pass, among them the script's own notice about a zero-length edge, which lets tests with
    // faulty edges use these helpers as well.
    for (const Message& m : ms)
        EXPECT_TRUE (!m.error && m.text.compare (0, 8, "warning:") != 0) << MessageText (m);
}

ParamList Settled (const ParamRun& run)
{
    // Takes the parameters out of a run only after checking that it gave no error or warning and
    // that repeated script runs came to rest. A test that also needs the value lists or the hidden
    // names keeps the ParamRun itself.
    ExpectClean (run.messages);
    EXPECT_TRUE (run.settled);
    return run.params;
}

Drawing2D Draw (const ParamList& p, const Globals& g = Globals ())
{
    Drawing2D d = Run2D (EdgeSetter (), p, g);
    ExpectClean (d.messages);
    return d;
}

std::vector<const Prim2D*> Select (const Drawing2D& d, PrimKind kind, Int32 drawIndex, bool projected = false)
{
    // Picks primitives by kind, draw index and projection, in drawing order. Index 10 holds the
    // edges, 20 the sign circles and palette cells, 30 the symbols and, projected, the status
    // text. The pointers lead into d.prims, so the drawing must outlive the result.
    std::vector<const Prim2D*> out;
    for (const Prim2D& p : d.prims)
        if (p.kind == kind && p.drawIndex == drawIndex && p.projected == projected)
            out.push_back (&p);
    return out;
}

// The filled circles of the signs (the palette cells have five corners).
std::vector<const Prim2D*> SignCircles (const Drawing2D& d)
{
    std::vector<const Prim2D*> out;
    for (const Prim2D* p : Select (d, PrimKind::Poly, 20))
        if (p->points.size () > 5)
            out.push_back (p);
    return out;
}

Point2 Centre (const Prim2D& poly)
{
    // The middle of the bounding box and not the mean of the points, so that a corner listed twice
    // does not pull the result to its side. An x range of 3 to 4.5 gives 3.75.
    double minx = 1e30, maxx = -1e30, miny = 1e30, maxy = -1e30;
    for (const Point2& q : poly.points) {
        minx = std::min (minx, q.x);
        maxx = std::max (maxx, q.x);
        miny = std::min (miny, q.y);
        maxy = std::max (maxy, q.y);
    }
    return Point2 { (minx + maxx) / 2, (miny + maxy) / 2 };
}

double Diameter (const Prim2D& poly)
{
    // Measured in x only, which is enough for a circle in any rotation but would be wrong for a
    // turned rectangle.
    double minx = 1e30, maxx = -1e30;
    for (const Point2& q : poly.points) {
        minx = std::min (minx, q.x);
        maxx = std::max (maxx, q.x);
    }
    return maxx - minx;
}

// The user drags edge i's sign by (along, up) sign sizes in the sign's own
// frame, from where its moving hotspot is drawn.
ParamRun DragSign (const ParamList& p, Int32 i, double along, double up, const Globals& g = Globals ())
{
    // The part is drawn first, because the place and the frame of the hotspot come from the
    // drawing and not from the parameters. Two hotspots can be dragged: an up of exactly 0 takes
    // the sideways one, any other value the one that opens the palette.
    Drawing2D d = Draw (p, g);
    const Prim2D* mv = FindMovingHotspot (d.prims, up == 0.0 ? "edgeHotspotsX" : "edgeHotspotsY", i);
    EXPECT_NE (mv, nullptr);
    if (mv == nullptr)
        return ParamRun ();
    // The size is measured on the circle as drawn, which makes the drag distance fit short edges
    // too. 1.5 is used if there are fewer circles than i.
    double s = SignCircles (d).size () >= size_t (i) ? Diameter (*SignCircles (d)[size_t (i) - 1]) : 1.5;
    // Elements 0 and 3 of the frame are its x axis, 1 and 4 its y axis. In an unturned frame with
    // a sign of 1.5, an along of 1.4 moves the target 2.1 to the right.
    Point2 target { mv->at.x + (mv->frame[0] * along + mv->frame[1] * up) * s,
                    mv->at.y + (mv->frame[3] * along + mv->frame[4] * up) * s };
    return DragHotspot (EdgeSetter (), p, g, d.prims, *mv, target);
}

// ---------------------------------------------------------------- dragging
TEST (EdgeSetterDrag, OneStatusPerSignSizeWithHalvesTowardsTheProposal)
{
    // The drag is rounded to whole signs, exact halves go to the side of the proposal, and the
    // result is held within 1 to 14. From edge 8, 1.6 signs give 10, while 1.5 gives 9 and -1.5
    // gives 7; 20 signs stop at 14 and -20 at 1.
    struct Case { Int32 edge; double along; Int32 status; };
    const Case cases[] = {
        { 8, 1.4, 9 }, { 8, 1.6, 10 }, { 8, 0.5, 8 }, { 8, -0.5, 8 }, { 8, 1.5, 9 }, { 8, -1.5, 7 },
        { 8, -1.4, 7 }, { 8, -1.6, 6 }, { 8, 0.3, 8 }, { 8, 20, 14 }, { 8, -20, 1 }, { 1, -1.4, 1 }, { 9, 4.6, 14 },
    };
    for (const Case& c : cases) {
        ParamList before = Placed (SampleEdges ());
        ParamList after = Settled (DragSign (before, c.edge, c.along, 0));
        SCOPED_TRACE (std::to_string (c.edge) + " by " + std::to_string (c.along));
        EXPECT_EQ (Num (after, "iEdgeStatus", c.edge), c.status);
        // The hotspot snaps to the chosen cell.
        EXPECT_DOUBLE_EQ (Num (after, "edgeHotspotsX", c.edge), (c.status - c.edge) * 1.5);
        // The proposals must survive for all edges, the dragged one included, since later drags
        // are measured from them. The other edges keep their status and their hotspot.
        for (Int32 i = 1; i <= 9; ++i) {
            EXPECT_EQ (Num (after, "iApiStatus", i), i);
            if (i != c.edge) {
                EXPECT_EQ (Num (after, "iEdgeStatus", i), i);
                EXPECT_EQ (Num (after, "edgeHotspotsX", i), 0.0);
            }
        }
        EXPECT_EQ (Num (after, "migVersion"), 20130923);
        EXPECT_EQ (Num (after, "versionInteger"), 100);
    }
}

TEST (EdgeSetterDrag, SmallerSignsMeasureInTheirOwnSize)
{
    // A 4-long edge has a sign of 1: 1.4 of it raises the status by one.
    ParamList p = Placed ({ { 0, 0, 0, 4, 0, 0, 8 } });
    ParamList after = Settled (DragSign (p, 1, 1.4, 0));
    EXPECT_EQ (Num (after, "iEdgeStatus", 1), 9);
    // The hotspot entry is a length and not a count of signs: one step on this edge is 1.0, where
    // the longer edges of the sample have 1.5.
    EXPECT_DOUBLE_EQ (Num (after, "edgeHotspotsX", 1), 1.0);
}

TEST (EdgeSetterDrag, TurnedAndMirroredObjectsDragInTheSignsFrame)
{
    // The target is built in the frame the hotspot was drawn with, so the same 2.3 signs must give
    // the same two steps, from 5 to 7, under rotation, mirroring and a turned view.
    struct Case { double rot; Int32 mirrored; double view; };
    const Case cases[] = { { 90, 0, 0 }, { 200, 1, 0 }, { 30, 0, 45 } };
    for (const Case& c : cases) {
        Globals g;
        g.symbRotangle = c.rot;
        g.symbMirrored = c.mirrored;
        g.viewRotangle = c.view;
        ParamList after = Settled (DragSign (Placed (SampleEdges ()), 5, 2.3, 0, g));
        EXPECT_EQ (Num (after, "iEdgeStatus", 5), 7) << c.rot;
    }
}

TEST (EdgeSetterPalette, OpensOneSignSizeAboveWithTheProposedCellOverTheSign)
{
    // The pull of 1.3 signs is 1.95 long but the hotspot settles at 1.5: only the fact that the
    // sign was pulled up counts, not how far. The status stays as it was.
    ParamList p = Settled (DragSign (Placed (SampleEdges ()), 8, 0, 1.3));
    EXPECT_DOUBLE_EQ (Num (p, "edgeHotspotsY", 8), 1.5);
    EXPECT_DOUBLE_EQ (Num (p, "edgeHotspotsY2", 8), 1.5);
    EXPECT_EQ (Num (p, "iEdgeStatus", 8), 8);

    Drawing2D d = Draw (p);
    Point2 sign = Centre (*SignCircles (d)[7]);
    std::vector<Point2> cells;
    for (const Prim2D* q : Select (d, PrimKind::Poly, 20))
        if (q->points.size () == 5)
            cells.push_back (Centre (*q));
    ASSERT_EQ (cells.size (), 14u);
    // Cell j stands j - 8 signs from the sign, because 8 is the proposal here. The row therefore
    // runs from -10.5 for status 1 to +9 for status 14, with cell 8 straight above the sign.
    for (Int32 j = 1; j <= 14; ++j) {
        EXPECT_NEAR (cells[size_t (j - 1)].x, sign.x + (j - 8) * 1.5, 1e-9) << j;
        EXPECT_NEAR (cells[size_t (j - 1)].y, sign.y + 1.5, 1e-9) << j;
    }
    // The current status's text, once, 2/3 of a sign above the row, over the sign.
    std::vector<const Prim2D*> texts = Select (d, PrimKind::Text, 30, true);
    ASSERT_EQ (texts.size (), 1u);
    EXPECT_EQ (texts[0]->text, StatusText[8]);
    EXPECT_EQ (texts[0]->pen, Num (p, "penSign"));
    EXPECT_NEAR (texts[0]->at.x, sign.x, 1e-9);
    // 1.5 up to the middle of the row and then 2/3 of 1.5, which is 1.0, to the text. Its height
    // of 0.5 is a third of the sign.
    EXPECT_NEAR (texts[0]->at.y, sign.y + 1.5 + 1.0, 1e-9);
    EXPECT_NEAR (texts[0]->textHeight, 0.5, 1e-12);
    std::vector<const Prim2D*> boxes = Select (d, PrimKind::Poly, 30, true);
    ASSERT_EQ (boxes.size (), 1u);
    EXPECT_EQ (boxes[0]->pen, Num (p, "fillPen"));
    EXPECT_EQ (boxes[0]->fillBackPen, Num (p, "fillBackPen"));

    // Picking a cell of the open palette: the hotspot sits on that cell.
    p = Settled (DragSign (p, 8, 2, 0));
    EXPECT_EQ (Num (p, "iEdgeStatus", 8), 10);
    EXPECT_DOUBLE_EQ (Num (p, "edgeHotspotsY", 8), 1.5);
    d = Draw (p);
    const Prim2D* mv = FindMovingHotspot (d.prims, "edgeHotspotsX", 8);
    ASSERT_NE (mv, nullptr);
    // Two steps of 1.5 from the proposal, and still 1.5 up: picking a cell leaves the palette
    // open.
    EXPECT_DOUBLE_EQ (mv->local.x, 3.0);
    EXPECT_DOUBLE_EQ (mv->local.y, 1.5);
    EXPECT_EQ (Select (d, PrimKind::Text, 30, true)[0]->text, StatusText[10]);
}

TEST (EdgeSetterPalette, AnotherSignOrAnotherChangeClosesIt)
{
    ParamList open = Settled (DragSign (Placed (SampleEdges ()), 8, 0, 1));
    ASSERT_DOUBLE_EQ (Num (open, "edgeHotspotsY", 8), 1.5);

    // Each case starts again from the open palette and not from the result before it; otherwise
    // the palette would already be closed and the later checks would show nothing.
    ParamList p = Settled (DragSign (open, 3, 1.4, 0));
    EXPECT_EQ (Num (p, "edgeHotspotsY", 8), 0.0);
    EXPECT_EQ (Num (p, "iEdgeStatus", 3), 4);

    p = Settled (DragSign (open, 2, 0, 1));
    EXPECT_EQ (Num (p, "edgeHotspotsY", 8), 0.0);
    EXPECT_DOUBLE_EQ (Num (p, "edgeHotspotsY", 2), 1.5);

    p = Settled (ChangeParameter (EdgeSetter (), open, Plan (), "penEdge", Scalar::Num (3)));
    EXPECT_EQ (Num (p, "edgeHotspotsY", 8), 0.0);
    // No parameter changes here; a plain run for the settings dialog is enough to close the
    // palette.
    p = Settled (RunParameterScript (EdgeSetter (), open, Settings ()));
    EXPECT_EQ (Num (p, "edgeHotspotsY", 8), 0.0);
    // A drag downwards does not open it.
    p = Settled (DragSign (Placed (SampleEdges ()), 8, 0, -1));
    EXPECT_EQ (Num (p, "edgeHotspotsY", 8), 0.0);
}

// ---------------------------------------------------------------- settings dialog
TEST (EdgeSetterSettings, EdgeStatMovesTheHotspotToItsRestPlace)
{
    // Choosing an edge loads its status into edgeStat; writing edgeStat then sends the value back
    // to that edge. The hotspot has to follow, to (7 - 3) * 1.5 = 6, or the next run would find
    // the sign off its place.
    ParamList p = Settled (ChangeParameter (EdgeSetter (), Placed (SampleEdges ()), Settings (), "nSelected", Scalar::Num (3)));
    EXPECT_EQ (Num (p, "edgeStat"), 3);
    p = Settled (ChangeParameter (EdgeSetter (), p, Settings (), "edgeStat", Scalar::Num (7)));
    EXPECT_EQ (Num (p, "iEdgeStatus", 3), 7);
    EXPECT_DOUBLE_EQ (Num (p, "edgeHotspotsX", 3), (7 - 3) * 1.5);
    EXPECT_EQ (Num (p, "iApiStatus", 3), 3);

    // A row button selects the row; edgeStat follows its edge.
    Globals g = Settings ();
    // A row button's number is 2000 plus the row, so 2005 selects edge 5.
    g.uiButtonId = 2005;
    p = Settled (RunParameterScript (EdgeSetter (), p, g));
    EXPECT_EQ (Num (p, "nSelected"), 5);
    // On a change of row edgeStat must be read from the new edge and not written to it. Edge 5
    // still has status 5, and edge 3 keeps the 7 it was given before.
    EXPECT_EQ (Num (p, "edgeStat"), 5);
    EXPECT_EQ (Num (p, "iEdgeStatus", 3), 7);
}

TEST (EdgeSetterSettings, PagingStaysWithinTheRows)
{
    // Buttons 1500 to 1503 mean first, up, down and last; 0 is no button. The dialog shows five
    // rows, so nine edges can start at row 5 at the latest, and with five or fewer the start goes
    // back to 1: three edges from row 2 give 1 even after a step down.
    struct Case { Int32 edges; Int32 start; Int32 button; Int32 result; };
    const Case cases[] = {
        { 9, 1, 1502, 2 }, { 9, 5, 1502, 5 }, { 9, 3, 1501, 2 }, { 9, 1, 1501, 1 }, { 9, 4, 1500, 1 },
        { 9, 1, 1503, 5 }, { 9, 2, 0, 2 }, { 3, 1, 1503, 1 }, { 3, 2, 1502, 1 }, { 3, 1, 1501, 1 }, { 1, 1, 1503, 1 },
    };
    for (const Case& c : cases) {
        std::vector<Edge> edges = SampleEdges ();
        edges.resize (size_t (c.edges));
        ParamList p = Placed (edges);
        Set (&p, "nUiStart", c.start);
        Globals g = Settings ();
        g.uiButtonId = c.button;
        ParamRun run = RunParameterScript (EdgeSetter (), p, g);
        EXPECT_EQ (Num (Settled (run), "nUiStart"), c.result) << c.edges << " edges from " << c.start << ", button " << c.button;
        EXPECT_GE (run.runs, 1);
    }
}

TEST (EdgeSetterSettings, PenTwinsStayInRange)
{
    // A pen and its twin hold the same number, and the one that was changed sets both, after being
    // brought into range. Pens run from 1 to 255; the background pen may also be -1, so -5 becomes
    // -1 there while 0 in penEdge becomes 1.
    struct Case { const char* changed; double value; const char* pen; const char* twin; double result; };
    const Case cases[] = {
        { "iPenEdge", 300, "penEdge", "iPenEdge", 255 }, { "iPenEdge", 0, "penEdge", "iPenEdge", 1 },
        { "penSign", 12, "penSign", "iPenSign", 12 }, { "iPenSign", 9, "penSign", "iPenSign", 9 },
        { "iFillPen", 40, "fillPen", "iFillPen", 40 }, { "fillPen", 0, "fillPen", "iFillPen", 1 },
        { "iFillBackPen", -5, "fillBackPen", "iFillBackPen", -1 }, { "fillBackPen", -1, "fillBackPen", "iFillBackPen", -1 },
        { "fillBackPen", 400, "fillBackPen", "iFillBackPen", 255 }, { "iFillBackPen", 256, "fillBackPen", "iFillBackPen", 255 },
        { "iPenText", 7, "penText", "iPenText", 7 }, { "penText", 0, "penText", "iPenText", 1 },
    };
    for (const Case& c : cases) {
        ParamList p = Settled (ChangeParameter (EdgeSetter (), Placed (SampleEdges ()), Settings (), c.changed, Scalar::Num (c.value)));
        EXPECT_EQ (Num (p, c.pen), c.result) << c.changed << " = " << c.value;
        EXPECT_EQ (Num (p, c.twin), c.result) << c.changed << " = " << c.value;
    }
}

TEST (EdgeSetterSettings, LabelSettingsAndTheHandPlacedPart)
{
    ParamRun run = ChangeParameter (EdgeSetter (), Placed (SampleEdges ()), Settings (), "fontSize", Scalar::Num (0));
    ParamList p = Settled (run);
    EXPECT_EQ (Num (p, "fontSize"), 1.0);
    // With the labels off, the parameters that only shape the labels are both hidden and locked.
    // The switch itself must stay visible, or the labels could not be turned on again.
    const std::set<std::string> labelParams = { "font", "fontSize", "penText", "iPenText", "bTextBold", "bTextItalic", "bTextUnder", "bTextStrike" };
    for (const std::string& n : labelParams) {
        EXPECT_EQ (run.hidden.count (n), 1u) << n;
        EXPECT_EQ (run.locked.count (n), 1u) << n;
    }
    EXPECT_EQ (run.hidden.count ("bShowEdgeText"), 0u);
    // The count is asserted before the list is read, because indexing a map with an absent name
    // would quietly add an empty entry.
    ASSERT_EQ (run.valueLists.count ("font"), 1u);
    EXPECT_TRUE (run.valueLists["font"].custom);
    EXPECT_EQ (run.valueLists["font"].values.size (), Settings ().fontNames.size ());
    ASSERT_EQ (run.valueLists.count ("edgeStat"), 1u);
    EXPECT_EQ (run.valueLists["edgeStat"].values.size (), 14u);

    run = ChangeParameter (EdgeSetter (), p, Settings (), "bShowEdgeText", Scalar::Num (1));
    Settled (run);
    EXPECT_TRUE (run.hidden.empty ());

    // Placed by hand: the label switch and the 2D representation title are
    // hidden and locked.
    run = RunParameterScript (EdgeSetter (), EdgeSetter ().params, Settings ());
    Settled (run);
    for (const char* n : { "bShowEdgeText", "gs_2D_representation" }) {
        EXPECT_EQ (run.hidden.count (n), 1u) << n;
        EXPECT_EQ (run.locked.count (n), 1u) << n;
    }
}

TEST (EdgeSetterSettings, AsPlacedNothingMovesAndNoPaletteIsOpen)
{
    ParamList placed = Placed (SampleEdges ());
    // A run without any change must leave a freshly placed object as it is, in the editor and the
    // settings (1 and 5) as well as in context 2.
    for (Int32 context : { 1, 2, 5 }) {
        Globals g;
        g.context = context;
        ParamList p = Settled (RunParameterScript (EdgeSetter (), placed, g));
        for (Int32 i = 1; i <= 9; ++i) {
            EXPECT_EQ (Num (p, "iEdgeStatus", i), i);
            EXPECT_EQ (Num (p, "edgeHotspotsX", i), 0.0);
            EXPECT_EQ (Num (p, "edgeHotspotsY", i), 0.0);
            EXPECT_EQ (Num (p, "edgeHotspotsY2", i), 0.0);
        }
    }
    // Hotspot entries left over from elsewhere go back to their rest places.
    Set (&placed, "edgeHotspotsX", Value::Array1 ({ 0, 0.4, 0, 0, 0, 0, 0, 9.1, 0 }));
    // Edge 3 now has status 5 against a proposal of 3, so its rest place is 2 * 1.5 = 3. Entry 8
    // is 9.1, which as a drag would mean six steps, but no parameter is reported as changed in
    // this run and so the status must not move.
    Set (&placed, "iEdgeStatus", Value::Array1 ({ 1, 2, 5, 4, 5, 6, 7, 8, 9 }));
    ParamList p = Settled (RunParameterScript (EdgeSetter (), placed, Plan ()));
    EXPECT_EQ (Num (p, "edgeHotspotsX", 2), 0.0);
    EXPECT_DOUBLE_EQ (Num (p, "edgeHotspotsX", 3), 2 * 1.5);
    EXPECT_EQ (Num (p, "edgeHotspotsX", 8), 0.0);
    EXPECT_EQ (Num (p, "iEdgeStatus", 8), 8);
}

TEST (EdgeSetterDrag, TheFirstSignOffItsPlaceIsTheMovedOne)
{
    // Two signs off their rest places sideways: the first one counts, the
    // later one goes back.
    ParamList p = Placed (SampleEdges ());
    // 1.6 / 1.5 rounds to one step, which takes edge 3 from 3 to 4 and its hotspot to 1.5. The 4.4
    // of edge 7 would be three steps; it is dropped and the entry returns to 0, so one run changes
    // one status at most.
    Set (&p, "edgeHotspotsX", Value::Array1 ({ 0, 0, 1.6, 0, 0, 0, 4.4, 0, 0 }));
    ParamList after = Settled (ChangeParameter (EdgeSetter (), p, Plan (), "edgeHotspotsX", Scalar::Num (1.6), 3));
    EXPECT_EQ (Num (after, "iEdgeStatus", 3), 4);
    EXPECT_DOUBLE_EQ (Num (after, "edgeHotspotsX", 3), 1.5);
    EXPECT_EQ (Num (after, "iEdgeStatus", 7), 7);
    EXPECT_EQ (Num (after, "edgeHotspotsX", 7), 0.0);

    // No sign moved sideways: the last one newly pulled up opens its palette.
    p = Placed (SampleEdges ());
    Set (&p, "edgeHotspotsY", Value::Array1 ({ 0, 0.7, 0, 0, 0, 0, 0.9, 0, 0 }));
    // Entry 2 is the one reported as changed, yet edge 7 gets the palette: the choice is made from
    // the array's contents and not from the reported index.
    after = Settled (ChangeParameter (EdgeSetter (), p, Plan (), "edgeHotspotsY", Scalar::Num (0.7), 2));
    EXPECT_EQ (Num (after, "edgeHotspotsY", 2), 0.0);
    EXPECT_DOUBLE_EQ (Num (after, "edgeHotspotsY", 7), 1.5);
    for (Int32 i = 1; i <= 9; ++i)
        EXPECT_EQ (Num (after, "iEdgeStatus", i), i);
}

TEST (EdgeSetterSettings, ValueListsAndPenTwinsOnlyInTheEditorAndTheSettings)
{
    for (Int32 context : { 1, 5 }) {
        Globals g;
        g.context = context;
        ParamRun run = ChangeParameter (EdgeSetter (), Placed (SampleEdges ()), g, "iPenSign", Scalar::Num (33));
        ParamList p = Settled (run);
        EXPECT_EQ (Num (p, "penSign"), 33);
        for (const char* pen : { "penEdge", "penSign", "fillPen", "penText" }) {
            ASSERT_EQ (run.valueLists.count (pen), 1u) << pen;
            const ValueList& l = run.valueLists[pen];
            ASSERT_EQ (l.ranges.size (), 1u) << pen;
            EXPECT_EQ (l.ranges[0].lo, 1);
            EXPECT_EQ (l.ranges[0].hi, 255);
        }
        // The background pen has no list although its twin and its range are handled; the other
        // four pens are listed as 1 to 255.
        EXPECT_EQ (run.valueLists.count ("fillBackPen"), 0u);
        ASSERT_EQ (run.valueLists.count ("gs_ui_current_page"), 1u);
        EXPECT_EQ (run.valueLists["gs_ui_current_page"].values.size (), 2u);
        ASSERT_EQ (run.valueLists.count ("nSelected"), 1u);
        ASSERT_EQ (run.valueLists["nSelected"].ranges.size (), 1u);
        EXPECT_EQ (run.valueLists["nSelected"].ranges[0].hi, 9);
    }
    // In the plan the twins are left alone and nothing is listed.
    ParamRun run = ChangeParameter (EdgeSetter (), Placed (SampleEdges ()), Plan (), "iPenSign", Scalar::Num (33));
    ParamList p = Settled (run);
    // 6 is the part's default pen. The new value stays in the twin alone, because this run is
    // neither in the editor nor in the settings.
    EXPECT_EQ (Num (p, "penSign"), 6);
    EXPECT_EQ (Num (p, "iPenSign"), 33);
    EXPECT_TRUE (run.valueLists.empty ());
    EXPECT_TRUE (run.hidden.empty ());
    // A selection beyond the edges is brought back by its range.
    ParamList q = Placed (SampleEdges ());
    p = Settled (ChangeParameter (EdgeSetter (), q, Settings (), "nSelected", Scalar::Num (12)));
    EXPECT_EQ (Num (p, "nSelected"), 9);
    EXPECT_EQ (Num (p, "edgeStat"), 9);
}

TEST (EdgeSetterSettings, VersionsAfterAnyChange)
{
    struct Case { const char* name; double value; Int32 context; };
    const Case cases[] = { { "fontSize", 2.5, 5 }, { "penEdge", 4, 2 }, { "nEdge", 9, 1 }, { "edgeStat", 2, 5 } };
    for (const Case& c : cases) {
        ParamList p = Placed (SampleEdges ());
        // Both numbers are cleared first, so that the checks below prove the script wrote them and
        // do not merely find the defaults.
        Set (&p, "migVersion", 0);
        Set (&p, "versionInteger", 0);
        Globals g;
        g.context = c.context;
        p = Settled (ChangeParameter (EdgeSetter (), p, g, c.name, Scalar::Num (c.value)));
        EXPECT_EQ (Num (p, "migVersion"), 20130923) << c.name;
        EXPECT_EQ (Num (p, "versionInteger"), 100) << c.name;
        // The name of the parameter that was changed last stays in the object, whatever the
        // context.
        EXPECT_EQ (FindParam (p, "modParName")->value.scalar.text, c.name);
    }
}

// ---------------------------------------------------------------- plan drawing
TEST (EdgeSetterPlan, RidgeTileStatusesDrawThreeParallelLines)
{
    for (Int32 status = 1; status <= 14; ++status) {
        Drawing2D d = Draw (Placed ({ { 0, 0, 0, 10, 0, 0, status } }));
        std::vector<const Prim2D*> lines = Select (d, PrimKind::Line, 10);
        bool tiles = status == 2 || status == 4 || status == 6;
        ASSERT_EQ (lines.size (), tiles ? 3u : 1u) << status;
        EXPECT_EQ (Select (d, PrimKind::HotLine, 10).size (), 1u);
        std::vector<double> ys;
        for (const Prim2D* l : lines) {
            EXPECT_NEAR (l->a.y, l->b.y, 1e-12);
            EXPECT_NEAR (l->b.x - l->a.x, 10, 1e-12);
            ys.push_back (l->a.y);
        }
        if (tiles) {
            // Sorted because the order in which the three lines are drawn is not part of the
            // check.
            std::sort (ys.begin (), ys.end ());
            EXPECT_NEAR (ys[0], -0.1, 1e-12);
            EXPECT_NEAR (ys[1], 0.0, 1e-12);
            EXPECT_NEAR (ys[2], 0.1, 1e-12);
        }
    }
}

TEST (EdgeSetterPlan, SignSizeFollowsThePlanLength)
{
    // A quarter of the plan length, at most 1.5, which is reached at a length of 6; 5.9 gives
    // 1.475. The edge rises by 3, so measuring in space would show up at once: the first case
    // would be 3.61 long and have a sign of 0.90 instead of 0.5.
    struct Case { double length; double sign; };
    const Case cases[] = { { 2, 0.5 }, { 4, 1.0 }, { 5.9, 1.475 }, { 6, 1.5 }, { 12, 1.5 } };
    for (const Case& c : cases) {
        // Slanted in 3D: only the plan length counts.
        Drawing2D d = Draw (Placed ({ { 1, 2, 0, 1 + c.length, 2, 3, 14 } }));
        std::vector<const Prim2D*> signs = SignCircles (d);
        ASSERT_EQ (signs.size (), 1u);
        EXPECT_NEAR (Diameter (*signs[0]), c.sign, 1e-9) << c.length;
        EXPECT_NEAR (Centre (*signs[0]).x, 1 + c.length / 2, 1e-9);
        EXPECT_NEAR (Centre (*signs[0]).y, 2, 1e-9);
        EXPECT_EQ (signs[0]->fillPen, 19);
        EXPECT_EQ (signs[0]->fillBackPen, 19);
        EXPECT_EQ (signs[0]->fillType, 65);
    }
}

TEST (EdgeSetterPlan, APartPlacedByHandDrawsTheSampleRoof)
{
    Drawing2D d = Draw (EdgeSetter ().params);
    EXPECT_EQ (Select (d, PrimKind::HotLine, 10).size (), 9u);
    // One line for each of the nine edges, and two more for each of the statuses 2, 4 and 6.
    EXPECT_EQ (Select (d, PrimKind::Line, 10).size (), 9u + 3 * 2);
    EXPECT_EQ (SignCircles (d).size (), 9u);
    // The symbols of statuses 1 to 9.
    EXPECT_EQ (Select (d, PrimKind::Line, 30).size (), 2u + 2 + 2 + 3 + 4 + 5 + 3 + 3 + 7);
    EXPECT_EQ (Select (d, PrimKind::Arc, 30).size (), 3u);
    EXPECT_EQ (Select (d, PrimKind::Rect, 30).size (), 1u);
    // Hotspots: both ends of every edge, and two triples per sign.
    Int32 ends = 0, editable = 0;
    // The fixed hotspots are numbered from 1 and the editable ones from 100000, each without gaps
    // in drawing order. The two ranges must not meet, since the number tells one hotspot from
    // another.
    for (const Prim2D& p : d.prims) {
        if (p.kind != PrimKind::Hotspot)
            continue;
        if (p.paramName.empty ()) {
            EXPECT_EQ (p.unId, ++ends);
        } else {
            EXPECT_EQ (p.unId, 100000 + editable++);
        }
    }
    EXPECT_EQ (ends, 18);
    // Two triples, one sideways and one upwards, make six editable hotspots for each of the nine
    // signs.
    EXPECT_EQ (editable, 9 * 6);

    // Without an add-on to place it, the part shows no pages to edit, only a picture and a notice.
    UiDialog ui = RunUi (EdgeSetter (), EdgeSetter ().params, Settings ());
    ExpectClean (ui.messages);
    EXPECT_EQ (ui.title, "Tető élek beállítása");
    ASSERT_EQ (ui.controls.size (), 2u);
    const UiControl& pict = ui.controls[0];
    EXPECT_EQ (pict.kind, UiKind::Pict);
    EXPECT_EQ (pict.picture, 3);
    EXPECT_EQ ((std::vector<Int32> { pict.x, pict.y, pict.w, pict.h }), (std::vector<Int32> { 15, 54, 35, 35 }));
    const UiControl& notice = ui.controls[1];
    EXPECT_EQ (notice.text, "Ez az elem csak apival lehelyezhető. Kérem, használja a cserepező add-ont.");
    EXPECT_EQ ((std::vector<Int32> { notice.x, notice.y, notice.w, notice.h }), (std::vector<Int32> { 60, 65, 360, 30 }));
}

TEST (EdgeSetterPlan, LabelsPutSignsLeftAndNumbersRight)
{
    ParamList p = Placed ({ { 0, 0, 0, 10, 0, 0, 8 }, { 10, 0, 0, 10, 10, 0, 8 } });
    Set (&p, "bShowEdgeText", 1);
    Drawing2D d = Draw (p);
    std::vector<const Prim2D*> signs = SignCircles (d);
    ASSERT_EQ (signs.size (), 2u);
    EXPECT_NEAR (Centre (*signs[0]).x, 5, 1e-9);
    EXPECT_NEAR (Centre (*signs[0]).y, 0.75, 1e-9);
    // The second edge runs along +y, so its left is -x: the sign moves by half its size to 9.25,
    // and the label goes to the other side, to 10.18.
    EXPECT_NEAR (Centre (*signs[1]).x, 10 - 0.75, 1e-9);
    EXPECT_NEAR (Centre (*signs[1]).y, 5, 1e-9);
    // The label size: 3 mm at 1:100 high, two blanks of 0.6 of the size wide.
    std::vector<const Prim2D*> labels;
    for (const Prim2D& q : d.prims)
        if (q.kind == PrimKind::Text && !q.projected)
            labels.push_back (&q);
    ASSERT_EQ (labels.size (), 2u);
    EXPECT_EQ (labels[0]->text, "1");
    EXPECT_EQ (labels[1]->text, "2");
    EXPECT_NEAR (labels[0]->at.x, 5, 1e-9);
    EXPECT_NEAR (labels[0]->at.y, -0.18, 1e-9);
    EXPECT_NEAR (labels[1]->at.x, 10.18, 1e-9);
    EXPECT_EQ (labels[0]->pen, 6);
    EXPECT_EQ (labels[0]->style.anchor, 5);
    EXPECT_EQ (labels[0]->style.font, "Arial");

    struct Case { double rot; double view; double turn; };
    // The number is turned over when rotation and view angle together, taken within 0 to 360, are
    // above 90 and up to 270. So 90 stays and 91 turns, 270 turns and 271 does not; -100 counts as
    // 260 and 400 as 40.
    const Case turns[] = { { 0, 0, 0 }, { 90, 0, 0 }, { 91, 0, 180 }, { 180, 0, 180 }, { 270, 0, 180 },
                           { 271, 0, 0 }, { -100, 0, 180 }, { 0, 100, 180 }, { 400, 0, 0 } };
    for (const Case& c : turns) {
        Globals g;
        g.symbRotangle = c.rot;
        g.viewRotangle = c.view;
        Drawing2D t = Draw (p, g);
        for (const Prim2D& q : t.prims)
            if (q.kind == PrimKind::Text && !q.projected) {
                // The remainder brings the difference into -180 to 180, so angles that differ by a
                // full turn count as equal.
                EXPECT_NEAR (std::fabs (std::remainder (q.textAngle - c.turn, 360.0)), 0, 1e-9) << c.rot << " + " << c.view;
            }
    }
}

TEST (EdgeSetterPlan, SignsStayUprightOnTheScreen)
{
    // Whatever the turn, the palette row runs along the screen's x.
    struct Case { double rot; Int32 mirrored; };
    const Case cases[] = { { 0, 0 }, { 90, 0 }, { 33, 1 }, { 250, 0 } };
    for (const Case& c : cases) {
        Globals g;
        g.symbRotangle = c.rot;
        g.symbMirrored = c.mirrored;
        ParamList p = Settled (DragSign (Placed (SampleEdges ()), 2, 0, 1, g));
        Drawing2D d = Draw (p, g);
        std::vector<Point2> cells;
        for (const Prim2D* q : Select (d, PrimKind::Poly, 20))
            if (q->points.size () == 5)
                cells.push_back (Centre (*q));
        ASSERT_EQ (cells.size (), 14u);
        // Object to screen: mirror in x, then turn by the rotation.
        auto screen = [&] (Point2 q) {
            // The mirroring comes first and the rotation second; in the other order a mirrored
            // object would turn the wrong way and the row would not come out level.
            double x = c.mirrored ? -q.x : q.x;
            return Point2 { x * std::cos (c.rot * Rad) - q.y * std::sin (c.rot * Rad), x * std::sin (c.rot * Rad) + q.y * std::cos (c.rot * Rad) };
        };
        // From the first cell to the fourteenth there are 13 steps of 1.5, so 19.5 along the
        // screen's x and nothing in y.
        Point2 a = screen (cells[0]), b = screen (cells[13]);
        EXPECT_NEAR (b.x - a.x, 13 * 1.5, 1e-9) << c.rot;
        EXPECT_NEAR (b.y - a.y, 0, 1e-9) << c.rot;
    }
}

TEST (EdgeSetterPlan, FaultyEdgesAreReportedAndDrawingGoesOn)
{
    // The ends of the first edge differ in height only, so its length in plan is zero although it
    // is 1 long in space. The second edge is sound and must still be drawn.
    ParamList p = Placed ({ { 3, 3, 0, 3, 3, 1, 8 }, { 0, 0, 0, 10, 0, 0, 8 } });
    for (ScriptKind k : { ScriptKind::TwoD, ScriptKind::ThreeD, ScriptKind::Parameter, ScriptKind::Ui }) {
        std::vector<Message> ms;
        if (k == ScriptKind::TwoD) ms = Run2D (EdgeSetter (), p, Plan ()).messages;
        if (k == ScriptKind::ThreeD) ms = Run3D (EdgeSetter (), p, Plan ()).messages;
        if (k == ScriptKind::Parameter) ms = RunParameterScript (EdgeSetter (), p, Settings ()).messages;
        if (k == ScriptKind::Ui) ms = RunUi (EdgeSetter (), p, Settings ()).messages;
        ASSERT_EQ (ms.size (), 1u) << ScriptName (k);
        EXPECT_FALSE (ms[0].error);
        // The notice comes from the master script whichever script was asked for, and it comes
        // once per run. It is not an error, so the run goes on to its end.
        EXPECT_EQ (ms[0].script, ScriptKind::Master);
        EXPECT_EQ (ms[0].text, "Hiba: Zero élhosszúság");
    }
    EXPECT_EQ (SignCircles (Run2D (EdgeSetter (), p, Plan ())).size (), 2u);
    // The zero-length edge's sign cannot be dragged to another status.
    ParamList after = Settled (DragSign (p, 1, 3, 0));
    EXPECT_EQ (Num (after, "iEdgeStatus", 1), 8);

    // More edges than rows, statuses outside the table, short arrays.
    ParamList bad = Placed (SampleEdges ());
    Set (&bad, "nEdge", 12);
    Set (&bad, "iEdgeStatus", Value::Array1 ({ 0, 99, 3 }));
    Set (&bad, "edgeHotspotsX", Value::Array1 ({ 0 }));
    // The stated count of 12 meets nine rows of coordinates, so nine edges are drawn. Statuses 0
    // and 99 and the entries missing from the short arrays must not cause a message either.
    Drawing2D d = Draw (bad);
    EXPECT_EQ (Select (d, PrimKind::HotLine, 10).size (), 9u);
    ParamList fixed = Settled (RunParameterScript (EdgeSetter (), bad, Settings ()));
    // The parameter script brings the hotspot array, cut to one entry above, up to the number of
    // edges it really has.
    EXPECT_EQ (FindParam (fixed, "edgeHotspotsX")->value.dim1, 9);
    ExpectClean (Run3D (EdgeSetter (), bad, Plan ()).messages);
    ExpectClean (RunUi (EdgeSetter (), bad, Settings ()).messages);
}

// ---------------------------------------------------------------- 3D
TEST (EdgeSetter3D, TextOnlyModeForTheProjection)
{
    ParamList p = Placed (SampleEdges ());
    Set (&p, "bShowText", 1);
    Set (&p, "nSelected", 3);
    Drawing3D d = Run3D (EdgeSetter (), p, Plan ());
    ExpectClean (d.messages);
    // In this mode the status text of the selected edge is all that is drawn: no edges, signs or
    // hotspots.
    ASSERT_EQ (d.prims.size (), 1u);
    EXPECT_EQ (d.prims[0].kind, PrimKind::Text);
    EXPECT_EQ (d.prims[0].text, StatusText[3]);
    EXPECT_EQ (d.prims[0].style.name, "style_3");
    EXPECT_EQ (d.prims[0].style.anchor, 8);
    EXPECT_NEAR (d.prims[0].style.size, 500, 1e-9);
}

TEST (EdgeSetter3D, SignsStandAtTheirEdgesFacingTheViewer)
{
    // Facing is the direction from the target to the eye, less the object's own rotation: an eye
    // at (30, 30) over the target (5, 5) gives 45, and an eye straight along +x with the object
    // turned by 30 gives -30. In context 4 the eye is not used and the sign faces 0.
    struct Case { double eyeX, eyeY; double rot; Int32 context; double facing; };
    const Case cases[] = {
        { 30, 5, 0, 2, 0 }, { -30, 5, 0, 2, 180 }, { 5, 30, 0, 2, 90 }, { 5, -30, 0, 2, 270 },
        { 30, 30, 0, 2, 45 }, { 30, 5, 30, 2, -30 }, { 30, 30, 0, 4, 0 },
    };
    for (const Case& c : cases) {
        Globals g;
        g.eyeX = c.eyeX;
        g.eyeY = c.eyeY;
        g.targX = 5;
        g.targY = 5;
        g.symbRotangle = c.rot;
        g.context = c.context;
        Drawing3D d = Run3D (EdgeSetter (), Placed ({ { 0, 5, 1, 10, 5, 1, 14 } }), g);
        ExpectClean (d.messages);
        EXPECT_EQ (d.model, "WIRE");
        // The edge, the circle as a polyline, the one line of status 14.
        double step = std::acos ((0.75 - 0.001) / 0.75) / Rad;
        size_t segments = size_t (std::max (2.0, std::round (360.0 / step)));
        std::vector<const Prim3D*> lines;
        for (const Prim3D& q : d.prims)
            if (q.kind == PrimKind::Line)
                lines.push_back (&q);
        ASSERT_EQ (lines.size (), 1 + segments + 1);
        // The circle stands upright from the edge's midpoint, its plane
        // square to the facing direction.
        double nx = std::cos (c.facing * Rad), ny = std::sin (c.facing * Rad);
        double minZ = 1e30, maxZ = -1e30;
        for (size_t k = 1; k <= segments; ++k) {
            const Prim3D& q = *lines[k];
            // The circle's points must lie in the upright plane through the edge's midpoint (5,
            // 5), so their offset has no part along the facing direction.
            EXPECT_NEAR ((q.a.x - 5) * nx + (q.a.y - 5) * ny, 0, 1e-9) << c.eyeX << "," << c.eyeY;
            minZ = std::min (minZ, q.a.z);
            maxZ = std::max (maxZ, q.a.z);
        }
        // The circle starts at the edge's height of 1 and ends one sign size above it. The
        // tolerance is wider here because the corners of the polyline may miss the lowest and the
        // highest point by a little.
        EXPECT_NEAR (minZ, 1, 1e-3);
        EXPECT_NEAR (maxZ, 2.5, 1e-3);
        // The sign's front faces the eye: its x runs to the viewer's right.
        const Prim3D& symbol = *lines.back ();
        double sx = symbol.b.x - symbol.a.x, sy = symbol.b.y - symbol.a.y;
        // Positive when the symbol's x axis is a left turn from the facing direction. For facing 0
        // the viewer stands on the +x side and looks back, so +y is to the right; a sign turned to
        // the wrong side would be mirror-written and give a negative value.
        EXPECT_GT (sy * nx - sx * ny, 0) << c.eyeX << "," << c.eyeY;
    }
}

TEST (EdgeSetter3D, PaletteOfAnOpenSign)
{
    ParamList p = Settled (DragSign (Placed (SampleEdges ()), 8, 0, 1));
    Drawing3D d = Run3D (EdgeSetter (), p, Plan ());
    ExpectClean (d.messages);
    Int32 texts = 0, hotspots = 0;
    for (const Prim3D& q : d.prims) {
        if (q.kind == PrimKind::Text) {
            ++texts;
            EXPECT_EQ (q.text, StatusText[8]);
            EXPECT_EQ (q.style.name, "style_8");
        }
        hotspots += q.kind == PrimKind::Hotspot && !q.paramName.empty ();
    }
    EXPECT_EQ (texts, 1);
    // The same six per sign as in the plan, so the signs can be dragged in 3D as well.
    EXPECT_EQ (hotspots, 9 * 6);
}

// ---------------------------------------------------------------- settings dialog pages
std::vector<const UiControl*> Of (const UiDialog& ui, Int32 page, UiKind kind)
{
    // Keeps the dialog's order, which the callers index into. The pointers belong to ui: after ui
    // is given a new value they must be fetched again.
    std::vector<const UiControl*> out;
    for (const UiControl* c : ui.Page (page))
        if (c->kind == kind)
            out.push_back (c);
    return out;
}

TEST (EdgeSetterDialog, EveryPageHasThePageSelectorAndTheFirmsLink)
{
    UiDialog ui = RunUi (EdgeSetter (), Placed (SampleEdges ()), Settings ());
    ExpectClean (ui.messages);
    EXPECT_EQ (ui.title, "Tető élek beállítása");
    EXPECT_EQ (ui.currentPage, 1);
    for (Int32 page = 1; page <= 2; ++page) {
        std::vector<const UiControl*> c = ui.Page (page);
        // The first five controls are the same on both pages, and this check guards the fixed
        // indices used below.
        ASSERT_GE (c.size (), 5u);
        EXPECT_EQ (c[0]->name, "gs_ui_current_page");
        EXPECT_EQ (c[0]->picture, 1);
        ASSERT_EQ (c[0]->entries.size (), 2u);
        EXPECT_EQ (c[0]->entries[0].text, "Élek beállítása");
        EXPECT_EQ (c[0]->entries[1].text, "Attributomok");
        EXPECT_EQ (c[0]->entries[1].value.num, 2);
        EXPECT_EQ ((std::vector<Int32> { c[0]->x, c[0]->y, c[0]->w, c[0]->h }), (std::vector<Int32> { 0, 0, 295, 25 }));
        EXPECT_EQ (c[1]->buttonType, UiButton_Link);
        EXPECT_EQ (c[1]->picture, 41);
        EXPECT_EQ (c[1]->url, "https://www.vorlan-cserep.example/");
        EXPECT_EQ (c[2]->text, "<<");
        EXPECT_EQ (c[2]->buttonType, UiButton_Prev);
        EXPECT_EQ ((std::vector<Int32> { c[2]->x, c[2]->y, c[2]->w, c[2]->h }), (std::vector<Int32> { 379, 2, 32, 21 }));
        EXPECT_EQ (c[3]->text, ">>");
        EXPECT_EQ (c[3]->buttonType, UiButton_Next);
        EXPECT_EQ (c[3]->x, 411);
        EXPECT_EQ (c[4]->kind, UiKind::Separator);
        EXPECT_EQ (c[4]->y, 28);
        EXPECT_EQ (c[4]->h, 28);
    }
}

TEST (EdgeSetterDialog, PageOneListsFiveEdgesWithTheSelectedOneEditable)
{
    ParamList p = Placed (SampleEdges ());
    Set (&p, "nSelected", 2);
    UiDialog ui = RunUi (EdgeSetter (), p, Settings ());
    ExpectClean (ui.messages);
    std::vector<const UiControl*> texts = Of (ui, 1, UiKind::OutField);
    ASSERT_FALSE (texts.empty ());
    EXPECT_EQ (texts[0]->text, "Az alábbi oldalon felülbírálhatja az add-on által lehelyezendő élek státuszát.");
    EXPECT_EQ ((std::vector<Int32> { texts[0]->x, texts[0]->y, texts[0]->w, texts[0]->h }), (std::vector<Int32> { 10, 38, 420, 26 }));
    std::vector<const UiControl*> frames = Of (ui, 1, UiKind::GroupBox);
    ASSERT_EQ (frames.size (), 2u);
    EXPECT_EQ ((std::vector<Int32> { frames[0]->x, frames[0]->y, frames[0]->w, frames[0]->h }), (std::vector<Int32> { 10, 65, 412, 188 }));
    EXPECT_EQ ((std::vector<Int32> { frames[1]->x, frames[1]->y, frames[1]->w, frames[1]->h }), (std::vector<Int32> { 420, 65, 20, 188 }));

    std::vector<const UiControl*> pictButtons = Of (ui, 1, UiKind::PictButton);
    // The paging buttons follow in the order first, up, down, last, with numbers 1500 to 1503, the
    // ones the parameter script acts on.
    ASSERT_EQ (pictButtons.size (), 5u);     // the firm's link, then the paging buttons
    const char* tips[] = { "Első", "Fel", "Le", "Utolsó" };
    for (Int32 k = 0; k < 4; ++k) {
        EXPECT_EQ (pictButtons[size_t (k) + 1]->picture, 31 + k);
        EXPECT_EQ (pictButtons[size_t (k) + 1]->id, 1500 + k);
        EXPECT_EQ (pictButtons[size_t (k) + 1]->tooltip, tips[k]);
    }
    // The column of paging buttons fills the frame exactly: the first starts at its top, 65, and
    // the last ends at its bottom, 253.
    EXPECT_EQ (pictButtons[1]->y, 65);
    EXPECT_EQ (pictButtons[4]->y + pictButtons[4]->h, 65 + 188);

    // Rows 1 to 5; row 2 selected: no button, bold, the status field.
    std::vector<Int32> buttonIds;
    // The button to the next page also reads ">>", so the type is needed to pick out the row
    // buttons.
    for (const UiControl* b : Of (ui, 1, UiKind::Button))
        if (b->text == ">>" && b->buttonType == UiButton_Function) {
            buttonIds.push_back (b->id);
            EXPECT_EQ (b->tooltip, "Él beállítása");
        }
    EXPECT_EQ (buttonIds, (std::vector<Int32> { 2001, 2003, 2004, 2005 }));
    std::vector<std::string> numbers;
    // Two characters ending in a point are a row number; that is enough for the nine edges of the
    // sample.
    for (const UiControl* t : texts)
        if (t->text.size () == 2 && t->text[1] == '.') {
            numbers.push_back (t->text);
            EXPECT_EQ (t->bold, t->text == "2.");
        }
    EXPECT_EQ (numbers, (std::vector<std::string> { "1.", "2.", "3.", "4.", "5." }));
    bool hip = false;
    // The length in space of edge 5, the square root of 50 + 12.25, and not its plan length of
    // 7.07.
    for (const UiControl* t : texts)
        hip = hip || t->text == "h=7.89m";
    EXPECT_TRUE (hip);
    std::vector<Int32> icons;
    for (const UiControl* c : Of (ui, 1, UiKind::Pict))
        icons.push_back (c->picture);
    // A row's icon is 100 plus the status of its edge. 102 is absent because the selected row has
    // the input field in its place.
    EXPECT_EQ (icons, (std::vector<Int32> { 101, 103, 104, 105 }));
    std::vector<const UiControl*> fields = Of (ui, 1, UiKind::InField);
    // The first input field is the page selector, the second the status of the selected row.
    ASSERT_EQ (fields.size (), 2u);
    const UiControl& stat = *fields[1];
    EXPECT_EQ (stat.name, "edgeStat");
    EXPECT_EQ (stat.picture, 100);
    ASSERT_EQ (stat.entries.size (), 14u);
    for (Int32 j = 1; j <= 14; ++j) {
        EXPECT_EQ (stat.entries[size_t (j - 1)].image, j);
        EXPECT_EQ (stat.entries[size_t (j - 1)].text, StatusText[j]);
        EXPECT_EQ (stat.entries[size_t (j - 1)].value.num, j);
    }
    EXPECT_EQ (stat.y, 65 + 34 + 2);

    // Listed from row 6: rows 6 to 9, none past the last edge.
    Set (&p, "nUiStart", 6);
    // Row 6 is further down than paging would go with nine edges. The dialog is run straight on
    // these parameters, without the parameter script to correct them, so it has to stop at the
    // last edge by itself.
    ui = RunUi (EdgeSetter (), p, Settings ());
    numbers.clear ();
    for (const UiControl* t : Of (ui, 1, UiKind::OutField))
        if (t->text.size () == 2 && t->text[1] == '.')
            numbers.push_back (t->text);
    EXPECT_EQ (numbers, (std::vector<std::string> { "6.", "7.", "8.", "9." }));
}

TEST (EdgeSetterDialog, PageTwoHoldsTheDrawingAttributes)
{
    // Run with the labels off and on: the fields and their order are the same either way, while
    // two pictures and the flags of the unit text change.
    for (Int32 labels = 0; labels <= 1; ++labels) {
        ParamList p = Placed (SampleEdges ());
        Set (&p, "bShowEdgeText", labels);
        UiDialog ui = RunUi (EdgeSetter (), p, Settings ());
        ExpectClean (ui.messages);
        std::vector<std::string> names;
        for (const UiControl* f : Of (ui, 2, UiKind::InField)) {
            names.push_back (f->name);
            if (f->name != "gs_ui_current_page") {
                EXPECT_FALSE (f->tooltip.empty ()) << f->name;
            }
        }
        EXPECT_EQ (names, (std::vector<std::string> { "gs_ui_current_page", "iPenEdge", "penEdge", "iPenSign", "penSign", "fillType",
                                                      "iFillPen", "fillPen", "iFillBackPen", "fillBackPen", "bShowEdgeText", "font",
                                                      "fontSize", "bTextBold", "bTextItalic", "bTextUnder", "bTextStrike", "iPenText", "penText" }));
        std::vector<Int32> picts;
        for (const UiControl* c : Of (ui, 2, UiKind::Pict))
            picts.push_back (c->picture);
        // The last two pictures have one version for each state, 15 and 17 with the labels off, 16
        // and 18 with them on.
        EXPECT_EQ (picts, (std::vector<Int32> { 10, 11, 12, 13, 14, 15 + labels, 17 + labels }));
        const char* tips[] = { "Félkövér", "Dőlt", "Aláhúzott", "Áthúzott" };
        Int32 k = 0;
        for (const UiControl* f : Of (ui, 2, UiKind::InField)) {
            if (f->name.compare (0, 5, "bText") != 0)
                continue;
            EXPECT_EQ (f->picture, 20 + k);
            EXPECT_EQ (f->tooltip, tips[k]);
            ++k;
        }
        EXPECT_EQ (k, 4);
        // All three start false and are set only when the control is found, so a control that is
        // absent fails the test just like one with the wrong style.
        bool heading = false, check = false, unit = false;
        for (const UiControl* c : ui.Page (2)) {
            if (c->kind == UiKind::OutField && c->text == "2D megjelenítés")
                heading = c->bold;
            if (c->kind == UiKind::InField && c->name == "bShowEdgeText")
                check = c->bold && c->text == "Mutasd az élek feliratait";
            if (c->kind == UiKind::OutField && c->text == "mm")
                unit = c->flags == (labels ? 0 : 4);
        }
        EXPECT_TRUE (heading);
        EXPECT_TRUE (check);
        EXPECT_TRUE (unit);
        std::vector<std::string> rowTexts;
        for (const UiControl* c : Of (ui, 2, UiKind::OutField))
            rowTexts.push_back (c->text);
        // Only the presence of each caption is checked, not its place among the other texts.
        for (const char* t : { "Él tolla", "Jel tolla", "Kitöltés típusa", "Kitöltés tolla", "Kitöltés háttértolla", "Betű tolla" })
            EXPECT_NE (std::find (rowTexts.begin (), rowTexts.end (), t), rowTexts.end ()) << t;
    }
}

}   // namespace

namespace {

// ---------------------------------------------------------------- robustness
TEST (EdgeSetterRobustness, DamagedScriptsBecomeMessagesNeverCrashes)
{
    // A fixed seed, so that each run damages the scripts in the same way and a failure can be
    // repeated.
    UInt32 seed = 12345;
    // The low eight bits are dropped because they repeat after few steps in a generator of this
    // kind. The result is below 65536, so it reaches only that far into a longer script.
    auto next = [&] () { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFF; };
    // Mostly brackets, operators, quotes, line ends and digits, the characters that upset the
    // reading of a script more than a changed letter does.
    const std::string chars = "()[],=+-*/^<>:\"'!\n 0123456789.eE_aZ";
    for (ScriptKind k : { ScriptKind::Master, ScriptKind::TwoD, ScriptKind::ThreeD, ScriptKind::Parameter, ScriptKind::Ui }) {
        for (int round = 0; round < 12; ++round) {
            // A fresh copy for each round, so that the damage does not add up and the shared part
            // stays whole for the other tests.
            Part part = EdgeSetter ();
            std::string& s = part.scripts[int (k)];
            // Rounds 0, 4 and 8 cut the script at a random place, possibly to nothing; the others
            // overwrite one to five characters, round 9 being the one with five.
            if (round % 4 == 0) {
                s = s.substr (0, next () % s.size ());      // cut short
            } else {
                for (int m = 0; m < 1 + round % 5; ++m)
                    s[next () % s.size ()] = chars[next () % chars.size ()];
            }
            // Each run that uses the damaged script; it may only report.
            ParamList p = Placed (SampleEdges ());
            // The master script is tried in two runs, plan drawing and parameter script, and each
            // of the others in its own. The results are not looked at: a broken script may report
            // whatever it likes, and the test fails only if a run does not come back normally.
            if (k == ScriptKind::Master || k == ScriptKind::TwoD)
                Run2D (part, p, Plan ());
            if (k == ScriptKind::ThreeD)
                Run3D (part, p, Plan ());
            if (k == ScriptKind::Ui)
                RunUi (part, p, Settings ());
            if (k == ScriptKind::Master || k == ScriptKind::Parameter)
                RunParameterScript (part, p, Settings ());
        }
    }
}

}   // namespace
