// The command-line front end as a function, for main, the tests and the
// benchmark.
#ifndef FRONTEND_FRONTEND_HPP
#define FRONTEND_FRONTEND_HPP

#include "Session.hpp"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace FrontEnd {

struct Options {
    std::string        projectPath;          // empty (only where the front end is called as a function): an empty project
    std::string        modulePath;           // empty: the build's module
    std::string        scriptPath;           // empty: the default session
    std::vector<Int16> commands;             // --command: a session of these commands only
    std::string        outDir = "sdv-out";
    bool               listing = true;       // the edge listing
    // No step echo or command results, no lines of the module's loading,
    // menu registration, initialisation or release, no report log, alerts
    // or object-script messages. Dialog problems, warnings, errors, the
    // listing and the summary still show.
    bool               quiet = false;
    bool               writeFiles = true;    // false: no file is written at all
    bool               help = false;         // --help: print the usage, run nothing
    std::FILE*         out = stdout;         // what the front end prints; null: nothing
};

// Exit codes.
constexpr int ExitOk = 0;
// Load, session, output or host-interface failure, or an object the plan
// could not draw (once both files are written); a session that stopped
// after a silent tiling exits ExitNoTiling instead, unless the outputs
// failed too, the plan could not draw an object, or the add-on misused the
// host or left handles or pointers allocated after its release.
constexpr int ExitFailed = 1;
// A usage or script error: a script that does not parse, or one that ran
// out of what a command asked of it (SessionResult::scriptShort); after the
// session, a failure that gives ExitFailed, or a silent tiling before the
// shortfall (ExitNoTiling), takes its place.
constexpr int ExitUsage = 2;
// The session ran no command but the roof tiling, at least one tiling got
// past its tile dialog (or never opened it), and no tiling showed or
// changed anything beside its tile dialog and the foil warning.
constexpr int ExitNoTiling = 3;
// The add-on told the user that it could not do a step's work (its error
// alert, a report such as "Hibás elem van a kijelöltek között.", or the
// faulty-roof dialog; SessionResult::notDone): the session ends there, and
// the outputs are written as the project then stands. A failure that gives
// ExitFailed takes its place.
constexpr int ExitNotDone = 4;
// A signal stops the program with 128 plus its number (Interrupt).

// Bounds of what the front end reads beside the project (whose own bound is
// the project loader's).
constexpr std::size_t MaxScriptBytes = std::size_t (4) << 20;
constexpr std::size_t MaxNamedFileBytes = std::size_t (16) << 20;   // a library or settings file

struct RunResult {
    int           exitCode = ExitOk;
    SessionResult session;
    std::string   jsonPath, svgPath;
};

RunResult Run (const Options& options);

// What the add-on shows when it could not do a command's work, read from
// the loaded module's resources.
FailureTexts AddOnFailureTexts (GSResModule res);

// Parses the command line; false (with the message) on a usage error, a
// missing project among them. --help sets options->help and ends the parse.
bool ParseArguments (int argc, char** argv, Options* options, std::string* message);
// Every option, where the project and the session scripts are described,
// and the exit codes.
std::string Usage ();

}   // namespace FrontEnd

#endif
