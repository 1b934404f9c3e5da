/*
 * Turns the state of the host's project into the front end's output. The listing and the summary
 * go to a stream as text, while ProjectJson and PlanSvg return whole documents as strings and
 * touch no file. All four read the project through Host::St (), and the listing, the summary and
 * the plan take a tile surface's edges from SurfaceEdges, so they agree on what an edge is.
 * WriteFilesWhole works on its own: it takes pairs of path and text and replaces the files as one
 * set, holding the Interrupt lock from its first write until it returns. Flushed tells whether
 * what was printed got through.
 */
#include "Outputs.hpp"

#include "EdgeTypes.hpp"
#include "Host.hpp"
#include "HostSession.hpp"
#include "Interrupt.hpp"
#include "LibraryParts.hpp"
#include "Shown.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace FrontEnd {

const char* const TileSurfaceMainGuid = "{4C02F4BF-AB94-4D00-B869-3D64F44EEE15}";
const char* const RidgeMainGuid = "{A1816764-A796-4FAC-8BF1-3D8799665D9C}";

namespace {

using nlohmann::json;

constexpr double Pi = 3.14159265358979323846;

struct P2 { double x, y; };

// The code is the raw number from "stat" at the node where the edge begins; EdgeCodeType turns it
// into a name and a colour only when it is printed or drawn.
struct PlanEdge {
    P2  a, b;
    int code;
};

// A missing parameter reads as 0, so a caller cannot tell it from a real zero. The indices count
// only for an array; a plain number is returned whatever i and j are.
double Num (const Gdl::ParamList& params, const char* name, Int32 i = 0, Int32 j = 0)
{
    const Gdl::Parameter* p = Gdl::FindParam (params, name);
    if (p == nullptr)
        return 0.0;
    return p->value.isArray ? p->value.NumAt (i, j) : p->value.scalar.num;
}

// Zero for a missing parameter and for one that is no array, so a loop bounded by it does not run
// at all.
Int32 Rows (const Gdl::ParamList& params, const char* name)
{
    const Gdl::Parameter* p = Gdl::FindParam (params, name);
    return p != nullptr && p->value.isArray ? p->value.dim1 : 0;
}

// A parameter's number as a whole number: the host's objects carry numbers
// as doubles, and any double may stand there.
Int32 Whole (const Gdl::ParamList& params, const char* name, Int32 i = 0, Int32 j = 0)
{
    return Host::WholeNumber (Num (params, name, i, j));
}

// Object coordinates into the plan, as the host places the object.
P2 ToPlan (const Host::Element& e, double x, double y)
{
    Gdl::Point2 q = Host::ObjectToModel (e, Gdl::Point2 { x, y });
    return P2 { q.x, q.y };
}

// A tile surface's edges in plan: its nodes lie in the plane's own frame,
// measured along the slope, which the plan shortens by the pitch.
std::vector<PlanEdge> SurfaceEdges (const Host::Element& e)
{
    std::vector<PlanEdge> out;
    const Gdl::ParamList& p = e.params;
    // The count in "num" is held to the rows that both arrays have, so that node i + 1 exists for
    // each i in the loop. With num 5, five rows of nodes and four of stat, n is 4 and the
    // candidates are the edges 1-2, 2-3 and 3-4.
    Int32 n = std::min (Whole (p, "num"), std::min (Rows (p, "nodes"), Rows (p, "stat")));
    // The pitch is in radians and shortens the second coordinate only, the one up the slope. At a
    // pitch of 60 degrees the cosine is 0.5, so a node 10 up the slope lies 5 away in plan.
    double shorten = std::cos (Num (p, "alpha"));
    for (Int32 i = 1; i < n; ++i) {
        int code = Whole (p, "stat", i);
        // A node with code -1 begins no edge, so the nodes on either side of that step are not
        // joined. With n 5 and the codes 0, 0, 0, -1, 0 the edges are 1-2, 2-3 and 3-4, and none
        // runs from 4 to 5.
        if (code == -1)
            continue;
        P2 a = ToPlan (e, Num (p, "nodes", i, 1), Num (p, "nodes", i, 2) * shorten);
        P2 b = ToPlan (e, Num (p, "nodes", i + 1, 1), Num (p, "nodes", i + 1, 2) * shorten);
        out.push_back (PlanEdge { a, b, code });
    }
    return out;
}

std::string Fixed (double v, int digits = 2)
{
    // Any double: 1e308 has 309 digits before the point.
    char buf[400];
    // A value that would round to zero is printed as plain 0, so that no "-0.00" appears: with two
    // digits the limit is 0.005, and -0.004 gives "0.00". EdgeKey depends on this too, since
    // "-0.000" and "0.000" would make two keys of one point.
    std::snprintf (buf, sizeof buf, "%.*f", digits, std::fabs (v) < 0.5 * std::pow (10.0, -digits) ? 0.0 : v);
    return buf;
}

std::string GuidString (const API_Guid& g)
{
    GS::Guid x;
    std::memcpy (x.bytes, g.bytes, 16);
    return Gdl::GuidText (x);
}

// The roof grouped with an object, or null.
const Host::Element* RoofOf (const Host::Element& object)
{
    // Group 0 means not grouped. Without this test an ungrouped object would match the first
    // ungrouped roof.
    if (object.record.header.groupId == 0)
        return nullptr;
    // The first roof in project order wins where a group holds several. The pointer leads into the
    // project's own list, so it is for use at once and not for keeping.
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Roof && e.record.header.groupId == object.record.header.groupId)
            return &e;
    return nullptr;
}

