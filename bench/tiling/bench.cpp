// End-to-end benchmark: the front end's default session on generated
// estates of 10, 100 and 400 roofs, timed from the selection to the
// grouped objects (the tiling command with its dialog, and finalising on
// the palette), printed per roof.
//
//   sdv-bench [--sizes 10,100,400] [--repeat N] [--keep DIR]
//   sdv-bench --write FILE HOUSES      writes an estate as a project file
#include "Estate.hpp"
#include "FrontEnd.hpp"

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

}   // namespace

int main (int argc, char** argv)
{
    std::vector<int> sizes = { 10, 100, 400 };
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
            std::fprintf (stderr, "usage: sdv-bench [--sizes 10,100,400] [--repeat N] [--keep DIR] | --write FILE HOUSES\n");
            return 2;
        }
    }
    std::filesystem::create_directories (dir);
    std::vector<std::string> lines;
    bool tiled = true;
    for (int n : sizes) {
        std::string path = (std::filesystem::path (dir) / ("estate-" + std::to_string (n) + ".json")).string ();
        if (!Write (path, n)) {
            std::fprintf (stderr, "cannot write %s\n", path.c_str ());
            return 1;
        }
        double best = 1e300, bestTotal = 1e300;
        for (int r = 0; r < repeat; ++r) {
            FrontEnd::Options o;
            o.projectPath = path;
            o.quiet = true;
            o.listing = false;
            o.writeFiles = false;
            o.out = nullptr;
            auto start = std::chrono::steady_clock::now ();
            FrontEnd::RunResult res = FrontEnd::Run (o);
            double total = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
            if (res.exitCode == FrontEnd::ExitNoTiling)
                tiled = false;
            else if (res.exitCode != FrontEnd::ExitOk)
                return res.exitCode;
            best = std::min (best, res.session.tilingSeconds);
            bestTotal = std::min (bestTotal, total);
        }
        char line[256];
        std::snprintf (line, sizeof line, "%4d roofs: tiling %9.3f ms, %8.3f ms per roof (whole front-end run %9.3f ms)", n,
                       best * 1e3, best * 1e3 / n, bestTotal * 1e3);
        lines.push_back (line);
    }
    std::printf ("\nEnd-to-end tiling, default session, best of %d:\n", repeat);
    for (const std::string& l : lines)
        std::printf ("  %s\n", l.c_str ());
    if (!tiled)
        std::printf ("  (this add-on build does not tile yet: the times cover the tile dialog only)\n");
    return 0;
}
