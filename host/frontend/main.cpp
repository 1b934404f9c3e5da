// The command-line front end: loads the add-on for this host version as the
// host does, loads a project, plays a session of the user's actions and
// shows and writes what came of it.
#include "FrontEnd.hpp"
#include "Host.hpp"
#include "Interrupt.hpp"
#include "Outputs.hpp"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>

int main (int argc, char** argv)
{
    // A signal stops the run with its temporary folder removed and the
    // outputs whole (Interrupt); installed before any other thread starts.
    FrontEnd::Interrupt::Install ();
#if !defined(_WIN32)
    // A file that outgrows the size limit (ulimit -f) fails its write, which
    // the outputs report, instead of killing the program half-way; so does
    // a print into a pipe whose reader has gone (as '| head' leaves it): the
    // print fails, and the run ends as any failed print does, its temporary
    // folder removed.
    std::signal (SIGXFSZ, SIG_IGN);
    std::signal (SIGPIPE, SIG_IGN);
#endif
    int rc = FrontEnd::ExitFailed;
    // Whatever the readers and writers did not foresee ends with a message,
    // not with an abort.
    try {
        FrontEnd::Options options;
        std::string message;
        if (!FrontEnd::ParseArguments (argc, argv, &options, &message)) {
            std::fprintf (stderr, "sdv-frontend: %s\n%s", message.c_str (), FrontEnd::Usage ().c_str ());
            rc = FrontEnd::ExitUsage;
        } else if (options.help) {
            std::fputs (FrontEnd::Usage ().c_str (), stdout);
            rc = FrontEnd::Flushed (stdout) ? FrontEnd::ExitOk : FrontEnd::ExitFailed;
        } else {
            rc = FrontEnd::Run (options).exitCode;
        }
    } catch (const std::bad_alloc&) {
        std::fprintf (stderr, "sdv-frontend: out of memory\n");
    } catch (const std::exception& e) {
        std::fprintf (stderr, "sdv-frontend: %s\n", e.what ());
    } catch (...) {
        std::fprintf (stderr, "sdv-frontend: stopped by an unknown exception\n");
    }
    // A signal's stop that began before this ends the program itself.
    FrontEnd::Interrupt::Finish ();
    return rc;
}
