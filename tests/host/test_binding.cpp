// The module as the host binds it: the two exports, the entry record and the
// four entries, for the host version of this build.
#include "Host.hpp"

#include "DGTest.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each test starts from a reset host with the module opened but not yet bound, so a test decides
// for itself when the function table is handed over. The checks in TearDown apply to all tests
// built on this class.
class Binding : public ::testing::Test {
protected:
    void SetUp () override
    {
        Host::Reset ();
        DGTest::SetFailureHook ([] (const char* message) { ADD_FAILURE () << "dialog script: " << message; });
        Host::AddStory (0, 0.0, "Földszint");
        // The baseline is taken after the story is added and before the module is opened, so what
        // the host holds for the story is not counted, while anything the module allocates from
        // loading onwards is.
        handles = GSRootTest::LiveHandleCount ();
        ptrs = GSRootTest::LivePtrCount ();
        std::string error;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE (module.Open (Host::DefaultModulePath (), &error)) << error;
    }

    void TearDown () override
    {
        // Closing comes before the counts are compared, so what the module frees while unloading
        // is not reported as a leak.
        module.Close ();
        EXPECT_EQ (GSRootTest::LiveHandleCount (), handles);
        EXPECT_EQ (GSRootTest::LivePtrCount (), ptrs);
        // An error the host recorded fails the test even if the body passed, so a test that
        // provokes one on purpose must clear the list. The call to front () runs only when the
        // check fails, when the list has an entry.
        EXPECT_TRUE (Host::St ().errors.empty ()) << Host::St ().errors.front ();
    }

    // Menus are registered once, before the first initialisation; later Release and Initialize
    // pairs do not repeat it. A failed ASSERT here leaves this helper, not the test that called
    // it.
    void BindAndInit ()
    {
        ASSERT_TRUE (module.Bind ());
        ASSERT_EQ (module.RegisterMenus (), NoError);
        ASSERT_EQ (module.Initialize (), NoError);
    }

    Host::Module module;
    Int32 handles = 0;
    Int32 ptrs = 0;
};

TEST_F (Binding, EntryRecordHasTheTagNumberAndSizeOfThisHost)
{
    // The upper half of the tag is the host version and the lower half is 1: 0x00120001 gives
    // 0x12, which is 18. The number is the version times 1000.
    struct Expected { int host; Int32 tag; Int32 number; size_t size; int slots; };
    const Expected table[] = {
        { 18, 0x00120001, 18000, 120, 480 },
        { 17, 0x00110001, 17000, 120, 375 },
        { 16, 0x00100001, 16000, 60, 465 },
        { 15, 0x000F0001, 15000, 120, 354 },
    };
    const Expected* e = nullptr;
    for (const Expected& row : table)
        if (row.host == HostVersion)
            e = &row;
    // A host version without a row leaves the pointer null, and the test stops here before reading
    // through it.
    ASSERT_NE (e, nullptr);

    EXPECT_EQ (sizeof (ExportedFuncAddrs), e->size);
    EXPECT_EQ (HostTableSlots, e->slots);
    // The table is nothing but pointers, 4 bytes wide for host 16 and 8 for the others: 465 * 4 =
    // 1860 bytes for 16, 480 * 8 = 3840 for 18.
    EXPECT_EQ (sizeof (HostFuncTable), size_t (e->slots) * (HostVersion == 16 ? 4u : 8u));

    // The host's record arrives dirty: the module clears all of it first.
    unsigned char raw[256];
    // With every byte set to 0xCD, a zero found later must have been written by the module. The
    // buffer is larger than any record in the table, which leaves a guard byte behind it.
    std::memset (raw, 0xCD, sizeof raw);
    ExportedFuncAddrs* rec = reinterpret_cast<ExportedFuncAddrs*> (raw);
    module.GetExportedFuncAddrs (rec, e->size);
    EXPECT_EQ (rec->versionTag, e->tag);
    EXPECT_EQ (rec->versionNumber, e->number);
    EXPECT_NE (rec->addOnInfo, nullptr);
    EXPECT_NE (rec->registerMenus, nullptr);
    EXPECT_NE (rec->initialize, nullptr);
    EXPECT_NE (rec->release, nullptr);
    for (size_t i = 0; i < sizeof rec->reserved; ++i)
        ASSERT_EQ (rec->reserved[i], 0) << "reserved byte " << i;
    // Padding after the tag (64-bit) is cleared too, and nothing past the record is touched.
    for (size_t i = sizeof (Int32); i < offsetof (ExportedFuncAddrs, addOnInfo); ++i)
        EXPECT_EQ (raw[i], 0);
    EXPECT_EQ (raw[e->size], 0xCD);
}

