// The command-line front end: loads the add-on for this host version as the
// host does, loads a project, plays a session of the user's actions and
// shows and writes what came of it.
#include "FrontEnd.hpp"
#include "Host.hpp"

#include <cstdio>
#include <exception>
#include <new>

int main (int argc, char** argv)
{
    // Whatever the readers and writers did not foresee ends with a message,
    // not with an abort.
    try {
        FrontEnd::Options options;
        std::string message;
        if (!FrontEnd::ParseArguments (argc, argv, &options, &message)) {
            std::fprintf (stderr, "%s\nusage: sdv-frontend [PROJECT.json] [--host %d] [--script SESSION.txt] [--out DIR]\n"
                                  "                    [--command ID]... [--module FILE] [--no-listing] [--no-files] [--quiet]\n"
                                  "  --host %d       this build serves host %d only; each host version has a build of its own\n"
                                  "  --quiet         leaves out the step echo and command results, the lines of the module's\n"
                                  "                  loading, menu registration, initialisation and release, the report log,\n"
                                  "                  alerts and object-script messages; dialog problems, warnings and errors\n"
                                  "                  still show\n",
                          message.c_str (), HostVersion, HostVersion, HostVersion);
            return FrontEnd::ExitUsage;
        }
        return FrontEnd::Run (options).exitCode;
    } catch (const std::bad_alloc&) {
        std::fprintf (stderr, "sdv-frontend: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf (stderr, "sdv-frontend: %s\n", e.what ());
    } catch (...) {
        std::fprintf (stderr, "sdv-frontend: stopped by an unknown exception\n");
    }
    return FrontEnd::ExitFailed;
}
