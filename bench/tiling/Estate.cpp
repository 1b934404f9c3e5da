/*
 * Generates a synthetic project as JSON: each house gets one roof, and some get walls or a fill as
 * well. Estate () steps through the houses, picks one of four fixed shapes from the house index
 * and moves it to its cell of a grid. The shapes are written in house-local coordinates; RingJson
 * () and Outline () add the cell's offset as they turn points into JSON. The pieces collect in
 * three arrays, which join the project once the loop has ended. The result depends on the house
 * count alone, so equal counts give equal estates.
 */
#include "Estate.hpp"

#include <string>
#include <vector>

namespace Bench {

namespace {

using nlohmann::json;

struct P3 { double x, y, z; };
typedef std::vector<P3> Ring;

// The offset moves x and y only, so heights are the same in every cell. The ring is left open: its
// first vertex is not repeated at the end, unlike in Outline ().
json RingJson (const Ring& r, double ox, double oy)
{
    json j = json::array ();
    for (const P3& p : r)
        j.push_back ({ p.x + ox, p.y + oy, p.z });
    return j;
}

// Closes the polygon by repeating its first point, so four corners give five pairs. The list must
// not be empty, since front () is read without a check.
json Outline (const std::vector<std::pair<double, double>>& ps, double ox, double oy)
{
    json j = json::array ();
    for (const auto& p : ps)
        j.push_back ({ p.first + ox, p.second + oy });
    j.push_back ({ ps.front ().first + ox, ps.front ().second + oy });
    return j;
}

json Roof (const std::string& id, const std::vector<std::vector<Ring>>& planes, double ox, double oy)
{
    json ps = json::array ();
    for (const auto& plane : planes) {
        json contours = json::array ();
        for (const Ring& r : plane)
            contours.push_back (RingJson (r, ox, oy));
        // The doubled braces make an object with one key; a single pair pushed onto an array would
        // become a two-element array instead.
        ps.push_back ({ { "contours", contours } });
    }
    // The layer, story and material numbers refer to entries that Estate () lists, so a change
    // there has to be matched here.
    return json { { "id", id }, { "layer", 5 }, { "story", 0 }, { "thickness", 0.3 }, { "structure", 0 },
                  { "buildingMaterial", 1 }, { "top", { { "material", 1 }, { "override", true } } },
                  { "side", { { "material", 2 }, { "override", false } } },
                  { "bottom", { { "material", 3 }, { "override", false } } }, { "planes", ps } };
}

json Wall (const std::vector<std::pair<double, double>>& ps, double height, double ox, double oy)
{
    return json { { "story", 0 }, { "height", height }, { "bottomOffset", 0.0 }, { "outline", Outline (ps, ox, oy) } };
}

// A rectangular opening in a plane that rises 0.5 per metre of y from z 3
// at y 0, wound against the outer contour.
Ring Opening (double x0, double y0, double x1, double y1)
{
    // Opening (3, 1, 5, 2.5) gets z 3.5 along y 1 and 4.25 along y 2.5, which keeps it in the
    // front planes of both the gable and the hip roof.
    return { { x0, y0, 3 + 0.5 * y0 }, { x0, y1, 3 + 0.5 * y1 }, { x1, y1, 3 + 0.5 * y1 }, { x1, y0, 3 + 0.5 * y0 } };
}

}   // namespace

json Estate (int houses)
{
    json j;
    j["stories"] = json::array ({ { { "index", -1 }, { "level", -2.8 }, { "name", "Pince" } },
                                  { { "index", 0 }, { "level", 0.0 }, { "name", "Földszint" } },
                                  { { "index", 1 }, { "level", 3.0 }, { "name", "Tetőtér" } } });
    j["activeStory"] = 0;
    j["layers"] = json::array ({ { { "index", 1 }, { "name", "Alap" } }, { { "index", 5 }, { "name", "Tető" } } });
    j["defaultRoofLayer"] = 5;
    j["materials"] = json::array ({ { { "index", 1 }, { "name", "Cserép felület" } }, { { "index", 2 }, { "name", "Fa oldal" } },
                                    { { "index", 3 }, { "name", "Vakolat" } }, { { "index", 4 }, { "name", "Tégla" } } });
    j["buildingMaterials"] = json::array ({ { { "index", 1 }, { "name", "Fa szerkezet" }, { "surfaceMaterial", 2 } } });
    // Made as arrays from the start: an estate of one house has no walls, and a default json value
    // would be written as null rather than [].
    json roofs = json::array (), walls = json::array (), fills = json::array ();
    const int perRow = 5;
    for (int h = 0; h < houses; ++h) {
        // House index 7 lands in column 2 of row 1, at offset (60, 20). The cells are larger than
        // the biggest roof, 20 x 10, so neighbouring houses do not touch.
        double ox = (h % perRow) * 30.0, oy = (h / perRow) * 20.0;
        std::string id = "HAZ-" + std::to_string (h + 1);
        switch (h % 4) {
            case 0:     // gable roof with a chimney through its front plane
                roofs.push_back (Roof (id, { { { { 0, 0, 3 }, { 10, 0, 3 }, { 10, 4, 5 }, { 0, 4, 5 } }, Opening (3, 1, 5, 2.5) },
                                             { { { 0, 4, 5 }, { 10, 4, 5 }, { 10, 8, 3 }, { 0, 8, 3 } } } }, ox, oy));
                // The fill's outline is the plan rectangle of the roof opening above, so the two
                // must change together.
                fills.push_back ({ { "story", 0 }, { "outline", Outline ({ { 3, 1 }, { 5, 1 }, { 5, 2.5 }, { 3, 2.5 } }, ox, oy) } });
                break;
            case 1:     // hip roof with a roof window
                roofs.push_back (Roof (id, { { { { 0, 0, 3 }, { 20, 0, 3 }, { 15, 5, 5.5 }, { 5, 5, 5.5 } }, Opening (8, 1, 10, 2) },
                                             { { { 20, 0, 3 }, { 20, 10, 3 }, { 15, 5, 5.5 } } },
                                             { { { 20, 10, 3 }, { 0, 10, 3 }, { 5, 5, 5.5 }, { 15, 5, 5.5 } } },
                                             { { { 0, 10, 3 }, { 0, 0, 3 }, { 5, 5, 5.5 } } } }, ox, oy));
                break;
            case 2:     // lean-to against a higher wall
                roofs.push_back (Roof (id, { { { { 0, 0, 3 }, { 8, 0, 3 }, { 8, 4, 5 }, { 0, 4, 5 } } } }, ox, oy));
                // The wall's near face stands on the roof's upper edge at y 4. It rises to 7 where
                // that edge is at z 5, and runs 1 past the roof at both ends.
                walls.push_back (Wall ({ { -1, 4 }, { 9, 4 }, { 9, 4.3 }, { -1, 4.3 } }, 7.0, ox, oy));
                break;
            default:    // gable roof between eaves walls, a roof window in its back plane
                // The back plane falls from z 5 at y 4 to z 3 at y 8, so Opening () does not fit
                // it and the window is spelled out: z 4.5 at y 5 and 3.75 at y 6.5.
                roofs.push_back (Roof (id, { { { { 0, 0, 3 }, { 10, 0, 3 }, { 10, 4, 5 }, { 0, 4, 5 } } },
                                             { { { 0, 4, 5 }, { 10, 4, 5 }, { 10, 8, 3 }, { 0, 8, 3 } },
                                               { { 6, 5, 4.5 }, { 6, 6.5, 3.75 }, { 8, 6.5, 3.75 }, { 8, 5, 4.5 } } } }, ox, oy));
                walls.push_back (Wall ({ { 0, 0 }, { 10, 0 }, { 10, -0.3 }, { 0, -0.3 } }, 6.0, ox, oy));
                walls.push_back (Wall ({ { 0, 8 }, { 10, 8 }, { 10, 8.3 }, { 0, 8.3 } }, 3.0, ox, oy));
                break;
        }
    }
    j["roofs"] = roofs;
    j["walls"] = walls;
    j["fills"] = fills;
    return j;
}

}   // namespace Bench