TEST_F (Binding, EntriesRefuseToWorkBeforeTheTableIsSet)
{
    ExportedFuncAddrs rec;
    module.GetExportedFuncAddrs (&rec, sizeof rec);

    AddOnInfo info;
    // Zeroed first, so that the empty name below shows what the refusing entry leaves behind and
    // not stack contents.
    std::memset (&info, 0, sizeof info);
    EXPECT_EQ (module.AddOnInfo (&info), 0);
    EXPECT_EQ (info.name[0], 0);
    EXPECT_EQ (module.RegisterMenus (), APIERR_GENERAL);
    EXPECT_EQ (module.Initialize (), APIERR_GENERAL);
    EXPECT_EQ (module.Release (), APIERR_GENERAL);
    EXPECT_TRUE (Host::St ().calls.empty ());
    EXPECT_TRUE (Host::St ().menus.empty ());

    // The exports may come in either order: once the table is set, they work.
    ASSERT_EQ (module.SetImportedFuncAddrs (&Host::Table ()), NoError);
    // The record fetched before the table was set needs no second fetch; the same entries now
    // succeed.
    EXPECT_EQ (module.RegisterMenus (), NoError);
    EXPECT_EQ (module.Initialize (), NoError);
    EXPECT_EQ (module.Release (), NoError);
}

TEST_F (Binding, AddOnInfoComesFromItsStringList)
{
    ASSERT_TRUE (module.Bind ());
    AddOnInfo info;
    std::memset (&info, 0, sizeof info);
    EXPECT_EQ (module.AddOnInfo (&info), 1);
    EXPECT_EQ (GS::UniString (info.name).ToUtf8 (), "Vorlán");
    // For hosts before 17 the expected text has a plain o for each ő, while á and é stay:
    // "tetőcserepező" becomes "tetocserepezo".
    EXPECT_EQ (GS::UniString (info.description).ToUtf8 (),
               HostVersion >= 17 ? "Vorlán tetőcserepező kiegészítő program" : "Vorlán tetocserepezo kiegészíto program");
    EXPECT_TRUE (Host::St ().calls.empty ()) << "no host call is needed for the add-on's own texts";
}

TEST_F (Binding, MenusAreRegisteredInOrderWithoutContext)
{
    ASSERT_TRUE (module.Bind ());
    EXPECT_EQ (module.RegisterMenus (), NoError);
    const auto& menus = Host::St ().menus;
    ASSERT_EQ (menus.size (), 4u);
    // The prompt's resource number is the menu's plus 10, and only the last menu has a second
    // value of 1.
    const Host::MenuRecord expected[] = {
        { 32500, 32510, 0, 0 }, { 32501, 32511, 0, 0 }, { 32502, 32512, 0, 0 }, { 32503, 32513, 0, 1 },
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ (menus[i].menuStrResID, expected[i].menuStrResID) << i;
        EXPECT_EQ (menus[i].promptStrResID, expected[i].promptStrResID) << i;
        EXPECT_EQ (menus[i].firstValue, expected[i].firstValue) << i;
        EXPECT_EQ (menus[i].secondValue, expected[i].secondValue) << i;
    }
    EXPECT_TRUE (Host::St ().registrationFinished);
    // Four menu registrations and one finish make five; the finish must come last.
    ASSERT_EQ (Host::St ().calls.size (), 5u);
    EXPECT_EQ (Host::St ().calls.back ().operation, "HostRegisterFinish");
}

TEST_F (Binding, RegistrationPassesOnOnlyTheFinishResult)
{
    ASSERT_TRUE (module.Bind ());
    // The second registration fails, yet the module carries on with the other two, so three menus
    // are recorded and the result is still NoError.
    Host::FailOn ("HostRegisterMenu", 2, APIERR_BADPARS);
    EXPECT_EQ (module.RegisterMenus (), NoError);
    EXPECT_EQ (Host::St ().menus.size (), 3u);

    // The host's records are emptied but the module stays bound, so the entry can run again
    // without another Bind.
    Host::Reset ();
    Host::FailOn ("HostRegisterFinish", 1, APIERR_REFUSEDCMD);
    EXPECT_EQ (module.RegisterMenus (), APIERR_REFUSEDCMD);
}

