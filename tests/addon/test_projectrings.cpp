// Roof planes of a project file as the add-on reads them: random simple
// rings on tilted planes, written either way round from any corner, with
// and without an opening, exactly or to the centimetre or millimetre, are
// each read (and run through the edge classification) with one edge per
// side of their rings and finite values, an opening so written where it is
// written in plan and with the edge codes of the exact one; and so is every
// plane of random, mostly faulty rings that the project reader accepts.
#include "AddOnFixture.hpp"

#include "geometry/EdgeClassification.hpp"
#include "geometry/PolyTopology.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "ProjectFile.hpp"
#include "Rings.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Corner { double x, y, z; };

// A ring of the sample as written, and as the host keeps it.
struct SampleRing {
    std::vector<Corner> written;     // open
    bool                reversed;    // written clockwise (outer) or counter-clockwise (opening)
    bool                closed;      // written with a closing repeat
};

struct Sample {
    std::vector<SampleRing> rings;
    double                  pitch;
    double                  planArea;    // of the outer ring less the opening
};

double SignedArea (const std::vector<Corner>& r)
{
    double s = 0.0;
    for (size_t i = 0; i < r.size (); ++i) {
        const Corner& a = r[i];
        const Corner& b = r[(i + 1) % r.size ()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2.0;
}

// A star around the centre: corners at growing angles (at least 24 degrees
// apart, at most about 155) and radii from 3 to 9 m; its corners' heights
// from the plane, up to maxPitch degrees steep.
class Generator {
public:
    explicit Generator (unsigned seed, double maxPitch = 60.0) : random (seed), maxPitch (maxPitch) {}

    Sample Next ()
    {
        Sample s;
        s.pitch = Uniform (0.0, maxPitch) * Pi / 180.0;
        double fall = Uniform (0.0, 2.0 * Pi), cx = Uniform (-50.0, 50.0), cy = Uniform (-50.0, 50.0), cz = Uniform (0.0, 10.0);
        auto height = [&] (double x, double y) { return cz - std::tan (s.pitch) * ((x - cx) * std::cos (fall) + (y - cy) * std::sin (fall)); };

        int n = int (Uniform (3.0, 11.0));
        std::vector<double> weights (static_cast<size_t> (n));
        double total = 0.0;
        for (double& w : weights)
            total += (w = Uniform (2.0, 3.0));
        std::vector<Corner> outer;
        double angle = Uniform (0.0, 2.0 * Pi);
        for (int k = 0; k < n; ++k) {
            double r = Uniform (3.0, 9.0);
            double x = cx + r * std::cos (angle), y = cy + r * std::sin (angle);
            outer.push_back (Corner { x, y, height (x, y) });
            angle += 2.0 * Pi * weights[size_t (k)] / total;
        }
        s.rings.push_back (Written (outer, true));
        s.planArea = SignedArea (outer);

        // An opening around the centre, well inside the outer ring.
        if (Uniform (0.0, 1.0) < 0.5) {
            double inside = 1e9;
            for (size_t k = 0; k < outer.size (); ++k) {
                const Corner& a = outer[k];
                const Corner& b = outer[(k + 1) % outer.size ()];
                double dx = b.x - a.x, dy = b.y - a.y;
                inside = std::min (inside, std::fabs ((a.x - cx) * dy - (a.y - cy) * dx) / std::hypot (dx, dy));
            }
            int m = int (Uniform (3.0, 6.0));
            std::vector<Corner> opening;
            double turn = Uniform (0.0, 2.0 * Pi);
            for (int k = 0; k < m; ++k) {
                double r = inside * Uniform (0.3, 0.5), a = turn + 2.0 * Pi * k / m;
                double x = cx + r * std::cos (a), y = cy + r * std::sin (a);
                opening.push_back (Corner { x, y, height (x, y) });
            }
            s.rings.push_back (Written (opening, false));
            s.planArea -= SignedArea (opening);
        }
        return s;
    }

private:
    double Uniform (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (random); }

    // Counter-clockwise corners written from any of them, either way round,
    // sometimes with a closing repeat.
    SampleRing Written (std::vector<Corner> ccw, bool outer)
    {
        std::rotate (ccw.begin (), ccw.begin () + std::ptrdiff_t (Uniform (0.0, double (ccw.size ()))), ccw.end ());
        bool clockwise = Uniform (0.0, 1.0) < 0.5;
        if (clockwise)
            std::reverse (ccw.begin () + 1, ccw.end ());
        return SampleRing { ccw, clockwise == outer, Uniform (0.0, 1.0) < 0.3 };
    }

    std::mt19937 random;
    double       maxPitch;
};

// A project of one roof with one plane of these contours, whose top the
// reader can tell by its material.
std::string ProjectOf (const nlohmann::json& contours)
{
    using nlohmann::json;
    json roof = { { "structure", 0 }, { "buildingMaterial", 1 }, { "top", { { "material", 1 }, { "override", true } } },
                  { "side", { { "material", 2 } } }, { "bottom", { { "material", 3 } } },
                  { "planes", json::array ({ { { "contours", contours } } }) } };
    json project = { { "materials", json::array ({ { { "index", 1 }, { "name", "Cserép felső" } }, { { "index", 2 }, { "name", "Oldal" } },
                                                   { { "index", 3 }, { "name", "Alsó" } } }) },
                     { "buildingMaterials", json::array ({ { { "index", 1 }, { "name", "Fa" }, { "surfaceMaterial", 3 } } }) },
                     { "roofs", json::array ({ roof }) } };
    return project.dump (1);
}

// The sample's rings, each coordinate rounded to the grid when one is given
// (as people write them: to the centimetre, 0.01, or the millimetre): the
// openings' always, the outer ring's when outerToo.
std::string ProjectOf (const Sample& s, double grid = 0.0, bool outerToo = true)
{
    nlohmann::json contours = nlohmann::json::array ();
    for (const SampleRing& r : s.rings) {
        double g = outerToo || contours.size () > 0 ? grid : 0.0;
        auto written = [g] (double v) { return g > 0.0 ? std::round (v / g) * g : v; };
        nlohmann::json ring = nlohmann::json::array ();
        for (const Corner& c : r.written)
            ring.push_back ({ written (c.x), written (c.y), written (c.z) });
        if (r.closed)
            ring.push_back (ring[0]);
        contours.push_back (ring);
    }
    return ProjectOf (contours);
}

bool Finite (const API_Coord3D& p)
{
    return std::isfinite (p.x) && std::isfinite (p.y) && std::isfinite (p.z);
}

bool Finite (const PlanePoint& p)
{
    return std::isfinite (p.u) && std::isfinite (p.v);
}

class ProjectRings : public AddOnTest::AddOn {
protected:
    void TearDown () override
    {
        std::error_code gone;
        std::filesystem::remove (Path (), gone);
        FreeRoofPlanes ();
        AddOnTest::AddOn::TearDown ();
    }

    // The project file of the test, in the folder it runs in.
    static std::string Path ()
    {
        return std::string ("projectrings.") + ::testing::UnitTest::GetInstance ()->current_test_info ()->name () + ".json";
    }

    // Loads the project; false with the reason when it is refused.
    static bool Load (const std::string& text, std::string* error)
    {
        std::ofstream (Path (), std::ios::binary) << text;
        return Host::LoadProject (Path (), error);
    }

    // The last roof's plane as the add-on reads it and then classifies its
    // edges: one vertex per corner of each ring and one closing each ring,
    // all finite, and no edge left without a code. Empty when so, else what
    // is wrong.
    static std::string ReadAndClassify ()
    {
        const Host::Element& roof = Host::St ().project.elements.back ();
        UInt32 expected = 0;
        for (const auto& c : roof.topPlanes[0].contours)
            expected += UInt32 (Host::RingPoints (c) + 1);
        if (ReadRoofPlanes (roof.Guid (), NullGuid) != NoError || RoofPlanes.planeCount != 1)
            return "not read";
        const RoofPlane& p = (*RoofPlanes.planes)[0];
        if (p.vertexCount != expected)
            return "read with " + std::to_string (p.vertexCount) + " vertices, not " + std::to_string (expected);
        for (double v : { p.pitch, p.direction, p.originX, p.originY, p.originZ, p.slopeArea, p.refLineEnd.x, p.refLineEnd.y })
            if (!std::isfinite (v))
                return "a value of the plane is not finite";
        for (UInt32 k = 0; k < p.vertexCount; ++k)
            if (!Finite ((*p.vertices)[k]) || !Finite ((*p.planeCoords)[k]))
                return "vertex " + std::to_string (k) + " read not finite";
        if (!ClassifyRoofEdges ())
            return "the classification failed";
        const RoofPlane& q = (*RoofPlanes.planes)[0];
        if (q.vertexCount != expected)
            return "classified with " + std::to_string (q.vertexCount) + " vertices, not " + std::to_string (expected);
        for (UInt32 k = 0; k < q.vertexCount; ++k) {
            if (!Finite ((*q.vertices)[k]) || !Finite ((*q.planeCoords)[k]))
                return "vertex " + std::to_string (k) + " classified not finite";
            // An edge the engine took as lying on another keeps the free code.
            if ((*q.edgeCodes)[k] == edgecode_free)
                return "edge " + std::to_string (k) + " left free";
        }
        return std::string ();
    }

    // The edge codes of the last plane read, one per vertex.
    static std::vector<Int16> EdgeCodes ()
    {
        const RoofPlane& p = (*RoofPlanes.planes)[0];
        return std::vector<Int16> (*p.edgeCodes, *p.edgeCodes + p.vertexCount);
    }
};

TEST_F (ProjectRings, RandomSimpleRingsOnTiltedPlanesAreReadWithOneEdgePerSide)
{
    Generator g (20240611);
    int reversedOuter = 0, reversedOpenings = 0, openings = 0;
    for (int sample = 0; sample < 300; ++sample) {
        Sample s = g.Next ();
        std::string text = ProjectOf (s), error;
        ASSERT_TRUE (Load (text, &error)) << error << "\n" << text;
        // Each ring's corners once, in the host's direction (a ring the
        // other way round read backwards), then its first corner again.
        const Host::Element& roof = Host::St ().project.elements.back ();
        ASSERT_EQ (ReadRoofPlanes (roof.Guid (), NullGuid), NoError) << text;
        const RoofPlane& p = (*RoofPlanes.planes)[0];
        UInt32 at = 0;
        for (size_t c = 0; c < s.rings.size (); ++c) {
            const SampleRing& r = s.rings[c];
            size_t n = r.written.size ();
            ASSERT_LE (at + n + 1, p.vertexCount) << text;
            for (size_t k = 0; k <= n; ++k) {
                // Reversed, a closed ring still starts at its written first
                // corner, an open one at its last.
                size_t i = k % n;
                const Corner& want = r.written[!r.reversed ? i : r.closed ? (n - i) % n : n - 1 - i];
                const API_Coord3D& got = (*p.vertices)[at + k];
                EXPECT_TRUE (got.x == want.x && got.y == want.y && got.z == want.z)
                    << "sample " << sample << ", ring " << c << ", corner " << k << "\n" << text;
            }
            at += UInt32 (n + 1);
            (c == 0 ? reversedOuter : reversedOpenings) += r.reversed ? 1 : 0;
            openings += c > 0 ? 1 : 0;
        }
        EXPECT_EQ (p.vertexCount, at) << text;
        EXPECT_NEAR (p.pitch, s.pitch, 1e-9) << text;
        EXPECT_NEAR (p.slopeArea, s.planArea / std::cos (s.pitch), 1e-6 * s.planArea / std::cos (s.pitch)) << text;
        FreeRoofPlanes ();
        EXPECT_EQ (ReadAndClassify (), "") << "sample " << sample << "\n" << text;
        FreeRoofPlanes ();
    }
    // Both ways round were met, for the outer rings and the openings.
    EXPECT_GT (reversedOuter, 50);
    EXPECT_GT (openings - reversedOpenings, 30);
    EXPECT_GT (reversedOpenings, 30);
}

// The plan points of a plane's openings, without closing repeats, in order
// of x then y.
std::vector<std::pair<double, double>> OpeningPlan (const std::vector<std::vector<API_Coord3D>>& contours)
{
    std::vector<std::pair<double, double>> plan;
    for (size_t c = 1; c < contours.size (); ++c)
        for (size_t k = 0; k < Host::RingPoints (contours[c]); ++k)
            plan.emplace_back (contours[c][k].x, contours[c][k].y);
    std::sort (plan.begin (), plan.end ());
    return plan;
}

// Whether every side of the sample's openings lies clear of the add-on's
// limit between level and sloped (a side is level while its ends differ in
// height by less than 0.01 m plus 2.5 % of its length) by more than
// rounding its corners' plan to the grid can move it: a side at the limit
// may read either way, whatever is written.
bool ClearOfTheLevelLimit (const Sample& s, double grid)
{
    double moved = 2.0 * grid * (1.0 + std::tan (s.pitch));
    for (size_t c = 1; c < s.rings.size (); ++c) {
        const std::vector<Corner>& r = s.rings[c].written;
        for (size_t k = 0; k < r.size (); ++k) {
            const Corner& a = r[k];
            const Corner& b = r[(k + 1) % r.size ()];
            double rise = std::fabs (a.z - b.z), length = std::sqrt ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + rise * rise);
            if (std::fabs (rise - (TopoLevelHeight + 0.5 * TopoNearlyLevelSlope * length)) < moved)
                return false;
        }
    }
    return true;
}

// Planes written to the centimetre or the millimetre, up to 85 degrees
// steep, their points off the plane by the rounding: each is accepted and
// read whole, its openings where they are written in plan. With only its
// openings so written (the plane exact), its edges get the codes of the
// plane written exactly, where no side of an opening lies at the add-on's
// level limit.
TEST_F (ProjectRings, RingsWrittenToTheCentimetreOrMillimetreAreReadWhereTheyAreWritten)
{
    Generator g (20250302, 85.0);
    int openings = 0, steep = 0, compared = 0;
    for (int sample = 0; sample < 600; ++sample) {
        Sample s = g.Next ();
        std::string exact = ProjectOf (s), error;
        ASSERT_TRUE (Load (exact, &error)) << "sample " << sample << ": " << error << "\n" << exact;
        ASSERT_EQ (ReadAndClassify (), "") << "sample " << sample << "\n" << exact;
        std::vector<Int16> codes = EdgeCodes ();
        FreeRoofPlanes ();
        double grid = sample % 2 == 0 ? 0.01 : 0.001;
        for (bool outerToo : { true, false }) {
            std::string text = ProjectOf (s, grid, outerToo);
            ASSERT_TRUE (Load (text, &error)) << "sample " << sample << ": " << error << "\n" << text;
            const nlohmann::json project = nlohmann::json::parse (text);
            std::vector<std::vector<API_Coord3D>> written;
            for (const nlohmann::json& ring : project["roofs"][0]["planes"][0]["contours"]) {
                written.emplace_back ();
                for (const nlohmann::json& point : ring)
                    written.back ().push_back (API_Coord3D { point[0], point[1], point[2] });
            }
            EXPECT_EQ (OpeningPlan (Host::St ().project.elements.back ().topPlanes[0].contours), OpeningPlan (written)) << "sample " << sample << "\n" << text;
            EXPECT_EQ (ReadAndClassify (), "") << "sample " << sample << "\n" << text;
            if (!outerToo && ClearOfTheLevelLimit (s, grid)) {
                EXPECT_EQ (EdgeCodes (), codes) << "sample " << sample << ", pitch " << s.pitch * 180.0 / Pi << "\n" << text;
                compared += s.rings.size () > 1 ? 1 : 0;
            }
            FreeRoofPlanes ();
        }
        openings += s.rings.size () > 1 ? 1 : 0;
        steep += s.pitch > 70.0 * Pi / 180.0 ? 1 : 0;
    }
    // With openings, and steep ones among them; most compared.
    EXPECT_GT (openings, 200);
    EXPECT_GT (steep, 60);
    EXPECT_GT (compared, openings * 3 / 4);
}

// Random rings, mostly faulty (tiny, flat, crossing, corners snapped onto a
// coarse grid so that they meet, steep planes, points up to 15 mm off the
// plane, openings anywhere): each the reader accepts is read whole.
TEST_F (ProjectRings, EveryPlaneTheReaderAcceptsIsReadWithOneEdgePerSide)
{
    std::mt19937 random (5);
    auto uniform = [&random] (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (random); };
    int accepted = 0, withOpenings = 0;
    for (int sample = 0; sample < 3000; ++sample) {
        double scale = uniform (0.0, 1.0) < 0.5 ? uniform (0.05, 3.0) : uniform (3.0, 40.0);
        double grid = uniform (0.0, 1.0) < 0.5 ? scale / std::round (uniform (2.0, 12.0)) : 0.0;
        double pitch = uniform (0.0, 1.0) < 0.2 ? uniform (1.3, 1.56) : uniform (0.0, 1.3), fall = uniform (0.0, 2.0 * Pi);
        double noise = uniform (0.0, 1.0) < 0.5 ? 0.0 : uniform (0.0, 0.015);
        auto point = [&] (double x, double y) {
            if (grid > 0.0) {
                x = std::round (x / grid) * grid;
                y = std::round (y / grid) * grid;
            }
            return nlohmann::json ({ x, y, 3.0 - std::tan (pitch) * (x * std::cos (fall) + y * std::sin (fall)) + uniform (-noise, noise) });
        };
        int rings = uniform (0.0, 1.0) < 0.5 ? 1 : int (uniform (2.0, 4.0));
        nlohmann::json contours = nlohmann::json::array ();
        for (int c = 0; c < rings; ++c) {
            int n = int (uniform (3.0, 9.0));
            nlohmann::json ring = nlohmann::json::array ();
            if (c == 0 && rings > 1) {
                ring = nlohmann::json::array ({ point (0, 0), point (scale, 0), point (scale, scale), point (0, scale) });
            } else if (c == 0) {
                for (int k = 0; k < n; ++k)
                    ring.push_back (point (uniform (0.0, scale), uniform (0.0, scale)));
            } else {
                // Round a point anywhere, either way round.
                double cx = uniform (0.0, scale), cy = uniform (0.0, scale), r = uniform (0.02, scale / 3.0), way = uniform (0.0, 1.0) < 0.5 ? 1.0 : -1.0;
                for (int k = 0; k < n; ++k) {
                    double a = way * (2.0 * Pi * k / n + uniform (-0.3, 0.3)), rr = r * uniform (0.5, 1.0);
                    ring.push_back (point (cx + rr * std::cos (a), cy + rr * std::sin (a)));
                }
            }
            contours.push_back (ring);
        }
        std::string text = ProjectOf (contours), error;
        if (!Load (text, &error))
            continue;
        ++accepted;
        withOpenings += rings > 1 ? 1 : 0;
        EXPECT_EQ (ReadAndClassify (), "") << "sample " << sample << "\n" << text;
        FreeRoofPlanes ();
    }
    // Enough of them got through, with openings and without.
    EXPECT_GT (accepted - withOpenings, 200);
    EXPECT_GT (withOpenings, 100);
}

}   // namespace