std::string ObjectName (const Host::Element& e)
{
    // The name may fill its whole field with no terminator, so the length is bounded by the
    // field's size. The same holds for the roof's id text further down.
    std::string name (e.record.object.name, strnlen (e.record.object.name, sizeof e.record.object.name));
    return name.empty () ? GuidString (e.Guid ()) : name;
}

// Edges shared by two planes count once: by their plan ends, rounded to
// a millimetre, in either direction.
std::string EdgeKey (const PlanEdge& e)
{
    // The smaller end text goes first, which makes the key the same in both directions:
    // (1,2)-(0,0) and (0,0)-(1,2) with code 3 both give "0.000,0.000;1.000,2.000;3". The code is
    // part of the key, so one line with two different codes counts twice.
    std::string a = Fixed (e.a.x, 3) + "," + Fixed (e.a.y, 3), b = Fixed (e.b.x, 3) + "," + Fixed (e.b.y, 3);
    return (a < b ? a + ";" + b : b + ";" + a) + ";" + std::to_string (e.code);
}

// ------------------------------------------------------------------ JSON
json ScalarJson (const Gdl::Scalar& s)
{
    return s.isText ? json (s.text) : json (s.num);
}

json ValueJson (const Gdl::Value& v)
{
    // The shape of the value decides the shape of the JSON: a scalar stands bare, an array with no
    // second dimension becomes a flat list, and one with two becomes a list of rows. Indices run
    // from 1, and a cell that At () does not find becomes null, so later cells keep their places.
    if (!v.isArray)
        return ScalarJson (v.scalar);
    json rows = json::array ();
    for (Int32 i = 1; i <= v.dim1; ++i) {
        if (v.dim2 <= 0) {
            const Gdl::Scalar* s = v.At (i);
            rows.push_back (s != nullptr ? ScalarJson (*s) : json ());
            continue;
        }
        json row = json::array ();
        for (Int32 j = 1; j <= v.dim2; ++j) {
            const Gdl::Scalar* s = v.At (i, j);
            row.push_back (s != nullptr ? ScalarJson (*s) : json ());
        }
        rows.push_back (row);
    }
    return rows;
}

json Material (const RoofMaterial& m)
{
    json j = { { "material", m.material } };
#if SDV_HOST_VERSION >= 17
    // Below host version 17 the key is left out, not written as false, so a reader has to allow
    // for its absence.
    j["override"] = m.overridden != 0;
#endif
    return j;
}

json HeadJson (const Host::Element& e)
{
    // The keys that elements of all kinds share; ProjectJson starts each element from these and
    // adds those of its kind.
    return json { { "guid", GuidString (e.Guid ()) }, { "layer", e.record.header.layer }, { "story", e.record.header.floorInd },
                  { "group", e.record.header.groupId } };
}

json Outline (const std::vector<API_Coord>& outline)
{
    // Begun as an array so that an empty outline is written as [] where a default json value would
    // be null.
    json o = json::array ();
    for (const API_Coord& c : outline)
        o.push_back ({ c.x, c.y });
    return o;
}

// ------------------------------------------------------------------ SVG
struct Svg {
    // Only the drawing's inner markup gathers here. The svg element around it needs the extent for
    // its viewBox, and that is known only after the last point, so PlanSvg writes the head at the
    // end.
    std::ostringstream body;
    // The extent starts inside out, so the first point noted sets both ends. A minimum still above
    // the maximum means that no finite point came, which PlanSvg tests for.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;

    // The plan's extent: finite points only.
    void Note (P2 p)
    {
        if (!std::isfinite (p.x) || !std::isfinite (p.y))
            return;
        minX = std::min (minX, p.x);
        maxX = std::max (maxX, p.x);
        minY = std::min (minY, p.y);
        maxY = std::max (maxY, p.y);
    }
    // The plan's y runs up, the picture's down.
    std::string At (P2 p)
    {
        // The point is noted before the flip, so the extent stays in plan coordinates with y up,
        // and PlanSvg turns it over itself. Writing a point through At, Points, Line or Poly
        // therefore also widens the picture.
        Note (p);
        return Fixed (p.x, 4) + "," + Fixed (-p.y, 4);
    }
    std::string Points (const std::vector<P2>& ps)
    {
        std::string s;
        for (const P2& p : ps)
            s += (s.empty () ? "" : " ") + At (p);
        return s;
    }
    void Line (P2 a, P2 b, const std::string& style)
    {
        body << "<polyline points=\"" << Points ({ a, b }) << "\" " << style << "/>\n";
    }
    void Poly (const std::vector<P2>& ps, bool closed, const std::string& style)
    {
        // SVG joins a polygon's last point to its first by itself, so callers need not repeat the
        // first point.
        body << "<" << (closed ? "polygon" : "polyline") << " points=\"" << Points (ps) << "\" " << style << "/>\n";
    }
};

std::string Escape (const std::string& t)
{
    std::string out;
    // Going byte by byte does no harm to UTF-8: the four signs are ASCII and do not occur inside a
    // longer sequence, which passes through unchanged.
    for (char c : t) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:  out.push_back (c);
        }
    }
    return out;
}

