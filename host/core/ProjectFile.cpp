// Projects as JSON files: the front end and the tests load sample projects
// into the stand-in host.
#include "ProjectFile.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace Host {

namespace {

using nlohmann::json;

API_Coord3D Point3 (const json& p)
{
    if (!p.is_array () || p.size () != 3)
        throw std::runtime_error ("a 3D point is [x, y, z]");
    return API_Coord3D { p[0].get<double> (), p[1].get<double> (), p[2].get<double> () };
}

API_Coord Point2 (const json& p)
{
    if (!p.is_array () || p.size () < 2)
        throw std::runtime_error ("a plan point is [x, y]");
    return API_Coord { p[0].get<double> (), p[1].get<double> () };
}

void SetMaterial (const json& j, const char* key, RoofMaterial* m)
{
    if (!j.contains (key))
        return;
    const json& s = j.at (key);
    m->material = s.value ("material", Int16 (0));
#if SDV_HOST_VERSION >= 17
    m->overridden = s.value ("override", true) ? 1 : 0;
#endif
}

void LoadRoof (const json& j, std::vector<API_Guid>* selection)
{
    std::vector<RoofTopPlane> planes;
    for (const json& pj : j.at ("planes")) {
        RoofTopPlane plane;
        for (const json& cj : pj.at ("contours")) {
            std::vector<API_Coord3D> ring;
            for (const json& p : cj)
                ring.push_back (Point3 (p));
            plane.contours.push_back (ring);
        }
        planes.push_back (plane);
    }
    API_Guid g = AddRoof (planes, j.value ("thickness", 0.3), j.value ("layer", Int16 (1)), j.value ("story", Int16 (0)));
    RoofPart& r = FindElementToChange (g)->record.roof;
    std::snprintf (r.idText, sizeof r.idText, "%s", j.value ("id", std::string ()).c_str ());
    r.structure = j.value ("structure", 0);
    r.buildingMaterial = j.value ("buildingMaterial", Int16 (0));
    r.composite = j.value ("composite", Int16 (0));
    SetMaterial (j, "top", &r.topMat);
    SetMaterial (j, "side", &r.sideMat);
    SetMaterial (j, "bottom", &r.botMat);
    if (j.value ("selected", true))
        selection->push_back (g);
}

void LoadOutlined (const json& j, Int32 type, std::vector<API_Guid>* selection)
{
    API_Guid g = AddElement (type, j.value ("layer", Int16 (1)), j.value ("story", Int16 (0)));
    Element* e = FindElementToChange (g);
    for (const json& p : j.at ("outline"))
        e->outline.push_back (Point2 (p));
    if (type == ElemType_Wall) {
        e->record.wall.height = j.value ("height", 3.0);
        e->record.wall.bottomOffset = j.value ("bottomOffset", 0.0);
        e->record.wall.polyCoordNum = Int32 (e->outline.size ());
    } else {
        e->record.fill.polyCoordNum = Int32 (e->outline.size ());
    }
    if (j.value ("selected", true))
        selection->push_back (g);
}

}   // namespace

bool LoadProject (const std::string& path, std::string* error)
{
    std::ifstream in (path);
    if (!in) {
        *error = "cannot open " + path;
        return false;
    }
    try {
        json j = json::parse (in);
        Project& p = St ().project;
        for (const json& s : j.value ("stories", json::array ()))
            AddStory (s.at ("index").get<Int16> (), s.value ("level", 0.0), s.value ("name", std::string ()));
        if (p.stories.empty ())
            AddStory (0, 0.0, "0");
        p.activeStory = j.value ("activeStory", p.stories.front ().index);
        for (const json& l : j.value ("layers", json::array ()))
            AddLayer (l.at ("index").get<Int16> (), l.value ("name", std::string ()));
        if (p.layers.empty ())
            AddLayer (1, "Alap");
        p.defaultRoofLayer = j.value ("defaultRoofLayer", p.layers.front ().index);
        for (const json& m : j.value ("materials", json::array ()))
            AddMaterial (m.at ("index").get<Int16> (), m.at ("name").get<std::string> ());
        for (const json& b : j.value ("buildingMaterials", json::array ()))
            AddBuildingMaterial (b.at ("index").get<Int16> (), b.value ("name", std::string ()), b.at ("surfaceMaterial").get<Int16> ());
        for (const json& c : j.value ("composites", json::array ()))
            AddComposite (c.at ("index").get<Int16> (), c.value ("name", std::string ()), c.at ("skins").get<std::vector<Int16>> ());
        std::vector<API_Guid> selection;
        for (const json& r : j.value ("roofs", json::array ()))
            LoadRoof (r, &selection);
        for (const json& w : j.value ("walls", json::array ()))
            LoadOutlined (w, ElemType_Wall, &selection);
        for (const json& f : j.value ("fills", json::array ()))
            LoadOutlined (f, ElemType_Fill, &selection);
        Select (selection);
    } catch (const std::exception& e) {
        *error = path + ": " + e.what ();
        return false;
    }
    return true;
}

}   // namespace Host
