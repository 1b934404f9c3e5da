// The command-line front end: loads the add-on for this host version as the
// host does, shows what the host received, and runs the commands of a session.
#include "Host.hpp"
#include "ProjectFile.hpp"

#include "DGTest.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage ()
{
    std::fprintf (stderr, "usage: sdv-frontend [PROJECT.json] [--host 15|16|17|18] [--module FILE] [--command ID]...\n");
    return 2;
}

std::string Utf8 (const char* text)
{
    return GS::UniString (text, CC_Default).ToUtf8 ();
}

std::string ModuleString (GSResModule res, GSResID list, Int32 item)
{
    char buf[256];
    return RSGetIndString (buf, Int32 (sizeof buf), list, item, res) ? Utf8 (buf) : std::string ("?");
}

}   // namespace

int main (int argc, char** argv)
{
    std::string modulePath = Host::DefaultModulePath ();
    std::vector<Int16> commands;
    std::string projectPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--host" && i + 1 < argc) {
            int v = std::atoi (argv[++i]);
            if (v != HostVersion) {
                std::fprintf (stderr, "this front end serves host %d; build the host-%d variant for host %d\n", HostVersion, v, v);
                return 2;
            }
        } else if (a == "--module" && i + 1 < argc) {
            modulePath = argv[++i];
        } else if (a == "--command" && i + 1 < argc) {
            commands.push_back (Int16 (std::atoi (argv[++i])));
        } else if (a.size () > 5 && a.compare (a.size () - 5, 5, ".json") == 0) {
            projectPath = a;
        } else {
            return Usage ();
        }
    }

    Host::Reset ();
    if (!projectPath.empty ()) {
        std::string loadError;
        if (!Host::LoadProject (projectPath, &loadError)) {
            std::fprintf (stderr, "%s\n", loadError.c_str ());
            return 1;
        }
        const Host::Project& p = Host::St ().project;
        std::printf ("Project %s: %zu elements, %zu selected, %zu stories\n", projectPath.c_str (), p.elements.size (),
                     p.selection.size (), p.stories.size ());
    }
    Host::Module module;
    std::string error;
    if (!module.Open (modulePath, &error)) {
        std::fprintf (stderr, "cannot load %s: %s\n", modulePath.c_str (), error.c_str ());
        return 1;
    }
    if (!module.Bind ()) {
        std::fprintf (stderr, "%s is not a module for host %d\n", modulePath.c_str (), HostVersion);
        return 1;
    }
    std::printf ("Host %d loaded %s\n", HostVersion, modulePath.c_str ());

    AddOnInfo info = {};
    module.AddOnInfo (&info);
    std::printf ("Add-on: %s\n  %s\n", Utf8 (info.name).c_str (), Utf8 (info.description).c_str ());
    GSErrCode err = module.RegisterMenus ();
    std::printf ("Menu registration: %d\n", int (err));
    GSResModule res = module.Resources ();
    for (const Host::MenuRecord& m : Host::St ().menus)
        std::printf ("  command %d: menu \"%s\" > \"%s\", prompt \"%s\"\n", int (m.menuStrResID),
                     ModuleString (res, m.menuStrResID, 1).c_str (), ModuleString (res, m.menuStrResID, 2).c_str (),
                     ModuleString (res, m.promptStrResID, 2).c_str ());
    err = module.Initialize ();
    std::printf ("Initialisation: %d\n", int (err));

    for (Int16 cmd : commands) {
        GSErrCode result = Host::RunMenuCommand (cmd);
        std::printf ("Command %d: %d\n", int (cmd), int (result));
    }

    std::printf ("Report log:\n");
    for (const Host::ReportLine& line : Host::St ().reports)
        std::printf ("  %s%s\n", line.forUser ? "" : "[trace] ", Utf8 (line.text.c_str ()).c_str ());
    for (const DGTest::AlertRecord& a : DGTest::Alerts ())
        std::printf ("Alert: %s\n", a.text.c_str ());

    err = module.Release ();
    std::printf ("Release: %d\n", int (err));
    for (const std::string& e : Host::St ().errors)
        std::printf ("Host interface misuse: %s\n", e.c_str ());
    return Host::St ().errors.empty () ? 0 : 1;
}
