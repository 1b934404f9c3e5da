#include "Interrupt.hpp"

#include "Shown.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <time.h>
#include <unistd.h>
#endif

namespace FrontEnd {
namespace Interrupt {

namespace {

namespace fs = std::filesystem;

std::atomic<int> stopSignal { 0 };

// Made once and never freed: the stop may still read it while the program
// ends.
std::string& TempFolder ()
{
    static std::string* folder = new std::string;
    return *folder;
}

#if defined(_WIN32)
SRWLOCK lock = SRWLOCK_INIT;
void Lock () { AcquireSRWLockExclusive (&lock); }
void Unlock () { ReleaseSRWLockExclusive (&lock); }
void Nap (int ms) { Sleep (DWORD (ms)); }
#else
pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
void Lock () { pthread_mutex_lock (&lock); }
void Unlock () { pthread_mutex_unlock (&lock); }
void Nap (int ms)
{
    timespec t = { ms / 1000, long (ms % 1000) * 1000000L };
    nanosleep (&t, nullptr);
}
#endif

[[noreturn]] void WaitForever ()
{
    for (;;)
        Nap (1000);
}

const char* SignalName (int sig)
{
    switch (sig) {
        case SIGINT:  return "SIGINT";
        case SIGTERM: return "SIGTERM";
#ifdef SIGHUP
        case SIGHUP:  return "SIGHUP";
#endif
        default:      return "a signal";
    }
}

// Runs outside any signal handler on POSIX (the thread that waits for the
// signals), on the system's console thread on Windows.
[[noreturn]] void Stop (int sig)
{
    stopSignal = sig;
    Lock ();
    const std::string& folder = TempFolder ();
    std::string line = std::string ("sdv-frontend: stopped by ") + SignalName (sig);
    if (!folder.empty ()) {
        // The add-on may still write into it meanwhile: tries for half a
        // second, then names the folder that is left.
        std::error_code ec;
        for (int i = 0; i < 50 && fs::exists (folder, ec); ++i) {
            fs::remove_all (folder, ec);
            if (fs::exists (folder, ec))
                Nap (10);
        }
        if (fs::exists (folder, ec))
            line += "; the temporary folder " + Host::ShownMessage (folder) + " could not be removed";
    }
    line += "\n";
#if defined(_WIN32)
    std::fputs (line.c_str (), stderr);
    std::fflush (stderr);
#else
    ssize_t written = write (2, line.data (), line.size ());
    (void) written;
#endif
    _exit (128 + sig);
}

#if defined(_WIN32)
void OnSignal (int sig)
{
    Stop (sig);
}
#else
sigset_t waited;

void* WaitForSignals (void*)
{
    int sig = 0;
    for (int failed = sigwait (&waited, &sig); failed != 0; failed = sigwait (&waited, &sig))
        if (failed != EINTR)
            return nullptr;
    Stop (sig);
}
#endif

}   // namespace

void Install ()
{
    // A signal ignored when the program starts (nohup, a background job)
    // stays ignored.
#if defined(_WIN32)
    for (int sig : { SIGINT, SIGTERM })
        if (std::signal (sig, OnSignal) == SIG_IGN)
            std::signal (sig, SIG_IGN);
#else
    // The signals are blocked in every thread and taken by one that waits
    // for them, so that the stop runs as ordinary code.
    sigemptyset (&waited);
    bool any = false;
    for (int sig : { SIGINT, SIGTERM, SIGHUP }) {
        struct sigaction before = {};
        if (sigaction (sig, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaddset (&waited, sig);
            any = true;
        }
    }
    if (!any || pthread_sigmask (SIG_BLOCK, &waited, nullptr) != 0)
        return;
    pthread_t waiter;
    if (pthread_create (&waiter, nullptr, WaitForSignals, nullptr) == 0)
        pthread_detach (waiter);
    else
        pthread_sigmask (SIG_UNBLOCK, &waited, nullptr);
#endif
}

bool Stopping ()
{
    return stopSignal != 0;
}

Hold::Hold ()
{
    Lock ();
}

Hold::~Hold ()
{
    if (held_)
        Unlock ();
}

void Hold::AwaitStop ()
{
    held_ = false;
    Unlock ();
    WaitForever ();
}

void NoteTempFolder (const std::string& path)
{
    TempFolder () = path;
}

void ForgetTempFolder ()
{
    TempFolder ().clear ();
}

void Finish ()
{
    Lock ();
    if (Stopping ()) {
        Unlock ();
        WaitForever ();
    }
    // Kept: a stop that comes now waits until the program has ended.
}

void PauseAt (const char* point)
{
    const char* at = std::getenv ("SDV_FRONTEND_PAUSE");
    if (at == nullptr || std::strcmp (at, point) != 0)
        return;
    std::fprintf (stderr, "paused at %s\n", point);
    std::fflush (stderr);
    for (int i = 0; i < 6000 && !Stopping (); ++i)
        Nap (10);
}

}   // namespace Interrupt
}   // namespace FrontEnd