TEST_F (Binding, InitialisationInstallsOneHandlerForAllFourCommands)
{
    BindAndInit ();
    const auto& handlers = Host::St ().menuHandlers;
    ASSERT_EQ (handlers.size (), 4u);
    // A missing command makes at () throw, which fails the test.
    MenuCommandHandler h = handlers.at (32500);
    for (Int16 id : { 32501, 32502, 32503 })
        EXPECT_EQ (handlers.at (id), h);
    for (const Host::CallRecord& c : Host::St ().calls) {
        if (c.operation == "HostInstallMenuHandler") {
            EXPECT_TRUE (c.contextOk);
        }
    }
    EXPECT_EQ (module.Release (), NoError);
}

TEST_F (Binding, InitialisationResultIsTheLastHandlerInstallation)
{
    ASSERT_TRUE (module.Bind ());
    ASSERT_EQ (module.RegisterMenus (), NoError);
    // The first installation is the one for 32500. Its error is overwritten by the three that
    // follow, so only the missing handler shows it.
    Host::FailOn ("HostInstallMenuHandler", 1, APIERR_BADID);
    EXPECT_EQ (module.Initialize (), NoError);
    EXPECT_EQ (Host::St ().menuHandlers.count (32500), 0u);
    EXPECT_EQ (module.Release (), NoError);

    // The count starts anew with this call, so the fourth installation is the last one of the next
    // Initialize, and its error becomes the result.
    Host::FailOn ("HostInstallMenuHandler", 4, APIERR_BADID);
    EXPECT_EQ (module.Initialize (), APIERR_BADID);
    EXPECT_EQ (module.Release (), NoError);
}

TEST_F (Binding, AnEmptySlotAnswersNotSupported)
{
    // The slot is emptied before the table is handed over, so the test does not depend on whether
    // the module copies the table.
    Host::LeaveSlotEmpty ("HostInstallMenuHandler");
    ASSERT_TRUE (module.Bind ());
    ASSERT_EQ (module.RegisterMenus (), NoError);
    EXPECT_EQ (module.Initialize (), APIERR_NOTSUPPORTED);
    EXPECT_TRUE (Host::St ().menuHandlers.empty ());
    EXPECT_EQ (module.Release (), NoError);
}

TEST_F (Binding, ReleaseThenInitialiseStartsAgain)
{
    BindAndInit ();
    // The script is queued before the command that opens the dialog: it stores 1.5 in item 4 and
    // then accepts.
    DGTest::QueueDialog (32505, { DGTest::SetValue (4, 1.5), DGTest::Click (1) });
    EXPECT_EQ (Host::RunMenuCommand (32503), NoError);
    EXPECT_EQ (module.Release (), NoError);

    // After the release, the host context is gone: a command would reach the
    // host without it, and the host refuses.
    Host::St ().errors.clear ();
    EXPECT_NE (Host::RunMenuCommand (32503), NoError);
    EXPECT_FALSE (Host::St ().errors.empty ());
    // The refusal above was expected; left in the list, it would fail the check in TearDown.
    Host::St ().errors.clear ();

    // A new initialisation: the first-command defaults are due again, so the
    // dialog shows 2.0 rather than the 1.5 stored before.
    EXPECT_EQ (module.Initialize (), NoError);
    // Only calls from here on are checked for context, since the refused command above made its
    // call without one.
    size_t before = Host::St ().calls.size ();
    DGTest::QueueDialog (32505, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (32503), NoError);
    ASSERT_NE (DGTest::LastDialog (32505), nullptr);
    EXPECT_DOUBLE_EQ (DGTest::LastDialog (32505)->Item (4)->value, 2.0);
    for (size_t i = before; i < Host::St ().calls.size (); ++i)
        EXPECT_TRUE (Host::St ().calls[i].contextOk) << Host::St ().calls[i].operation;
    EXPECT_EQ (module.Release (), NoError);
}

// The entries of the tile dialog's foil pop-up as it last closed.
std::vector<std::string> FoilEntries ()
{
    std::vector<std::string> names;
    const DGTest::DialogState* d = DGTest::LastDialog (32504);
    // If the dialog was never shown or has no item 17, the list stays empty and the caller's
    // comparison fails instead of a null pointer being read.
    if (d != nullptr && d->Item (17) != nullptr)
        for (const DGTest::Entry& e : d->Item (17)->entries)
            names.push_back (e.text.ToUtf8 ());
    return names;
}

