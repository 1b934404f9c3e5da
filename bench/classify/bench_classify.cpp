// Edge classification of synthetic estates: hip and L-shaped roofs on a
// grid, read into the roof-plane store and classified in one run, as the
// tiling command does; only the classification is timed. Prints the time
// per plane for each estate size.
//
//   build/h18/bench/classify/sdv-bench-classify [--benchmark_filter=...]
#include "Host.hpp"
#include "AddOnEntry.hpp"
#include "MenuDispatch.hpp"
#include "geometry/EdgeClassification.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using Contour = std::vector<API_Coord3D>;

Host::RoofTopPlane Plane (const Contour& c, double dx, double dy)
{
    Host::RoofTopPlane p;
    p.contours.emplace_back ();
    for (const API_Coord3D& v : c)
        p.contours.back ().push_back (API_Coord3D { v.x + dx, v.y + dy, v.z });
    return p;
}

// A 20 x 10 hip roof and a 12 x 12 L-shaped roof, as in the sample projects.
const std::vector<Contour> HipRoof = {
    { { 0, 0, 3 }, { 20, 0, 3 }, { 15, 5, 5.5 }, { 5, 5, 5.5 } },
    { { 20, 0, 3 }, { 20, 10, 3 }, { 15, 5, 5.5 } },
    { { 20, 10, 3 }, { 0, 10, 3 }, { 5, 5, 5.5 }, { 15, 5, 5.5 } },
    { { 0, 10, 3 }, { 0, 0, 3 }, { 5, 5, 5.5 } },
};
const std::vector<Contour> LRoof = {
    { { 0, 0, 3 }, { 12, 0, 3 }, { 9, 3, 4.5 }, { 0, 3, 4.5 } },
    { { 12, 0, 3 }, { 12, 12, 3 }, { 9, 12, 4.5 }, { 9, 3, 4.5 } },
    { { 0, 3, 4.5 }, { 9, 3, 4.5 }, { 6, 6, 3 }, { 0, 6, 3 } },
    { { 9, 3, 4.5 }, { 9, 12, 4.5 }, { 6, 12, 3 }, { 6, 6, 3 } },
};

// A fresh host with the add-on bound in-process and the estate's roofs.
std::vector<API_Guid> MakeEstate (int roofs, ExportedFuncAddrs* entries)
{
    Host::Reset ();
    Host::AddStory (0, 0.0, "Földszint");
    Host::St ().project.activeStory = 0;
    Host::AddLayer (1, "Alap");
    Host::St ().project.defaultRoofLayer = 1;
    Host::AddMaterial (1, "Cserép felület");
    Host::AddMaterial (2, "Fa oldal");
    Host::AddMaterial (3, "Vakolat");
    Host::AddMaterial (4, "Tégla");
    Host::AddBuildingMaterial (1, "Tégla", 4);
    GetExportedFuncAddrs (entries);
    SetImportedFuncAddrs (&Host::Table ());
    entries->registerMenus ();
    entries->initialize (Host::Context ());
    std::vector<API_Guid> guids;
    const int columns = 20;
    for (int i = 0; i < roofs; ++i) {
        double dx = 30.0 * (i % columns), dy = 20.0 * (i / columns);
        const std::vector<Contour>& kind = i % 2 == 0 ? HipRoof : LRoof;
        std::vector<Host::RoofTopPlane> planes;
        for (const Contour& c : kind)
            planes.push_back (Plane (c, dx, dy));
        API_Guid g = Host::AddRoof (planes);
        // A top surface of its own material, so that the reader needs no dialog.
        Host::GiveRoofDistinctTop (g);
        guids.push_back (g);
    }
    return guids;
}

void ClassifyEstate (benchmark::State& state)
{
    ExportedFuncAddrs entries;
    std::vector<API_Guid> roofs = MakeEstate (int (state.range (0)), &entries);
    UInt32 planes = 0;
    for (auto _ : state) {
        state.PauseTiming ();
        FreeRoofPlanes ();
        GSRootTest::ClearDebugLog ();
        for (const API_Guid& g : roofs)
            if (ReadRoofPlanes (g, NullGuid) != NoError)
                state.SkipWithError ("a roof could not be read");
        planes = RoofPlanes.planeCount;
        state.ResumeTiming ();
        if (!ClassifyRoofEdges ())
            state.SkipWithError ("the classification failed");
    }
    FreeRoofPlanes ();
    entries.release ();
    state.counters["planes"] = double (planes);
    state.counters["time_per_plane"] =
        benchmark::Counter (double (planes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK (ClassifyEstate)->Arg (1)->Arg (10)->Arg (100)->Arg (400)->Unit (benchmark::kMillisecond);

}   // namespace

BENCHMARK_MAIN ();
