#include "FrontEnd.hpp"

#include "DGTest.hpp"
#include "Host.hpp"
#include "HostLibrary.hpp"
#include "HostSession.hpp"
#include "Outputs.hpp"
#include "ProjectFile.hpp"

#include <cstdlib>
#include <filesystem>

namespace FrontEnd {

namespace fs = std::filesystem;

namespace {

std::string Utf8 (const char* text)
{
    return GS::UniString (text, CC_Default).ToUtf8 ();
}

std::string ModuleString (GSResModule res, GSResID list, Int32 item)
{
    char buf[256];
    return RSGetIndString (buf, Int32 (sizeof buf), list, item, res) ? Utf8 (buf) : std::string ("?");
}

// A file the project names beside it: a regular file within the bound, so
// that a device or a huge file is refused before anything reads it.
bool CheckNamedFile (const std::string& project, const char* what, const fs::path& file, std::string* error)
{
    std::error_code ec;
    std::string shown = file.generic_string ();
    if (!fs::is_regular_file (file, ec)) {
        *error = project + ": " + what + " " + shown + (fs::exists (file, ec) ? " is not a regular file" : " does not exist");
        return false;
    }
    std::uintmax_t size = fs::file_size (file, ec);
    if (ec || size > MaxNamedFileBytes) {
        *error = project + ": " + what + " " + shown + " is larger than " + std::to_string (MaxNamedFileBytes >> 20) + " MiB";
        return false;
    }
    return true;
}

// A project may bring its own settings file and libraries. The add-on reads
// its settings beside its module file, so a settings file of the project
// gets a copy of the module, the file and the temporary library in a
// folder of their own.
bool ProjectExtras (const Options& o, const Host::ProjectFiles& files, std::string* modulePath, std::string* error)
{
    try {
        fs::path base = fs::path (o.projectPath).parent_path ();
        for (const std::string& l : files.libraries) {
            fs::path lib = base / l;
            if (!CheckNamedFile (o.projectPath, "library", lib, error))
                return false;
            IO::Location loc (lib.generic_string ());
            if (!Host::LoadLibraryFile (loc)) {
                *error = o.projectPath + ": library " + lib.generic_string () + " holds no library part";
                return false;
            }
            Host::St ().project.libraries.push_back (loc);
        }
        if (!files.hasSettings)
            return true;
        fs::path settings = base / files.settings;
        if (!CheckNamedFile (o.projectPath, "settings file", settings, error))
            return false;
        fs::path module (*modulePath);
        fs::path folder = fs::path (o.outDir) / (fs::path (o.projectPath).stem ().string () + ".addon");
        fs::create_directories (folder);
        fs::copy_file (module, folder / module.filename (), fs::copy_options::overwrite_existing);
        fs::copy_file (settings, folder / "Vorlan.ini", fs::copy_options::overwrite_existing);
        fs::path lib = module.parent_path () / "VorlanTmp.lib";
        if (fs::exists (lib))
            fs::copy_file (lib, folder / "VorlanTmp.lib", fs::copy_options::overwrite_existing);
        *modulePath = (folder / module.filename ()).generic_string ();
    } catch (const std::exception& e) {
        *error = o.projectPath + ": " + e.what ();
        return false;
    }
    return true;
}

void PrintLogs (std::FILE* out)
{
    std::fprintf (out, "Report log:\n");
    for (const Host::ReportLine& line : Host::St ().reports)
        std::fprintf (out, "  %s%s\n", line.forUser ? "" : "[trace] ", Utf8 (line.text.c_str ()).c_str ());
    for (const DGTest::AlertRecord& a : DGTest::Alerts ()) {
        const std::string* buttons[3] = { &a.button1, &a.button2, &a.button3 };
        std::string answer = a.answer >= 1 && a.answer <= 3 && !buttons[a.answer - 1]->empty () ? *buttons[a.answer - 1] : std::to_string (a.answer);
        std::string text = a.text;
        for (size_t at = text.find ("\r\n"); at != std::string::npos; at = text.find ("\r\n", at))
            text.replace (at, 2, " / ");
        std::fprintf (out, "Alert: %s [%s]\n", text.c_str (), answer.c_str ());
    }
    for (const std::string& m : Host::ScriptMessages ())
        std::fprintf (out, "Object script: %s\n", m.c_str ());
}

// Printed even with --quiet: most come from the session's own script.
void PrintDialogProblems (std::FILE* out)
{
    for (const DGTest::Problem& p : DGTest::Problems ())
        std::fprintf (out, "Dialog problem: %s %d item %d: %s\n", p.call.c_str (), int (p.dialId), int (p.item), p.detail.c_str ());
}

}   // namespace

bool ParseArguments (int argc, char** argv, Options* o, std::string* message)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--host" && more) {
            std::string v = argv[++i];
            if (v != std::to_string (HostVersion)) {
                *message = "this front end serves host " + std::to_string (HostVersion) + "; build the host-" + v +
                           " variant for host " + v;
                return false;
            }
        } else if (a == "--module" && more) {
            o->modulePath = argv[++i];
        } else if (a == "--script" && more) {
            o->scriptPath = argv[++i];
        } else if (a == "--out" && more) {
            o->outDir = argv[++i];
        } else if (a == "--command" && more) {
            Int16 id = CommandId (argv[++i]);
            if (id == 0) {
                *message = std::string ("unknown command \"") + argv[i] + "\" (tiles, accessories, delete-accessories, cutting-loss or " +
                           std::to_string (TilesCommand) + " to " + std::to_string (CuttingLossCommand) + ")";
                return false;
            }
            o->commands.push_back (id);
        } else if (a == "--no-listing") {
            o->listing = false;
        } else if (a == "--quiet") {
            o->quiet = true;
        } else if (a == "--no-files") {
            o->writeFiles = false;
        } else if (a.size () > 5 && a.compare (a.size () - 5, 5, ".json") == 0 && o->projectPath.empty ()) {
            o->projectPath = a;
        } else {
            *message = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    if (!o->scriptPath.empty () && !o->commands.empty ()) {
        *message = "--script and --command do not go together";
        return false;
    }
    return true;
}

