// The command-line front end: loads the add-on for this host version as the
// host does, loads a project, plays a session of the user's actions and
// shows and writes what came of it.
#include "FrontEnd.hpp"

#include <cstdio>

int main (int argc, char** argv)
{
    FrontEnd::Options options;
    std::string message;
    if (!FrontEnd::ParseArguments (argc, argv, &options, &message)) {
        std::fprintf (stderr, "%s\nusage: sdv-frontend [PROJECT.json] [--host 15|16|17|18] [--script SESSION.txt] [--out DIR]\n"
                              "                    [--command ID]... [--module FILE] [--no-listing] [--no-files] [--quiet]\n",
                      message.c_str ());
        return FrontEnd::ExitUsage;
    }
    return FrontEnd::Run (options).exitCode;
}