std::vector<P2> ArcPoints (const Host::Element& e, const Gdl::Point2& c, double r, double a1, double a2)
{
    std::vector<P2> ps;
    // A point every 10 degrees; an arc of no sensible span still ends.
    double tenths = std::ceil ((a2 - a1) / 10.0);
    // A full circle gives 36 steps and 37 points, the last on the first; an arc of 25 degrees
    // gives 3 tenths and so the least number, 4 steps. A span that is not a number fails the
    // comparison and also gets 4. The limit of 3600 is applied before the conversion, so the
    // number fits an int.
    int steps = tenths > 4.0 ? int (std::min (tenths, 3600.0)) : 4;
    for (int k = 0; k <= steps; ++k) {
        double a = (a1 + (a2 - a1) * k / steps) * Pi / 180.0;
        // The curve is worked out in the object's own coordinates and placed point by point, so
        // the object's placement acts on it just as on straight lines.
        ps.push_back (ToPlan (e, c.x + r * std::cos (a), c.y + r * std::sin (a)));
    }
    return ps;
}

// An object as its 2D script draws it.
void DrawObject (Svg& svg, const Host::Element& e, const std::string& colour, std::vector<std::string>* problems)
{
    const Gdl::Part* part = Host::PartOf (e);
    if (part == nullptr)
        return;
    // A copy, because A and B are set in it below: the parameters in the project stay as they are,
    // and ProjectJson writes those. A size that is not above zero leaves the parameter's own value
    // standing.
    Gdl::ParamList params = e.params;
    // The host hands the object's size to its scripts as A and B.
    if (e.record.object.xRatio > 0)
        Gdl::SetParamElement (&params, "A", 0, 0, Gdl::Scalar::Num (e.record.object.xRatio));
    if (e.record.object.yRatio > 0)
        Gdl::SetParamElement (&params, "B", 0, 0, Gdl::Scalar::Num (e.record.object.yRatio));
    Gdl::Drawing2D d = Gdl::Run2D (*part, params, Host::ObjectGlobals (e));
    // An error in the script is noted under the object's name and does not end the drawing:
    // whatever primitives the run returned are still drawn. Messages that are no errors are
    // dropped.
    for (const Gdl::Message& m : d.messages)
        if (m.error)
            problems->push_back (ObjectName (e) + ": " + Gdl::MessageText (m));
    const ObjectPart& o = e.record.object;
    std::string stroke = "fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"0.03\"";
    std::string guid = GuidString (e.Guid ());
    // The GUID's text stands in braces, which an XML id may not hold, so its first and last
    // characters are cut off. The letter in front is there because an id may not begin with a
    // digit.
    svg.body << "<g class=\"object\" id=\"o" << guid.substr (1, guid.size () - 2) << "\">\n";
    for (const Gdl::Prim2D& p : d.prims) {
        switch (p.kind) {
            case Gdl::PrimKind::Line:
                svg.Line (ToPlan (e, p.a.x, p.a.y), ToPlan (e, p.b.x, p.b.y), stroke);
                break;
            case Gdl::PrimKind::Arc:
                svg.Poly (ArcPoints (e, p.centre, p.radius, p.angle1, p.angle2), false, stroke);
                break;
            case Gdl::PrimKind::Circle:
                svg.Poly (ArcPoints (e, p.centre, p.radius, 0, 360), true, stroke);
                break;
            case Gdl::PrimKind::Poly:
            case Gdl::PrimKind::Rect: {
                std::vector<P2> ps;
                for (const Gdl::Point2& q : p.points)
                    ps.push_back (ToPlan (e, q.x, q.y));
                // The fill is the bit of value 2 in frameFill: 3 & 2 gives 2 and fills the
                // polygon, 1 & 2 gives 0 and leaves the outline. A rectangle is drawn as an
                // outline whatever it carries.
                bool filled = p.kind == Gdl::PrimKind::Poly && (p.frameFill & 2) != 0;
                svg.Poly (ps, true, filled ? "fill=\"" + colour + "\" fill-opacity=\"0.12\" stroke=\"" + colour + "\" stroke-width=\"0.02\"" : stroke);
                break;
            }
            case Gdl::PrimKind::Text: {
                P2 at = ToPlan (e, p.at.x, p.at.y);
                // The text's angle is in degrees, the object's in radians. Mirroring turns the
                // text the other way before the object's own turn is added, and the sign flips
                // once more on output because the picture's y runs down. A text at 30 in a
                // mirrored object turned by 90 degrees gives -30 + 90 = 60, written as
                // rotate(-60.00 ...).
                double turn = (o.reflected ? -p.textAngle : p.textAngle) + o.angle * 180.0 / Pi;
                // The anchor serves as the centre of the rotation too, so the text turns in place.
                // Only the anchor enters the extent, not the width of the text.
                std::string pos = svg.At (at);
                svg.body << "<text x=\"" << Fixed (at.x, 4) << "\" y=\"" << Fixed (-at.y, 4) << "\" font-size=\""
                         << Fixed (p.textHeight > 0 ? p.textHeight : 0.25, 3) << "\" fill=\"" << colour
                         << "\" transform=\"rotate(" << Fixed (-turn, 2) << " " << pos << ")\">" << Escape (p.text) << "</text>\n";
                break;
            }
            // Hotspots and hotlines are handles for editing and leave nothing on the plan.
            case Gdl::PrimKind::HotLine:
            case Gdl::PrimKind::Hotspot:
                break;
        }
    }
    svg.body << "</g>\n";
}

}   // namespace

bool IsTileObject (const Host::Element& e)
{
    return Host::IsPartElement (e, TileSurfaceMainGuid) || Host::IsPartElement (e, RidgeMainGuid);
}

