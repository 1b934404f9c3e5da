/*
 * Runs the add-on against a simulated host, with a fresh setup for each test, and holds the test
 * program's main. SetUp builds a small project and calls the add-on's entry points in order;
 * TearDown releases the add-on and then checks for leaks, host misuse, unanswered input and dialog
 * problems. WithParts adds library parts and example projects on top.
 */
#include "AddOnFixture.hpp"

#include "AddOnEntry.hpp"
#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "DGTest.hpp"
#include "HostInput.hpp"
#include "HostSession.hpp"
#include "LibraryParts.hpp"
#include "ProjectFile.hpp"
#include "tools/Dummies.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#if defined(_WIN32)
#  include <process.h>
#  define SDV_GETPID _getpid
#else
#  include <unistd.h>
#  define SDV_GETPID getpid
#endif

namespace AddOnTest {

namespace {

// Slot returned by the first message call of the process. It is recorded once, because later calls
// move the ring on.
const char* firstSlot = nullptr;
ExportedFuncAddrs entries;

// GoogleTest sets up a global environment before the first test, so the call made here comes ahead
// of those in the fixtures.
class FirstCall : public ::testing::Environment {
public:
    void SetUp () override
    {
        // Nothing of the add-on has run yet in this process.
        Host::Reset ();
        SetImportedFuncAddrs (&Host::Table ());
        firstSlot = GetResString (1);
    }
};

}   // namespace

TestFolder::~TestFolder ()
{
    // The overload with an error code does not throw, so a failed removal cannot escape from the
    // destructor.
    std::error_code ignored;
    if (!path.empty ())
        std::filesystem::remove_all (path, ignored);
}

// Creates the folder on the first call and returns the same path afterwards. It needs a running
// test, whose name goes into the path.
const std::string& TestFolder::Path ()
{
    if (!path.empty ())
        return path;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance ()->current_test_info ();
    std::string name = ::testing::TempDir () + "sdv-" + test->test_suite_name () + "." + test->name () + "-" + std::to_string (SDV_GETPID ());
    // One that an earlier process of the same number left is not taken over.
    for (int n = 0; path.empty (); ++n) {
        std::string p = n == 0 ? name : name + "-" + std::to_string (n);
        // False means that the folder exists already, and the loop tries "-1", "-2" and so on.
        // Other failures throw, so they do not keep it looping.
        if (std::filesystem::create_directory (p))
            path = p;
    }
    return path;
}

const char* FirstMessageSlot ()
{
    return firstSlot;
}

// The pointers lead into the project's own elements and are good only as long as those stay in
// place. The prefix has to match at the start of the name.
std::vector<const Host::Element*> ObjectsNamed (const char* prefix)
{
    std::vector<const Host::Element*> found;
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Object && std::string (e.record.object.name).rfind (prefix, 0) == 0)
            found.push_back (&e);
    return found;
}

// No two fields share a value, so a comparison also shows fields that were swapped.
void SetDistinctTileValues (TileSettingsRecord* s)
{
    std::snprintf (s->fam, sizeof s->fam, "fam-a");
    std::snprintf (s->color, sizeof s->color, "color-b");
    std::snprintf (s->mat_pan, sizeof s->mat_pan, "matpan-c");
    std::snprintf (s->foliatip, sizeof s->foliatip, "folia-d");
    std::snprintf (s->typ, sizeof s->typ, "typ-f");
    std::snprintf (s->gcstyp, sizeof s->gcstyp, "gcstyp-g");
    std::snprintf (s->gcolor, sizeof s->gcolor, "gcolor-h");
    s->pan = 4;
    s->pen1 = 7;
    s->tile_x = 0.211;
    s->tile_y = 0.377;
    s->ratart = 0.053;
}

void AddOn::SetUp ()
{
    Host::Reset ();
    DGTest::SetFailureHook ([] (const char* message) { ADD_FAILURE () << "dialog script: " << message; });
    Host::AddStory (-1, -3.0, "Pince");
    Host::AddStory (0, 0.0, "Földszint");
    Host::AddStory (1, 3.0, "Emelet");
    Host::St ().project.activeStory = 0;
    Host::AddLayer (1, "Alap");
    Host::AddLayer (7, "Tető");
    Host::St ().project.defaultRoofLayer = 7;
    PaletteOpenFlag = false;
    // Taken before the add-on is initialised, so whatever that allocates must be gone again after
    // release.
    handles = GSRootTest::LiveHandleCount ();
    ptrs = GSRootTest::LivePtrCount ();
    GetExportedFuncAddrs (&entries);
    ASSERT_EQ (SetImportedFuncAddrs (&Host::Table ()), NoError);
    ASSERT_EQ (entries.registerMenus (), NoError);
    ASSERT_EQ (entries.initialize (Host::Context ()), NoError);
}

void AddOn::TearDown ()
{
    // Release comes first, since the counts below are expected to match only once the add-on has
    // given up its memory.
    EXPECT_EQ (entries.release (), NoError);
    EXPECT_EQ (GSRootTest::LiveHandleCount (), handles);
    EXPECT_EQ (GSRootTest::LivePtrCount (), ptrs);
    for (const std::string& e : Host::St ().errors)
        ADD_FAILURE () << "host misuse: " << e;
    // A point input that found no queued pick: the test fell short of input.
    for (const std::string& prompt : HostInput::Unanswered ())
        ADD_FAILURE () << "point input without a queued pick: " << prompt;
    for (const DGTest::Problem& p : DGTest::Problems ())
        ADD_FAILURE () << "dialog problem in " << p.call << ": " << p.detail;
}

void WithParts::SetUp ()
{
    AddOn::SetUp ();
    std::string error;
    ASSERT_GT (Host::RegisterModuleParts (OwnResourceModule (), &error), 0) << error;
}

void WithParts::TearDown ()
{
    // An open palette is closed while the add-on is still initialised; the base class releases it
    // next.
    if (Host::EdgePaletteOpen ())
        DGTest::ClosePalette (EdgePalette);
    AddOn::TearDown ();
}

void WithParts::Load (const char* file)
{
    std::string error;
    // A failed assertion leaves only this function, so the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE (Host::LoadProject (std::string (SDV_EXAMPLES_DIR) + "/" + file, &error)) << error;
}

}   // namespace AddOnTest

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new AddOnTest::FirstCall);
    // The environment has to be registered before this call; GoogleTest owns it and deletes it.
    return RUN_ALL_TESTS ();
}
