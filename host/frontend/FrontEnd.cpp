#include "FrontEnd.hpp"

#include "DGTest.hpp"
#include "Host.hpp"
#include "HostLibrary.hpp"
#include "HostSession.hpp"
#include "Interrupt.hpp"
#include "Outputs.hpp"
#include "ProjectFile.hpp"
#include "Shown.hpp"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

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

// A folder of the system's temporary folder that is removed, with all in
// it, when the run ends, or by the stop of a signal (Interrupt). Made and
// removed with the stop's lock held, so that the stop finds it whole or not
// at all.
class TempFolder {
public:
    TempFolder () = default;
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;
    ~TempFolder ()
    {
        if (path_.empty ())
            return;
        Interrupt::Hold hold;
        std::error_code ec;
        fs::remove_all (path_, ec);
        Interrupt::ForgetTempFolder ();
    }

    // With the stop's lock held. Throws the system's error when no folder
    // can be made.
    const fs::path& Make ()
    {
        fs::path base = fs::temp_directory_path ();
        for (unsigned n = 0; path_.empty (); ++n) {
            fs::path p = base / ("sdv-addon-" + std::to_string (std::random_device () ()) + "-" + std::to_string (n));
            if (fs::create_directory (p)) {
                path_ = p;
                Interrupt::NoteTempFolder (p.string ());
            }
        }
        return path_;
    }

private:
    fs::path path_;
};

// A project may bring its own settings file and libraries. The add-on reads
// its settings beside its module file, so a settings file of the project
// gets a copy of the module, the file and the temporary library in a
// temporary folder of their own.
bool ProjectExtras (const Options& o, const Host::ProjectFiles& files, TempFolder& addOnFolder, std::string* modulePath,
                    std::string* error)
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
        // A stop meanwhile waits until the folder holds what it should.
        Interrupt::Hold hold;
        const fs::path& folder = addOnFolder.Make ();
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

// The add-on's messages (string list 130) that tell the user a command's
// work was not done: a missing library, a selection that is not one tile
// surface, no selection, out of memory, the groups not suspended, no roof
// selected, no room for another accessory, edge-setters moved, a doubled
// selection, the module stopped, a tiling while finalising, a faulty
// element; the title of its error alert; and the faulty-roof dialog, which
// stops the tiling whichever of its buttons is pressed.
constexpr GSResID AddOnMessages = 130;
constexpr Int32 NotDoneMessages[] = { 9, 10, 16, 17, 18, 19, 43, 55, 65, 66, 67, 68 };
constexpr Int32 ErrorAlertTitle = 2;
constexpr Int16 FaultyRoofDialog = 32510;

}   // namespace

FailureTexts AddOnFailureTexts (GSResModule res)
{
    FailureTexts f;
    for (Int32 n : NotDoneMessages)
        f.reports.push_back (ModuleString (res, AddOnMessages, n));
    f.errorAlertTitle = ModuleString (res, AddOnMessages, ErrorAlertTitle);
    f.dialogs = { FaultyRoofDialog };
    return f;
}

