// A signal (SIGINT, SIGTERM, SIGHUP where the system has it) ends the front
// end with 128 plus the signal, after it removes the temporary folder of the
// add-on's module and lets the outputs be whole: the earlier pair as it was,
// no new file beside it.
//
// The program's main thread and the stop take turns through one lock: the
// main thread holds it while it makes or removes the temporary folder and
// while it writes and renames the outputs; the stop takes it before it
// removes anything, so it never meets a half-made folder or a half-renamed
// pair. Code that holds the lock checks Stopping () at its steps, puts back
// what it began and hands over with AwaitStop ().
//
// Without Install () (the tests that run the front end in-process) nothing
// is stopped and Stopping () is always false.
#ifndef FRONTEND_INTERRUPT_HPP
#define FRONTEND_INTERRUPT_HPP

#include <string>

namespace FrontEnd {
namespace Interrupt {

// Called first in main, before any other thread starts.
void Install ();

// A signal came: the stop waits for the lock.
bool Stopping ();

// The lock, held for a scope.
class Hold {
public:
    Hold ();
    ~Hold ();
    Hold (const Hold&) = delete;
    Hold& operator= (const Hold&) = delete;

    // Hands the lock over to the stop and waits for the end of the program.
    [[noreturn]] void AwaitStop ();

private:
    bool held_ = true;
};

// The temporary folder that the stop removes (with the lock held).
void NoteTempFolder (const std::string& path);
void ForgetTempFolder ();

// Taken at the end of main: a stop that came first ends the program with
// its own exit code, one that comes later finds the program done.
void Finish ();

// A hook for the tests of the stop: where the environment variable
// SDV_FRONTEND_PAUSE names this point, the front end says "paused at POINT"
// on its error output and waits there (up to a minute) until a signal
// comes. The points: "session" (the module loaded, before the session),
// "writing" (the new outputs written, before any rename) and "renaming"
// (the first output replaced, the second not yet).
void PauseAt (const char* point);

}   // namespace Interrupt
}   // namespace FrontEnd

#endif
