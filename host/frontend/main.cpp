// The command-line front end: loads the add-on for this host version as the
// host does, loads a project, plays a session of the user's actions and
// shows and writes what came of it.
#include "FrontEnd.hpp"
#include "Host.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <system_error>

int main (int argc, char** argv)
{
#if !defined(_WIN32)
    // A file that outgrows the size limit (ulimit -f) fails its write, which
    // the outputs report, instead of killing the program half-way.
    std::signal (SIGXFSZ, SIG_IGN);
#endif
    // Whatever the readers and writers did not foresee ends with a message,
    // not with an abort.
    try {
        FrontEnd::Options options;
        std::string message;
        if (!FrontEnd::ParseArguments (argc, argv, &options, &message)) {
            std::fprintf (stderr, "sdv-frontend: %s\n%s", message.c_str (), FrontEnd::Usage ().c_str ());
            return FrontEnd::ExitUsage;
        }
        if (options.help) {
            errno = 0;
            std::fputs (FrontEnd::Usage ().c_str (), stdout);
            if (std::fflush (stdout) == 0 && !std::ferror (stdout))
                return FrontEnd::ExitOk;
            std::fprintf (stderr, "cannot write the front end's output: %s\n",
                          std::error_code (errno != 0 ? errno : EIO, std::generic_category ()).message ().c_str ());
            return FrontEnd::ExitFailed;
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