namespace {

RunResult RunOn (const Options& o, std::FILE* out)
{
    RunResult r;
    std::vector<Step> steps;
    if (!o.scriptPath.empty ()) {
        std::string text, error;
        if (!Host::ReadFileText (o.scriptPath, MaxScriptBytes, &text, &error) || !ParseSession (text, &steps, &error)) {
            std::fprintf (stderr, "%s: %s\n", o.scriptPath.c_str (), error.c_str ());
            r.exitCode = ExitUsage;
            return r;
        }
    } else if (!o.commands.empty ()) {
        for (Int16 c : o.commands) {
            Step s;
            s.kind = Step::Command;
            s.id = c;
            steps.push_back (s);
        }
    } else {
        steps = DefaultSession ();
    }

    Host::Reset ();
    std::string modulePath = o.modulePath.empty () ? Host::DefaultModulePath () : o.modulePath;
    if (!o.projectPath.empty ()) {
        std::string error;
        Host::ProjectFiles files;
        if (!Host::LoadProject (o.projectPath, &error, &files) || !ProjectExtras (o, files, &modulePath, &error)) {
            std::fprintf (stderr, "%s\n", error.c_str ());
            r.exitCode = ExitFailed;
            return r;
        }
        const Host::Project& p = Host::St ().project;
        std::fprintf (out, "Project %s: %zu elements, %zu selected, %zu stories\n", o.projectPath.c_str (), p.elements.size (),
                      p.selection.size (), p.stories.size ());
    }
    // What the add-on leaves allocated once it is released is a leak.
    Int32 handles = GSRootTest::LiveHandleCount (), pointers = GSRootTest::LivePtrCount ();
    Host::Module module;
    std::string error;
    if (!module.Open (modulePath, &error)) {
        std::fprintf (stderr, "cannot load %s: %s\n", modulePath.c_str (), error.c_str ());
        r.exitCode = ExitFailed;
        return r;
    }
    if (!module.Bind ()) {
        std::fprintf (stderr, "%s is not a module for host %d\n", modulePath.c_str (), HostVersion);
        r.exitCode = ExitFailed;
        return r;
    }
    AddOnInfo info = {};
    module.AddOnInfo (&info);
    GSErrCode err = module.RegisterMenus ();
    if (!o.quiet) {
        std::fprintf (out, "Host %d loaded %s\n", HostVersion, modulePath.c_str ());
        std::fprintf (out, "Add-on: %s\n  %s\n", Utf8 (info.name).c_str (), Utf8 (info.description).c_str ());
        std::fprintf (out, "Menu registration: %d\n", int (err));
        GSResModule res = module.Resources ();
        for (const Host::MenuRecord& m : Host::St ().menus)
            std::fprintf (out, "  command %d: menu \"%s\" > \"%s\", prompt \"%s\"\n", int (m.menuStrResID),
                          ModuleString (res, m.menuStrResID, 1).c_str (), ModuleString (res, m.menuStrResID, 2).c_str (),
                          ModuleString (res, m.promptStrResID, 2).c_str ());
    }
    err = module.Initialize ();
    if (!o.quiet)
        std::fprintf (out, "Initialisation: %d\n", int (err));

    // A modal dialog left open by its script is the session's fault, not a
    // reason to stop the program: the dialog closes and the problem is listed.
    DGTest::SetFailureHook ([] (const char* message) { std::fprintf (stderr, "dialog script: %s\n", message); });
    std::fprintf (out, "Session (%s):\n", !o.scriptPath.empty () ? o.scriptPath.c_str () : o.commands.empty () ? "default" : "commands");
    r.session = RunSession (steps, o.quiet ? nullptr : out, out);
    if (!o.quiet)
        PrintLogs (out);
    PrintDialogProblems (out);
    for (const std::string& w : r.session.warnings)
        std::fprintf (out, "Warning: %s\n", w.c_str ());
    if (!r.session.ok) {
        std::fprintf (stderr, "session stopped at %s\n", r.session.error.c_str ());
        r.exitCode = ExitFailed;
    }
    if (r.session.tilingSilent) {
        std::fprintf (out, "The roof-tiling command showed nothing and changed nothing (no palette, dialog beyond the tile "
                           "dialog, report, alert but the foil warning, or change of the project).\n");
        if (!r.session.silentTilingFailures.empty ())
            std::fprintf (out, "Host calls that answered an error during it:\n");
        for (const std::string& call : r.session.silentTilingFailures)
            std::fprintf (out, "  %s\n", call.c_str ());
    }
    if (o.listing)
        PrintEdgeListing (out);
    PrintSummary (out, r.session);

    bool failed = false;                   // beyond what the session could do
    if (o.writeFiles) {
        std::string name = o.projectPath.empty () ? std::string ("empty") : fs::path (o.projectPath).stem ().string ();
        try {
            fs::create_directories (o.outDir);
        } catch (const std::exception& e) {
            std::fprintf (stderr, "cannot make %s: %s\n", o.outDir.c_str (), e.what ());
        }
        r.jsonPath = (fs::path (o.outDir) / (name + ".result.json")).generic_string ();
        r.svgPath = (fs::path (o.outDir) / (name + ".plan.svg")).generic_string ();
        std::string why;
        if (!WriteProjectJson (r.jsonPath, &why) || !WritePlanSvg (r.svgPath, &why)) {
            std::fprintf (stderr, "%s\n", why.c_str ());
            r.exitCode = ExitFailed;
            failed = true;
        } else {
            std::fprintf (out, "Wrote %s and %s\n", r.jsonPath.c_str (), r.svgPath.c_str ());
        }
    }

    // The host closes a palette that is still open before it unloads the
    // add-on, so that its handler never outlives the module.
    if (Host::EdgePaletteOpen ()) {
        std::fprintf (out, "The edge palette is still open: the host closes it before unloading the add-on.\n");
        Host::CloseEdgePalette (false, nullptr);
    }
    err = module.Release ();
    if (!o.quiet)
        std::fprintf (out, "Release: %d\n", int (err));
    for (const std::string& e : Host::St ().errors) {
        std::fprintf (out, "Host interface misuse: %s\n", e.c_str ());
        failed = true;
    }
    Int32 leakedHandles = GSRootTest::LiveHandleCount () - handles, leakedPointers = GSRootTest::LivePtrCount () - pointers;
    if (leakedHandles != 0 || leakedPointers != 0) {
        std::fprintf (out, "Left allocated after the release: %d handles, %d pointers\n", int (leakedHandles), int (leakedPointers));
        failed = true;
    }
    DGTest::SetFailureHook (nullptr);
    if (failed)
        r.exitCode = ExitFailed;
    // A tiling that did nothing explains whatever the session could not do
    // after it: a session that stopped after a silent tiling exits 3, not 1.
    else if (r.session.tilingSilent)
        r.exitCode = ExitNoTiling;
    return r;
}

}   // namespace

RunResult Run (const Options& o)
{
    if (o.out != nullptr)
        return RunOn (o, o.out);
#if defined(_WIN32)
    std::FILE* sink = std::fopen ("NUL", "w");
#else
    std::FILE* sink = std::fopen ("/dev/null", "w");
#endif
    if (sink == nullptr) {
        std::fprintf (stderr, "cannot open the null device\n");
        RunResult r;
        r.exitCode = ExitFailed;
        return r;
    }
    RunResult r = RunOn (o, sink);
    std::fclose (sink);
    return r;
}

}   // namespace FrontEnd
