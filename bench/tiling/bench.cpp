// End-to-end benchmark: the front end's default session on generated
// estates of 10 to 2,000 roofs, timed from the tiling command to the grouped
// objects (the tiling command with its dialog, and finalising on the
// palette; loading the project and selecting the roofs before it are not
// timed), printed per roof beside the whole front-end run; then the reader
// alone on the same estates: every roof read into the roof-plane store from
// the stand-in's 3D model, with the add-on linked in-process.
//
//   sdv-bench [--sizes 10,100,400,1000,2000] [--repeat N] [--keep DIR]
//   sdv-bench --write FILE HOUSES      writes an estate as a project file
#include "Estate.hpp"
#include "FrontEnd.hpp"
#include "ProjectFile.hpp"
#include "AddOnEntry.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Write (const std::string& path, int houses)
{
    std::ofstream f (path);
    f << Bench::Estate (houses).dump (1) << "\n";
    return bool (f);
}

double Median (std::vector<double> v)
{
    std::sort (v.begin (), v.end ());
    size_t n = v.size ();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Seconds to read every roof of the project into the roof-plane store, as the
// tiling command reads the selected roofs; negative when the project does not
// load, the add-on does not start or a roof cannot be read.
double ReadAllRoofs (const std::string& path, std::string* error)
{
    Host::Reset ();
    if (!Host::LoadProject (path, error))
        return -1.0;
    std::vector<API_Guid> roofs;
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Roof)
            roofs.push_back (e.Guid ());
    ExportedFuncAddrs entries = {};
    GetExportedFuncAddrs (&entries);
    if (SetImportedFuncAddrs (&Host::Table ()) != NoError || entries.registerMenus () != NoError ||
        entries.initialize (Host::Context ()) != NoError) {
        *error = "the add-on did not start";
        return -1.0;
    }
    double seconds = 0.0;
    auto start = std::chrono::steady_clock::now ();
    for (const API_Guid& g : roofs) {
        if (ReadRoofPlanes (g, NullGuid) != NoError) {
            *error = "a roof could not be read";
            seconds = -1.0;
            break;
        }
    }
    if (seconds == 0.0)
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
    FreeRoofPlanes ();
    entries.release ();
    return seconds;
}

}   // namespace

int main (int argc, char** argv)
{
    std::vector<int> sizes = { 10, 100, 400, 1000, 2000 };
    int repeat = 1;
    std::string dir = (std::filesystem::temp_directory_path () / "sdv-bench").string ();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--write" && i + 2 < argc) {
            int houses = std::atoi (argv[i + 2]);
            if (houses < 1 || !Write (argv[i + 1], houses)) {
                std::fprintf (stderr, "cannot write an estate of %s houses to %s\n", argv[i + 2], argv[i + 1]);
                return 1;
            }
            return 0;
        } else if (a == "--sizes" && i + 1 < argc) {
            sizes.clear ();
            std::stringstream s (argv[++i]);
            std::string n;
            while (std::getline (s, n, ','))
                if (std::atoi (n.c_str ()) > 0)
                    sizes.push_back (std::atoi (n.c_str ()));
        } else if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max (1, std::atoi (argv[++i]));
        } else if (a == "--keep" && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf (stderr, "usage: sdv-bench [--sizes 10,100,400,1000,2000] [--repeat N] [--keep DIR] | --write FILE HOUSES\n");
            return 2;
        }
    }
    std::filesystem::create_directories (dir);
    std::vector<std::string> lines, readerLines;
    bool tiled = true;
    for (int n : sizes) {
        std::string path = (std::filesystem::path (dir) / ("estate-" + std::to_string (n) + ".json")).string ();
        if (!Write (path, n)) {
            std::fprintf (stderr, "cannot write %s\n", path.c_str ());
            return 1;
        }
        std::vector<double> tiling, whole, reading;
        for (int r = 0; r < repeat; ++r) {
            FrontEnd::Options o;
            o.projectPath = path;
            o.quiet = true;
            o.listing = false;
            o.writeFiles = false;
            o.out = nullptr;
            auto start = std::chrono::steady_clock::now ();
            FrontEnd::RunResult res = FrontEnd::Run (o);
            whole.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ());
            if (res.exitCode == FrontEnd::ExitNoTiling)
                tiled = false;
            else if (res.exitCode != FrontEnd::ExitOk)
                return res.exitCode;
            tiling.push_back (res.session.tilingSeconds);
        }
        for (int r = 0; r < repeat; ++r) {
            std::string error;
            double seconds = ReadAllRoofs (path, &error);
            if (seconds < 0) {
                std::fprintf (stderr, "%s: %s\n", path.c_str (), error.c_str ());
                return 1;
            }
            reading.push_back (seconds);
        }
        double best = *std::min_element (tiling.begin (), tiling.end ());
        double bestRead = *std::min_element (reading.begin (), reading.end ());
        char line[256];
        std::snprintf (line, sizeof line,
                       "%4d roofs: tiling %9.3f ms, %8.3f ms per roof, median %8.3f ms per roof (whole front-end run %9.3f ms)", n,
                       best * 1e3, best * 1e3 / n, Median (tiling) * 1e3 / n, *std::min_element (whole.begin (), whole.end ()) * 1e3);
        lines.push_back (line);
        std::snprintf (line, sizeof line, "%4d roofs: reading %9.3f ms, %8.4f ms per roof, median %8.4f ms per roof", n,
                       bestRead * 1e3, bestRead * 1e3 / n, Median (reading) * 1e3 / n);
        readerLines.push_back (line);
    }
    std::printf ("\nEnd-to-end tiling, default session, best and median of %d:\n", repeat);
    for (const std::string& l : lines)
        std::printf ("  %s\n", l.c_str ());
    if (!tiled)
        std::printf ("  (a tiling showed and changed nothing: the times cover only what ran before it stopped)\n");
    std::printf ("\nThe reader alone, every roof of the estate, best and median of %d:\n", repeat);
    for (const std::string& l : readerLines)
        std::printf ("  %s\n", l.c_str ());
    return 0;
}