namespace {

// A line of the add-on's output, which may carry texts of the settings file
// or the project: escaped, never cut.
void SayLine (std::FILE* to, const std::string& line)
{
    std::fprintf (to, "%s\n", Host::ShownLine (line).c_str ());
}

void PrintLogs (std::FILE* out)
{
    std::fprintf (out, "Report log:\n");
    for (const Host::ReportLine& line : Host::St ().reports) {
        // A report's own line breaks go on indented lines of the log.
        std::string text = Utf8 (line.text.c_str ()), indent = line.forUser ? "  " : "  [trace] ";
        for (size_t from = 0;;) {
            size_t end = text.find ('\n', from);
            std::string part = text.substr (from, end == std::string::npos ? std::string::npos : end - from);
            if (!part.empty () && part.back () == '\r' && end != std::string::npos)
                part.pop_back ();
            SayLine (out, (from == 0 ? indent : "    ") + part);
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
    }
    for (const DGTest::AlertRecord& a : DGTest::Alerts ()) {
        const std::string* buttons[3] = { &a.button1, &a.button2, &a.button3 };
        std::string answer = a.answer >= 1 && a.answer <= 3 && !buttons[a.answer - 1]->empty () ? *buttons[a.answer - 1] : std::to_string (a.answer);
        std::string text = a.text;
        for (size_t at = text.find ("\r\n"); at != std::string::npos; at = text.find ("\r\n", at))
            text.replace (at, 2, " / ");
        SayLine (out, "Alert: " + text + " [" + answer + "]");
    }
    for (const std::string& m : Host::ScriptMessages ())
        SayLine (out, "Object script: " + m);
}

// A line that may hold paths or words as the user gave them.
void Say (std::FILE* to, const std::string& line)
{
    std::fprintf (to, "%s\n", Host::ShownMessage (line).c_str ());
}

// Printed even with --quiet: most come from the session's own script.
void PrintDialogProblems (std::FILE* out)
{
    for (const DGTest::Problem& p : DGTest::Problems ())
        Say (out, "Dialog problem: " + p.call + " " + std::to_string (p.dialId) + " item " + std::to_string (p.item) + ": " + p.detail);
}

}   // namespace

std::string Usage ()
{
    const std::string host = std::to_string (HostVersion);
    return "usage: sdv-frontend PROJECT.json [--script SESSION | --command ID...] [--out DIR] [--no-files]\n"
           "                    [--no-listing] [--quiet] [--module FILE] [--host " + host + "]\n"
           "Loads the project, then the add-on module as host " + host + " does, plays a session of the user's\n"
           "actions, prints the report log, the alerts, the edges of every roof plane and a summary, and\n"
           "writes DIR/NAME.result.json (the resulting project) and DIR/NAME.plan.svg (its plan).\n"
           "  PROJECT.json     the project (required): the first argument that is not an option, whatever\n"
           "                   its name; README.md, \"Your own project\", lists its keys\n"
           "  --script SESSION a session script, one step per line (README.md, \"Session scripts\");\n"
           "                   without it and --command, the default session tiles every roof\n"
           "  --command ID     a session of just this menu command (tiles, accessories,\n"
           "                   delete-accessories, cutting-loss, or " + std::to_string (TilesCommand) + " to " +
               std::to_string (CuttingLossCommand) + "); may be given again; it has no dialog\n"
           "                   actions, so a command that opens a dialog ends with exit 2\n"
           "  --out DIR        where the two files go (default sdv-out); both are replaced whole or not at all\n"
           "  --no-files       writes no file at all\n"
           "  --no-listing     leaves out the listing of the roof planes' and edge-setters' edges\n"
           "  --quiet          leaves out the step echo and command results, the lines of the module's\n"
           "                   loading, menu registration, initialisation and release, the report log,\n"
           "                   alerts and object-script messages; dialog problems, warnings, errors, the\n"
           "                   listing and the summary still show\n"
           "  --module FILE    the add-on module to load (default: this build's)\n"
           "  --host " + host + "        this build serves host " + host + " only; each host version (15 to 18) has a\n"
           "                   build of its own\n"
           "  -h, --help       this text\n"
           "Paths are taken from the current folder; files the project names, from the project's folder.\n"
           "Exit codes: 0 done; 1 the project, the session or the outputs failed, the plan could not draw\n"
           "an object (both files are still written), or the add-on misused the host or left handles or\n"
           "pointers allocated after its release; 2 a usage or script error, a script that ran out of\n"
           "the input a command asked of it (a point, an alert's answer, a dialog's actions) among them;\n"
           "3 the roof-tiling command showed nothing and changed nothing (README.md, \"Running the front\n"
           "end yourself\"); 4 the add-on told the user that it could not do a command's work (its error\n"
           "alert, a report such as \"Hibás elem van a kijelöltek között.\", or the faulty-roof dialog):\n"
           "the session ends there, and the outputs (unless --no-files) hold the project as it then stands;\n"
           "128 plus the signal's number when SIGINT, SIGTERM or SIGHUP stops it: its temporary folder is\n"
           "removed, and the outputs are the earlier pair, or the new one where it was already in place.\n";
}

bool ParseArguments (int argc, char** argv, Options* o, std::string* message)
{
    // What each option's value is, for the message when it is missing.
    const std::pair<const char*, const char*> valued[] = {
        { "--host", "a host version" }, { "--module", "a module file" }, { "--script", "a session file" },
        { "--out", "a directory" }, { "--command", "a menu command" },
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            o->help = true;
            return true;
        }
        // An empty value names nothing either.
        for (const auto& v : valued)
            if (a == v.first && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
                *message = a + " needs " + v.second;
                return false;
            }
        if (a == "--host") {
            std::string v = argv[++i];
            if (v != "15" && v != "16" && v != "17" && v != "18") {
                *message = "unknown host " + Host::QuotedArgument (v) + " (15 to 18)";
                return false;
            }
            if (v != std::to_string (HostVersion)) {
                *message = "this front end serves host " + std::to_string (HostVersion) + "; build the host-" + v + " variant for host " + v;
                return false;
            }
        } else if (a == "--module") {
            o->modulePath = argv[++i];
        } else if (a == "--script") {
            o->scriptPath = argv[++i];
        } else if (a == "--out") {
            o->outDir = argv[++i];
        } else if (a == "--command") {
            Int16 id = CommandId (argv[++i]);
            if (id == 0) {
                *message = "unknown command " + Host::QuotedArgument (argv[i]) + " (tiles, accessories, delete-accessories, cutting-loss or " +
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
        } else if (!a.empty () && a[0] != '-' && o->projectPath.empty ()) {
            // The first argument that is not an option, whatever its name.
            o->projectPath = a;
        } else {
            // An option not known, or a second argument that is no option
            // (one project at a time).
            *message = "unknown argument " + Host::QuotedArgument (a);
            return false;
        }
    }
    if (!o->scriptPath.empty () && !o->commands.empty ()) {
        *message = "--script and --command do not go together";
        return false;
    }
    if (o->projectPath.empty ()) {
        *message = "no project given (a PROJECT.json)";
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
            Say (stderr, o.scriptPath + ": " + error);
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
    const std::string origin = o.commands.empty () ? "the default session" : "the --command session";

    Host::Reset ();
    std::string modulePath = o.modulePath.empty () ? Host::DefaultModulePath () : o.modulePath;
    // Declared before the module, so that the module is unloaded before its
    // folder goes.
    TempFolder addOnFolder;
    if (!o.projectPath.empty ()) {
        std::string error;
        Host::ProjectFiles files;
        if (!Host::LoadProject (o.projectPath, &error, &files) || !ProjectExtras (o, files, addOnFolder, &modulePath, &error)) {
            Say (stderr, error);
            r.exitCode = ExitFailed;
            return r;
        }
        const Host::Project& p = Host::St ().project;
        Say (out, "Project " + o.projectPath + ": " + std::to_string (p.elements.size ()) + " elements, " +
                      std::to_string (p.selection.size ()) + " selected, " + std::to_string (p.stories.size ()) + " stories");
        // What a result file holds that a project does not load.
        for (const std::string& w : files.warnings)
            Say (out, "Warning: " + w);
    }
    // What the add-on leaves allocated once it is released is a leak.
    Int32 handles = GSRootTest::LiveHandleCount (), pointers = GSRootTest::LivePtrCount ();
    Host::Module module;
    std::string error;
    if (!module.Open (modulePath, &error)) {
        Say (stderr, "cannot load " + modulePath + ": " + error);
        r.exitCode = ExitFailed;
        return r;
    }
    if (!module.Bind ()) {
        Say (stderr, modulePath + " is not a module for host " + std::to_string (HostVersion));
        r.exitCode = ExitFailed;
        return r;
    }
    AddOnInfo info = {};
    module.AddOnInfo (&info);
    GSErrCode err = module.RegisterMenus ();
    if (!o.quiet) {
        Say (out, "Host " + std::to_string (HostVersion) + " loaded " + modulePath);
        SayLine (out, "Add-on: " + Utf8 (info.name));
        SayLine (out, "  " + Utf8 (info.description));
        std::fprintf (out, "Menu registration: %d\n", int (err));
        GSResModule res = module.Resources ();
        for (const Host::MenuRecord& m : Host::St ().menus)
            SayLine (out, "  command " + std::to_string (m.menuStrResID) + ": menu \"" + ModuleString (res, m.menuStrResID, 1) + "\" > \"" +
                              ModuleString (res, m.menuStrResID, 2) + "\", prompt \"" + ModuleString (res, m.promptStrResID, 2) + "\"");
    }
    err = module.Initialize ();
    if (!o.quiet)
        std::fprintf (out, "Initialisation: %d\n", int (err));

    // A modal dialog left open by its script is the script's shortfall, not
    // a reason to stop the program: the dialog closes, the problem is listed,
    // and the session stops there with an error that names the dialog.
    DGTest::SetFailureHook ([] (const char*) {});
    Say (out, "Session (" + (!o.scriptPath.empty () ? o.scriptPath : o.commands.empty () ? std::string ("default") : std::string ("commands")) + "):");
    Interrupt::PauseAt ("session");
    r.session = RunSession (steps, o.quiet ? nullptr : out, out, origin, AddOnFailureTexts (module.Resources ()));
    if (!o.quiet)
        PrintLogs (out);
    PrintDialogProblems (out);
    for (const std::string& w : r.session.warnings)
        Say (out, "Warning: " + w);
    // A script that fell short of what a command asked is the script's
    // error, as one that does not parse.
    if (!r.session.ok) {
        Say (stderr, "session stopped at " + r.session.error);
        r.exitCode = r.session.scriptShort ? ExitUsage : ExitFailed;
    }
    if (!r.session.notDone.empty ())
        Say (stderr, "The add-on could not do the work of " + r.session.notDone);
    if (r.session.tilingSilent) {
        std::fprintf (out, "The roof-tiling command showed nothing and changed nothing (no palette, dialog beyond the tile "
                           "dialog, report, alert but the foil warning, or change of the project).\n");
        if (!r.session.silentTilingFailures.empty ())
            std::fprintf (out, "Host calls that answered an error during it:\n");
        for (const std::string& call : r.session.silentTilingFailures)
            SayLine (out, "  " + call);
    }
    if (o.listing)
        PrintEdgeListing (out);
    PrintSummary (out, r.session);

    bool failed = false;                   // beyond what the session could do
    if (o.writeFiles) {
        std::string name = o.projectPath.empty () ? std::string ("empty") : fs::path (o.projectPath).stem ().string ();
        r.jsonPath = (fs::path (o.outDir) / (name + ".result.json")).generic_string ();
        r.svgPath = (fs::path (o.outDir) / (name + ".plan.svg")).generic_string ();
        std::error_code ec;
        fs::create_directories (o.outDir, ec);
        std::string why = ec ? o.outDir + ": cannot make the folder: " + ec.message () : std::string ();
        // Both files are replaced together or neither is. An object whose plan
        // script fails is drawn as far as the script got, and fails the run
        // once both files are written.
        std::vector<std::string> undrawn;
        std::string svg = PlanSvg (&undrawn);
        if (!ec && WriteFilesWhole ({ { r.jsonPath, ProjectJson () }, { r.svgPath, svg } }, &why)) {
            Say (out, "Wrote " + r.jsonPath + " and " + r.svgPath);
        } else {
            Say (stderr, why);
            failed = true;
        }
        for (const std::string& u : undrawn)
            Say (stderr, "The plan could not draw " + u);
        failed = failed || !undrawn.empty ();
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
        SayLine (out, "Host interface misuse: " + e);
        failed = true;
    }
    Int32 leakedHandles = GSRootTest::LiveHandleCount () - handles, leakedPointers = GSRootTest::LivePtrCount () - pointers;
    if (leakedHandles != 0 || leakedPointers != 0) {
        std::fprintf (out, "Left allocated after the release: %d handles, %d pointers\n", int (leakedHandles), int (leakedPointers));
        failed = true;
    }
    DGTest::SetFailureHook (nullptr);
    // What could not be printed (a full device) is a failure too.
    if (!Flushed (out))
        failed = true;
    if (failed)
        r.exitCode = ExitFailed;
    // A tiling that did nothing explains whatever the session could not do
    // after it: a session that stopped after a silent tiling exits 3, not 1.
    else if (r.session.tilingSilent)
        r.exitCode = ExitNoTiling;
    // The session ended at the step the add-on said it could not do.
    else if (!r.session.notDone.empty ())
        r.exitCode = ExitNotDone;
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
