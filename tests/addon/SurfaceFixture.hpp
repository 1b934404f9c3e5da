// Tile-surface and ridge objects put straight into the stand-in's project,
// with the parameters a test gives them, and reading them back.
#ifndef SURFACEFIXTURE_HPP
#define SURFACEFIXTURE_HPP

#include "AddOnFixture.hpp"

#include "LibraryParts.hpp"
#include "TempLibrary.hpp"
#include "tools/TilePlacement.hpp"

#include <array>
#include <string>
#include <vector>

namespace SurfaceTest {

// One row of the "acces" parameter: 1 for a single accessory or 2 for a series, the start's x and
// y in the surface's own frame, then a series' end x and y and the value of dialog item 11. The
// last three are zero for a single accessory.
typedef std::array<double, 6> Row;

// Loads the library before looking the part up. Gives 0 both for a text that is no GUID and for a
// part the library does not have.
inline Int32 PartIndex (const char* mainGuidText)
{
    LoadAddOnLibrary ();
    GS::Guid main;
    if (!Gdl::ParseGuid (mainGuidText, &main))
        return 0;
    const Host::LibPartEntry* e = Host::FindLibPartByMainGuid (main);
    return e != nullptr ? e->index : 0;
}

// The element found is dereferenced at once, so g must belong to an element the host holds.
inline Host::Element& Object (const API_Guid& g)
{
    return *Host::FindElementToChange (g);
}

// An object of the part at 'pos' turned by 'angle', with the part's defaults.
inline API_Guid PlaceObject (const char* mainGuidText, API_Coord pos = { 0.0, 0.0 }, double angle = 0.0, Int16 layer = 1)
{
    Int32 index = PartIndex (mainGuidText);
    API_Guid g = Host::AddElement (ElemType_Object, layer, 0);
    Host::Element& e = Object (g);
    e.record.object.libInd = index;
    e.record.object.pos = pos;
    e.record.object.angle = angle;
    // The parameters must be there before a test sets them: Param finds them by name and adds
    // none.
    Host::LibPartDefaults (index, &e.params);
    return g;
}

inline API_Guid PlaceSurface (API_Coord pos = { 0.0, 0.0 }, double angle = 0.0, Int16 layer = 1)
{
    return PlaceObject (TileSurfaceGuidText, pos, angle, layer);
}

inline API_Guid PlaceRidge (Int16 layer = 1)
{
    return PlaceObject (RidgeGuidText, { 0.0, 0.0 }, 0.0, layer);
}

// A name the object lacks gives one static value shared by all calls, so writing to it leaves the
// object unchanged.
inline Gdl::Value& Param (const API_Guid& g, const char* name)
{
    static Gdl::Value none;
    Gdl::Parameter* p = Gdl::FindParam (Object (g).params, name);
    return p != nullptr ? p->value : none;
}

inline void SetNum (const API_Guid& g, const char* name, double v) { Param (g, name) = Gdl::Value::Num (v); }
inline void SetText (const API_Guid& g, const char* name, const std::string& t) { Param (g, name) = Gdl::Value::Text (t); }
inline double Num (const API_Guid& g, const char* name) { return Param (g, name).scalar.num; }
inline std::string Text (const API_Guid& g, const char* name) { return Param (g, name).scalar.text; }

// The surface's accessory parameters as the add-on writes them.
inline void SetAccessories (const API_Guid& g, double numAcc, const std::vector<Row>& rows, const std::vector<std::string>& codes,
                            const std::vector<std::string>& colours)
{
    // The rows are laid end to end, so the second row starts at index 6. numAcc is stored apart
    // from the row count, which lets a test make the two disagree.
    std::vector<double> values;
    for (const Row& r : rows)
        values.insert (values.end (), r.begin (), r.end ());
    SetNum (g, "num_acc", numAcc);
    Param (g, "acces") = Gdl::Value::Array2 (Int32 (rows.size ()), 6, values);
    Param (g, "cod_acc") = Gdl::Value::TextArray (codes);
    Param (g, "mat_acc") = Gdl::Value::TextArray (colours);
}

inline std::vector<Row> Rows (const API_Guid& g)
{
    const Gdl::Value& v = Param (g, "acces");
    std::vector<Row> rows;
    // The array's own row count is used, not num_acc. NumAt counts from 1 and Row from 0, hence j
    // - 1.
    for (Int32 i = 1; i <= v.dim1; ++i) {
        Row r;
        for (Int32 j = 1; j <= 6; ++j)
            r[size_t (j - 1)] = v.NumAt (i, j);
        rows.push_back (r);
    }
    return rows;
}

inline std::vector<std::string> Texts (const API_Guid& g, const char* name)
{
    std::vector<std::string> out;
    for (const Gdl::Scalar& s : Param (g, name).cells)
        out.push_back (s.text);
    return out;
}

}   // namespace SurfaceTest

#endif