void PrintEdgeListing (std::FILE* out)
{
    const Host::Project& p = Host::St ().project;
    bool any = false;
    for (const Host::Element& e : p.elements) {
        if (!Host::IsPartElement (e, TileSurfaceMainGuid))
            continue;
        // The heading waits for the first tiled plane, so that a project without one gets the
        // single line after the loop instead.
        if (!any)
            std::fprintf (out, "Roof planes and their edges:\n");
        any = true;
        std::vector<PlanEdge> edges = SurfaceEdges (e);
        const Host::Element* roof = RoofOf (e);
        // Accessories: their codes, as many as the count says and the list holds.
        std::string accessories;
        // Rows gives 0 when the list is missing, so the loop does not start then, and a count
        // larger than the list stops at its last row.
        Int32 count = std::min (Whole (e.params, "num_acc"), Rows (e.params, "cod_acc"));
        const Gdl::Parameter* codes = Gdl::FindParam (e.params, "cod_acc");
        for (Int32 i = 1; i <= count && codes != nullptr; ++i) {
            const Gdl::Scalar* c = codes->value.At (i);
            // A cell that is missing or holds a number prints as "?", which keeps the codes after
            // it in their places.
            accessories += (i == 1 ? ", accessories: " : " ") + (c != nullptr && c->isText ? Host::Shown (c->text) : std::string ("?"));
        }
        // The names, the roof's id and the accessories' codes come from the
        // project and the settings file: escaped as every echo is.
        std::string roofId = roof != nullptr ? Host::Shown (std::string (roof->record.roof.idText, strnlen (roof->record.roof.idText, sizeof roof->record.roof.idText)))
                                             : std::string ("-");
        std::fprintf (out, "  %s (roof %s, %zu edges%s):\n", Host::Shown (ObjectName (e)).c_str (), roofId.c_str (), edges.size (),
                      accessories.c_str ());
        int k = 0;
        for (const PlanEdge& x : edges)
            std::fprintf (out, "    %2d  (%s, %s) - (%s, %s)  %d %s\n", ++k, Fixed (x.a.x).c_str (), Fixed (x.a.y).c_str (),
                          Fixed (x.b.x).c_str (), Fixed (x.b.y).c_str (), x.code, EdgeCodeType (x.code).name);
    }
    if (!any)
        std::fprintf (out, "Roof planes and their edges: no plane is tiled\n");
    int n = 0;
    for (const API_Guid& g : Host::EdgeSetterObjects ()) {
        const Host::Element& e = *Host::FindElement (g);
        if (n == 0)
            std::fprintf (out, "Edge-setters:\n");
        const ObjectPart& o = e.record.object;
        Int32 edges = Host::UsedEdgeCount (e);
        std::fprintf (out, "  %d (group %d, at %s, %s, %s): %d edges\n", ++n, int (Whole (e.params, "dummyIndex")),
                      Fixed (o.pos.x).c_str (), Fixed (o.pos.y).c_str (), Fixed (o.level).c_str (), int (edges));
        for (Int32 i = 1; i <= edges; ++i) {
            // The status now in force and the one proposed are kept side by side; the proposal is
            // printed only where the two differ.
            int now = Whole (e.params, "iEdgeStatus", i), api = Whole (e.params, "iApiStatus", i);
            std::string coords;
            // Columns 1 to 3 are one end and 4 to 6 the other. The separator before column 4
            // closes the first bracket and opens the second, and the format below adds the last
            // one, giving "(1.00, 2.00, 0.00) - (4.00, 2.00, 0.00)".
            for (Int32 c = 1; c <= 6; ++c)
                coords += (c == 1 ? "(" : c == 4 ? ") - (" : ", ") + Fixed (Num (e.params, "edgeCoords", i, c));
            std::fprintf (out, "    %2d  %s)  status %d %s%s\n", int (i), coords.c_str (), now, StatusName (now),
                          now == api ? "" : (std::string (" (proposed ") + std::to_string (api) + " " + StatusName (api) + ")").c_str ());
        }
    }
}