// The tiling command up to its dialog, which the user cancels.
void OpenAndCancelTheTileDialog ()
{
    DGTest::QueueDialog (32504, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (32500), NoError);
}

// The add-on installed in a folder of the test's own, beside another folder
// whose name has as many letters of a script the 8-bit code page lacks; that
// one holds a library of the same name, already active.
class Installed : public Binding {
protected:
    void SetUp () override
    {
        // The base opens the module from its built location and resets the host, so the library
        // added below is not wiped. The copy is opened at the end through the same module object.
        Binding::SetUp ();
        namespace fs = std::filesystem;
        fs::path built = fs::u8path (Host::DefaultModulePath ());
        base = built.parent_path () / "sdv-binding-install";
        std::error_code failure;
        // Clears what an interrupted run may have left; a folder that does not exist is no error.
        fs::remove_all (base, failure);
        // Both names have five letters. Converted to a code page without them, each could turn
        // into the same five substitute characters, and the two folders could no longer be told
        // apart.
        own = base / fs::u8path ("Крыша");
        other = base / fs::u8path ("Склад");
        for (const fs::path& dir : { own, other }) {
            fs::create_directories (dir, failure);
            ASSERT_FALSE (failure) << failure.message ();
            fs::copy_file (built.parent_path () / "VorlanTmp.lib", dir / "VorlanTmp.lib", fs::copy_options::overwrite_existing, failure);
            ASSERT_FALSE (failure) << failure.message ();
        }
        fs::copy_file (built, own / built.filename (), fs::copy_options::overwrite_existing, failure);
        ASSERT_FALSE (failure) << failure.message ();
        // Each line under the section heading is a name, a comma and a code; the names are what
        // the pop-up lists.
        WriteSettings ("[Folia]\nAlfa,fa\nBeta,fb\n\n");
        Host::St ().project.libraries.push_back (IO::Location (Utf8 (other / "VorlanTmp.lib")));
        std::string error;
        ASSERT_TRUE (module.Open (Utf8 (own / built.filename ()), &error)) << error;
    }

    void TearDown () override
    {
        // The module is closed before its folder is deleted, because Windows does not delete a
        // library file that is still loaded.
        Binding::TearDown ();
        std::error_code failure;
        std::filesystem::remove_all (base, failure);
    }

    static std::string Utf8 (const std::filesystem::path& p)
    {
        std::string s = p.u8string ();
        // Forward slashes make the text comparable with the host's paths. Replacing single bytes
        // is sound in UTF-8, where a backslash byte is never part of a longer character.
        for (char& c : s)
            if (c == '\\')
                c = '/';
        return s;
    }

    void WriteSettings (const char* text)
    {
        // The old content is dropped, and the stream closes on return, so the module finds a
        // complete file.
        std::ofstream out (own / "Vorlan.ini", std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::filesystem::path base, own, other;
};

TEST_F (Installed, TheAddOnsOwnFolderGivesItsSettingsAndItsLibrary)
{
    BindAndInit ();
    OpenAndCancelTheTileDialog ();
    EXPECT_EQ (FoilEntries (), (std::vector<std::string> { "Alfa", "Beta" }));
    // The library of the same name in the other folder is not the add-on's.
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "ALIB"), 1);
    ASSERT_EQ (Host::St ().project.libraries.size (), 2u);
    // The other folder's library was there first, at index 0, so the add-on's own is appended at
    // index 1.
    EXPECT_EQ (Host::St ().project.libraries[1].Utf8Path (), Utf8 (own / "VorlanTmp.lib"));

    // Released and initialised again: the settings file is read again, and
    // the library, active now, is found.
    EXPECT_EQ (module.Release (), NoError);
    // Rewritten between release and initialisation: entries kept from the first run would show up
    // as Alfa and Beta below.
    WriteSettings ("[Folia]\nGamma,fg\n\n");
    EXPECT_EQ (module.Initialize (), NoError);
    OpenAndCancelTheTileDialog ();
    EXPECT_EQ (FoilEntries (), (std::vector<std::string> { "Gamma" }));
    // The count covers the whole test, so it still being 1 means the second run added nothing.
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "ALIB"), 1);
    EXPECT_EQ (Host::St ().project.libraries.size (), 2u);
    EXPECT_EQ (module.Release (), NoError);
}

}   // namespace