void PrintSummary (std::FILE* out, const SessionResult& session)
{
    const Host::Project& p = Host::St ().project;
    int roofs = 0, walls = 0, fills = 0, surfaces = 0, ridges = 0, setters = 0, others = 0, markers = 0;
    std::map<std::string, int> byType;
    // One set for all surfaces, not one for each, so that an edge met again on a neighbouring
    // plane is recognised.
    std::set<std::string> seen;
    std::map<Int32, int> groups;
    int groupedRoofs = 0, groupedObjects = 0;
    for (const Host::Element& e : p.elements) {
        switch (e.Type ()) {
            case ElemType_Roof:   ++roofs; break;
            case ElemType_Wall:   ++walls; break;
            case ElemType_Fill:   ++fills; break;
            case ElemType_Marker: ++markers; break;
            default: break;
        }
        if (e.record.header.groupId != 0) {
            // Elements of any kind make a group count, but only roofs and objects are tallied as
            // its members; a group of walls alone raises the number of groups and nothing else.
            ++groups[e.record.header.groupId];
            if (e.Type () == ElemType_Roof)
                ++groupedRoofs;
            else if (e.Type () == ElemType_Object)
                ++groupedObjects;
        }
        if (e.Type () != ElemType_Object)
            continue;
        if (Host::IsPartElement (e, TileSurfaceMainGuid)) {
            ++surfaces;
            for (const PlanEdge& x : SurfaceEdges (e))
                if (seen.insert (EdgeKey (x)).second)
                    ++byType[EdgeCodeType (x.code).name];
        } else if (Host::IsPartElement (e, RidgeMainGuid)) {
            ++ridges;
        } else if (Host::IsPartElement (e, Host::EdgeSetterGuidText)) {
            ++setters;
        } else {
            ++others;
        }
    }
    // Before finalising, the edge-setters carry the edge types.
    bool fromSetters = surfaces == 0 && setters > 0;
    // Used only when no surface is placed, so edges are not counted from both sources. Here each
    // setter's edge counts, with no look at whether another setter has the same one.
    if (fromSetters)
        for (const Host::Element& e : p.elements)
            if (Host::IsPartElement (e, Host::EdgeSetterGuidText))
                for (Int32 i = 1, n = Host::UsedEdgeCount (e); i <= n; ++i)
                    ++byType[StatusName (Whole (e.params, "iEdgeStatus", i))];

    std::fprintf (out, "Summary:\n");
    std::fprintf (out, "  project: %d roofs, %d walls, %d fills\n", roofs, walls, fills);
    std::fprintf (out, "  planes read: %d (of %d roofs in %d tiling run(s))\n", session.planesRead, session.roofsRead, session.tilingRuns);
    std::fprintf (out, "  edges by type%s:", fromSetters ? " (edge-setter statuses)" : "");
    if (byType.empty ())
        std::fprintf (out, " none");
    // The map keeps the names sorted, so the order of the types does not depend on the order of
    // the elements.
    for (const auto& t : byType)
        std::fprintf (out, " %s %d;", t.first.c_str (), t.second);
    std::fprintf (out, "\n");
    std::fprintf (out, "  objects placed: %d tile surfaces, %d ridge objects, %d edge-setters, %d other\n", surfaces, ridges, setters, others);
    std::fprintf (out, "  grouped: %zu groups of %d roofs and %d objects\n", groups.size (), groupedRoofs, groupedObjects);
    std::fprintf (out, "  markers: %d\n", markers);
}

std::string ProjectJson ()
{
    const Host::Project& p = Host::St ().project;
    json j;
    j["stories"] = json::array ();
    for (const Host::Story& s : p.stories)
        j["stories"].push_back ({ { "index", s.index }, { "level", s.level }, { "name", s.name } });
    j["activeStory"] = p.activeStory;
    j["layers"] = json::array ();
    for (const Host::Layer& l : p.layers)
        j["layers"].push_back ({ { "index", l.index }, { "name", l.name } });
    j["defaultRoofLayer"] = p.defaultRoofLayer;
    j["materials"] = json::array ();
    for (const Host::Material& m : p.materials)
        j["materials"].push_back ({ { "index", m.index }, { "name", m.name } });
    j["buildingMaterials"] = json::array ();
    for (const Host::BuildingMaterial& b : p.buildingMaterials)
        j["buildingMaterials"].push_back ({ { "index", b.index }, { "name", b.name }, { "surfaceMaterial", b.surfaceMaterial } });
    j["composites"] = json::array ();
    for (const Host::Composite& c : p.composites)
        j["composites"].push_back ({ { "index", c.index }, { "name", c.name }, { "skins", c.skins } });
    // The five lists exist from the start, so a project without walls, say, still has "walls": []
    // and a reader need not test for the key.
    for (const char* k : { "roofs", "walls", "fills", "objects", "markers" })
        j[k] = json::array ();
    // The selection is held as GUID texts, made by the same GuidString as the elements' own, so
    // that each element needs just one lookup.
    std::set<std::string> selected;
    for (const API_Guid& g : p.selection)
        selected.insert (GuidString (g));
    for (const Host::Element& e : p.elements) {
        json x = HeadJson (e);
        x["selected"] = selected.count (GuidString (e.Guid ())) > 0;
        if (e.Type () == ElemType_Roof) {
            const RoofPart& r = e.record.roof;
            x["id"] = std::string (r.idText, strnlen (r.idText, sizeof r.idText));
            x["thickness"] = r.thickness;
            x["structure"] = r.structure;
            x["buildingMaterial"] = r.buildingMaterial;
            x["composite"] = r.composite;
            x["top"] = Material (r.topMat);
            x["side"] = Material (r.sideMat);
            x["bottom"] = Material (r.botMat);
            // Three levels deep: a roof has planes, a plane has contours, and a contour is a list
            // of [x, y, z] points.
            json planes = json::array ();
            for (const Host::RoofTopPlane& tp : e.topPlanes) {
                json contours = json::array ();
                for (const auto& ring : tp.contours) {
                    json c = json::array ();
                    for (const API_Coord3D& q : ring)
                        c.push_back ({ q.x, q.y, q.z });
                    contours.push_back (c);
                }
                planes.push_back ({ { "contours", contours } });
            }
            x["planes"] = planes;
            j["roofs"].push_back (x);
        } else if (e.Type () == ElemType_Wall) {
            x["height"] = e.record.wall.height;
            x["bottomOffset"] = e.record.wall.bottomOffset;
            x["outline"] = Outline (e.outline);
            j["walls"].push_back (x);
        } else if (e.Type () == ElemType_Fill) {
            x["outline"] = Outline (e.outline);
            j["fills"].push_back (x);
        } else if (e.Type () == ElemType_Marker) {
            const MarkerPart& m = e.record.marker;
            x["value"] = m.value;
            x["point"] = { m.point.x, m.point.y, m.point.z };
            j["markers"].push_back (x);
        } else if (e.Type () == ElemType_Object) {
            const ObjectPart& o = e.record.object;
            const Gdl::Part* part = Host::PartOf (e);
            // An object whose part is not found keeps both keys with empty texts, so the objects
            // all have the same shape.
            x["part"] = part != nullptr ? part->fileName : std::string ();
            x["partGuid"] = part != nullptr ? Gdl::GuidText (part->mainGuid) : std::string ();
            x["name"] = std::string (o.name, strnlen (o.name, sizeof o.name));
            x["position"] = { o.pos.x, o.pos.y };
            x["elevation"] = o.level;
            x["angle"] = o.angle;
            x["mirrored"] = o.reflected;
            x["size"] = { o.xRatio, o.yRatio };
            json params = json::object ();
            // Titles and separators only arrange the parameter list and hold no value. The json
            // object sorts its keys, so the parameters come out by name and not in the part's
            // order.
            for (const Gdl::Parameter& q : e.params)
                if (q.type != Gdl::ParType::Title && q.type != Gdl::ParType::Separator)
                    params[q.name] = ValueJson (q.value);
            x["parameters"] = params;
            j["objects"].push_back (x);
        }
    }
    // Texts the session typed may be any bytes: shown replaced, not refused.
    return j.dump (1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string PlanSvg (std::vector<std::string>* undrawn)
{
    const Host::Project& p = Host::St ().project;
    Svg svg;
    std::vector<std::string> ignored;
    // Bound to the caller's list or to a local one that is thrown away, so DrawObject has no null
    // to deal with. The caller's list is emptied first and then holds this drawing's problems
    // alone.
    std::vector<std::string>& problems = undrawn != nullptr ? *undrawn : ignored;
    problems.clear ();
    // SVG paints in document order, so the sequence of groups is the stacking: roofs at the
    // bottom, then fills and walls, edges, objects, edge-setters, and markers on top. Moving a
    // block changes what covers what.
    svg.body << "<g id=\"roofs\">\n";
    for (const Host::Element& e : p.elements) {
        if (e.Type () != ElemType_Roof)
            continue;
        for (const Host::RoofTopPlane& tp : e.topPlanes) {
            // All contours of a plane go into one path, each opened by M and closed by Z. The
            // even-odd rule then leaves a contour inside another as a hole, which separate paths
            // would paint over.
            std::string d;
            for (const auto& ring : tp.contours) {
                for (size_t i = 0; i < ring.size (); ++i)
                    d += (i == 0 ? "M" : "L") + svg.At (P2 { ring[i].x, ring[i].y }) + " ";
                d += "Z ";
            }
            svg.body << "<path class=\"roof-plane\" d=\"" << d << "\" fill=\"#f4ead8\" fill-rule=\"evenodd\" stroke=\"#b0a48e\" stroke-width=\"0.02\"/>\n";
        }
    }
    svg.body << "</g>\n<g id=\"fills\">\n";
    for (const Host::Element& e : p.elements) {
        std::vector<P2> ps;
        for (const API_Coord& c : e.outline)
            ps.push_back (P2 { c.x, c.y });
        if (e.Type () == ElemType_Fill)
            svg.Poly (ps, true, "class=\"fill\" fill=\"#c8c8c8\" fill-opacity=\"0.7\" stroke=\"#555\" stroke-width=\"0.03\"");
        else if (e.Type () == ElemType_Wall)
            svg.Poly (ps, true, "class=\"wall\" fill=\"#707070\" stroke=\"#303030\" stroke-width=\"0.03\"");
    }
    svg.body << "</g>\n<g id=\"edges\">\n";
    std::vector<EdgeType> used;
    // Keeps the types in the order they are first drawn, which becomes the order of the legend.
    // They are compared by name, so two codes of the same name share one row, in the colour of the
    // first.
    auto note = [&used] (const EdgeType& t) {
        for (const EdgeType& u : used)
            if (std::strcmp (u.name, t.name) == 0)
                return;
        used.push_back (t);
    };
    // Begins with the quote that closes the stroke attribute, so it has to follow the colour
    // directly.
    const std::string edgeStyle = "\" stroke-width=\"0.12\" stroke-linecap=\"round\"";
    for (const Host::Element& e : p.elements) {
        if (!Host::IsPartElement (e, TileSurfaceMainGuid))
            continue;
        // A line shared by two planes is drawn once for each here; only the summary leaves out the
        // second.
        for (const PlanEdge& x : SurfaceEdges (e)) {
            EdgeType t = EdgeCodeType (x.code);
            note (t);
            svg.Line (x.a, x.b, "class=\"edge\" data-code=\"" + std::to_string (x.code) + "\" stroke=\"" + t.colour + edgeStyle);
        }
    }
    // While the palette is open, the edge-setters carry the edge types.
    for (const Host::Element& e : p.elements) {
        if (!Host::IsPartElement (e, Host::EdgeSetterGuidText))
            continue;
        for (Int32 i = 1, n = Host::UsedEdgeCount (e); i <= n; ++i) {
            int status = Whole (e.params, "iEdgeStatus", i);
            EdgeType t = StatusType (status);
            note (t);
            // Columns 3 and 6 are the heights of the two ends, which a plan leaves out.
            P2 a = ToPlan (e, Num (e.params, "edgeCoords", i, 1), Num (e.params, "edgeCoords", i, 2));
            P2 b = ToPlan (e, Num (e.params, "edgeCoords", i, 4), Num (e.params, "edgeCoords", i, 5));
            svg.Line (a, b, "class=\"setter-edge\" data-status=\"" + std::to_string (status) + "\" stroke=\"" + t.colour + edgeStyle);
        }
    }
    svg.body << "</g>\n<g id=\"objects\">\n";
    for (const Host::Element& e : p.elements) {
        if (Host::IsPartElement (e, TileSurfaceMainGuid))
            DrawObject (svg, e, "#404040", &problems);
        else if (Host::IsPartElement (e, RidgeMainGuid))
            DrawObject (svg, e, "#a01010", &problems);
    }
    svg.body << "</g>\n<g id=\"edge-setters\">\n";
    for (const Host::Element& e : p.elements)
        if (Host::IsPartElement (e, Host::EdgeSetterGuidText))
            DrawObject (svg, e, "#1040c0", &problems);
    svg.body << "</g>\n<g id=\"markers\">\n";
    for (const Host::Element& e : p.elements) {
        if (e.Type () != ElemType_Marker)
            continue;
        P2 m { e.record.marker.point.x, e.record.marker.point.y };
        // Called only to bring the marker into the extent; the text it returns is not needed, as a
        // circle takes its centre in two attributes.
        svg.At (m);
        svg.body << "<circle class=\"marker\" cx=\"" << Fixed (m.x, 4) << "\" cy=\"" << Fixed (-m.y, 4)
                 << "\" r=\"0.12\" fill=\"none\" stroke=\"#e00\" stroke-width=\"0.03\"/>\n";
    }
    svg.body << "</g>\n";

    // Nothing finite was drawn: a unit square stands in, so that the size below comes out as 3 by
    // 3 with the margins.
    if (svg.minX > svg.maxX) {
        svg.minX = svg.minY = 0;
        svg.maxX = svg.maxY = 1;
    }
    double margin = 1.0;
    // The picture's upper left corner. Its top is the plan's largest y with the sign turned: a
    // plan from (0,0) to (10,8) gives x0 -1, y0 -9, w 12 and h 10.
    double x0 = svg.minX - margin, y0 = -svg.maxY - margin;
    // A plan as wide as the doubles go still gets a size.
    auto bounded = [] (double v) { return std::isfinite (v) ? v : std::numeric_limits<double>::max (); };
    double w = bounded (svg.maxX - svg.minX + 2 * margin), h = bounded (svg.maxY - svg.minY + 2 * margin);
    // The legend: every edge type drawn, below the plan.
    std::ostringstream legend;
    // The legend starts half a margin below the plan's lowest point, and its letters grow with the
    // plan so that they stay legible. For w 12 the size is 0.3 and ly 0.5, so the rows stand at
    // 0.95, 1.40 and so on.
    double ly = -svg.minY + margin * 0.5, size = std::max (0.3, w / 60);
    int row = 0;
    for (const EdgeType& t : used) {
        double y = ly + size * 1.5 * (row++ + 1);
        legend << "<line x1=\"" << Fixed (x0 + margin, 3) << "\" y1=\"" << Fixed (y, 3) << "\" x2=\"" << Fixed (x0 + margin + 3 * size, 3)
               << "\" y2=\"" << Fixed (y, 3) << "\" stroke=\"" << t.colour << "\" stroke-width=\"0.12\"/>"
               << "<text x=\"" << Fixed (x0 + margin + 4 * size, 3) << "\" y=\"" << Fixed (y + size * 0.35, 3) << "\" font-size=\""
               << Fixed (size, 3) << "\">" << t.name << "</text>\n";
    }
    // The picture grows downwards by the legend's rows and one more letter height below them. With
    // h 10 and two rows of size 0.3 that makes 10 + 0.9 + 0.3 = 11.2. Without rows nothing is
    // added.
    h = bounded (h + row * size * 1.5 + (row > 0 ? size : 0));

    // 40 pixels a metre, a small estate's plan at most 2000 pixels wide.
    double scale = std::min (40.0, 2000.0 / w);
    // The test is written as a negation so that a value that is not a number also gives 1. The
    // upper limit comes before the conversion, which would be undefined for a double beyond the
    // range of int.
    auto pixels = [] (double v) { return !(v >= 1.0) ? 1 : v >= 1e6 ? 1000000 : int (std::ceil (v)); };
    std::ostringstream f;
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << Fixed (x0, 3) << " " << Fixed (y0, 3) << " " << Fixed (w, 3) << " "
      << Fixed (h, 3) << "\" width=\"" << pixels (w * scale) << "\" height=\"" << pixels (h * scale)
      << "\" font-family=\"sans-serif\">\n"
      << "<rect x=\"" << Fixed (x0, 3) << "\" y=\"" << Fixed (y0, 3) << "\" width=\"" << Fixed (w, 3) << "\" height=\"" << Fixed (h, 3)
      << "\" fill=\"white\"/>\n"
      << svg.body.str () << "<g id=\"legend\">\n" << legend.str () << "</g>\n</svg>\n";
    return f.str ();
}

namespace {

namespace fs = std::filesystem;

long ProcessId ()
{
#if defined(_WIN32)
    return long (_getpid ());
#else
    return long (getpid ());
#endif
}

std::string SystemReason (int code)
{
    return std::error_code (code, std::generic_category ()).message ();
}

// A file's bytes, as they are (the same bytes on every system), or false
// with the system's reason.
bool WriteBytes (const fs::path& path, const std::string& text, std::string* why)
{
    // Cleared so that a failure which sets no errno is not explained by an older error; EIO is
    // named in that case.
    errno = 0;
    std::FILE* f = std::fopen (path.string ().c_str (), "wb");
    if (f == nullptr) {
        *why = "cannot write: " + SystemReason (errno);
        return false;
    }
    // The flush brings errors of buffered data, such as a full disk, to light here. errno is saved
    // right after, because fclose may change it.
    bool written = std::fwrite (text.data (), 1, text.size (), f) == text.size () && std::fflush (f) == 0;
    int code = errno;
    // The file is closed whether or not the writing succeeded. A failure to close counts only when
    // nothing failed before, so the first reason is the one reported.
    if (std::fclose (f) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written)
        *why = "cannot write: " + SystemReason (code != 0 ? code : EIO);
    return written;
}

}   // namespace

bool WriteFilesWhole (const std::vector<std::pair<std::string, std::string>>& files, std::string* error)
{
    struct Placing {
        // The new text is first written to temp, and old is where the earlier file waits. For
        // out/plan.svg and process 4711 they are out/.plan.svg.new-4711 and
        // out/.plan.svg.old-4711; the process number keeps two runs at the same time apart.
        fs::path target, temp, old;
        // Set only in the renaming loop. putBack uses it to tell a target that had an earlier file
        // from one that must simply vanish again.
        bool     hadOld = false;
    };
    std::vector<Placing> places;
    const std::string tag = std::to_string (ProcessId ());
    // Removing a file that is not there is no error, so this may run at any step, also after some
    // of the new files have been renamed away. Failures are ignored, as the caller already has its
    // reason.
    auto discard = [&] {
        std::error_code ec;
        for (const Placing& p : places)
            fs::remove (p.temp, ec);
    };
    // The earlier files of the first 'renamed' back in their places.
    auto putBack = [&] (size_t renamed) {
        // Walks from the last replaced file to the first; testing before the decrement lets the
        // unsigned index end cleanly at 0, and with renamed 0 nothing happens. The new file goes
        // first, then the earlier one, if there was one, takes its name again.
        for (size_t j = renamed; j-- > 0;) {
            std::error_code ignored;
            fs::remove (places[j].target, ignored);
            if (places[j].hadOld)
                fs::rename (places[j].old, places[j].target, ignored);
        }
    };
    // A signal's stop waits for the lock; at each step a stop that came
    // meanwhile finds the earlier files back and no new one.
    Interrupt::Hold hold;
    // The argument is the number of targets already replaced. The order matters: the files must be
    // back and the temporaries gone before AwaitStop gives up the lock, since the stop may then
    // end the process at any moment. It does not return from there.
    auto stopping = [&] (size_t renamed) {
        if (!Interrupt::Stopping ())
            return;
        putBack (renamed);
        discard ();
        hold.AwaitStop ();
    };
    // Each beside its target, so that the rename stays within one file system.
    for (const auto& f : files) {
        std::error_code ec;
        // Refused before anything is renamed: only a regular file or a free name can be replaced.
        // The temporaries of the files before this one are removed.
        if (fs::exists (f.first, ec) && !fs::is_regular_file (f.first, ec)) {
            discard ();
            *error = f.first + ": cannot replace: " + SystemReason (fs::is_directory (f.first, ec) ? EISDIR : EEXIST);
            return false;
        }
        Placing p;
        p.target = fs::path (f.first);
        p.temp = p.target.parent_path () / ("." + p.target.filename ().string () + ".new-" + tag);
        p.old = p.target.parent_path () / ("." + p.target.filename ().string () + ".old-" + tag);
        // Entered in the list before the writing, so that discard also finds a file that was only
        // half written.
        places.push_back (p);
        std::string why;
        if (!WriteBytes (p.temp, f.second, &why)) {
            discard ();
            *error = f.first + ": " + why;
            return false;
        }
        stopping (0);
    }
    Interrupt::PauseAt ("writing");
    stopping (0);
    // The earlier files step aside until every new one is in place; a
    // rename that fails puts them back.
    for (size_t i = 0; i < places.size (); ++i) {
        Placing& p = places[i];
        std::error_code ec;
        // The one ec links the three steps: a failure in any of them keeps the next from running
        // and leads to the repair below. A target that does not exist is no error; hadOld is then
        // false and only the second rename is done.
        p.hadOld = fs::exists (p.target, ec);
        if (p.hadOld)
            fs::rename (p.target, p.old, ec);
        if (!ec)
            fs::rename (p.temp, p.target, ec);
        if (ec) {
            *error = p.target.generic_string () + ": cannot replace: " + ec.message ();
            // This one's earlier file may have stepped aside, its new one not
            // come: only its earlier file goes back.
            std::error_code ignored;
            // If stepping aside failed, the target is still there and nothing needs moving. If
            // only the second rename failed, the target's name is free and the earlier file
            // returns to it. putBack (i) then handles the files before this one, not this one.
            if (p.hadOld && !fs::exists (p.target, ignored))
                fs::rename (p.old, p.target, ignored);
            putBack (i);
            discard ();
            return false;
        }
        if (i == 0)
            Interrupt::PauseAt ("renaming");
        // File i is in place by now, so i + 1 targets have to be undone.
        stopping (i + 1);
    }
    // Reached only when all new files are in place, for until then the earlier ones are what
    // putBack needs. One that cannot be removed does not make the result false.
    for (const Placing& p : places) {
        std::error_code ec;
        if (p.hadOld)
            fs::remove (p.old, ec);
    }
    return true;
}

bool Flushed (std::FILE* out)
{
    errno = 0;
    // The error flag is asked as well, since an earlier print may have failed even though this
    // last flush succeeds. The message goes to stderr because out itself may be the stream that is
    // broken.
    if (std::fflush (out) == 0 && !std::ferror (out))
        return true;
    std::fprintf (stderr, "cannot write the front end's output: %s\n", SystemReason (errno != 0 ? errno : EIO).c_str ());
    return false;
}

}   // namespace FrontEnd
