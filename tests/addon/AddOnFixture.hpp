// In-process tests of the add-on's own functions: the add-on's objects are
// linked into the test program and bound to the stand-in host directly.
#ifndef ADDONFIXTURE_HPP
#define ADDONFIXTURE_HPP

#include "Host.hpp"
#include "tools/TileSettings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace AddOnTest {

// The first message slot the process ever received (taken before any test).
const char* FirstMessageSlot ();

// The objects of the project whose name starts with 'prefix', in creation order.
std::vector<const Host::Element*> ObjectsNamed (const char* prefix);

// Gives the tile settings' texts and numbers values of their own, none a
// part's default, so that a parameter written from another field, or not at
// all, shows. The snow-guard type, the layer, the shed-ridge choice and the
// change flags are left as they are.
void SetDistinctTileValues (TileSettingsRecord* s);

// A folder of the running test's own in the temporary folder, named after
// the process and the test so that suites run at once never share one:
// made when first asked for, and removed with all it holds when the test
// ends, passed or failed.
class TestFolder {
public:
    TestFolder () = default;
    TestFolder (const TestFolder&) = delete;
    TestFolder& operator= (const TestFolder&) = delete;
    ~TestFolder ();

    // Throws the system's error (the test fails) when no folder can be made.
    const std::string& Path ();

private:
    std::string path;
};

// Binds the in-process add-on to a fresh host and initialises it; checks at
// the end that no handle, pointer or host misuse was left behind.
class AddOn : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    Int32 handles = 0;
    Int32 ptrs = 0;
};

// The same, with the module's own parts (the edge-setter) registered, for
// the tests that tile; a palette a test left open goes with the host.
class WithParts : public AddOn {
protected:
    void SetUp () override;
    void TearDown () override;

    // A sample project of examples/ loaded into the host.
    void Load (const char* file);

    // The placed tile surfaces and ridge objects, in creation order.
    static std::vector<const Host::Element*> Surfaces () { return ObjectsNamed ("Vorlan_0"); }
    static std::vector<const Host::Element*> Ridges () { return ObjectsNamed ("Vorlan_kup"); }
};

}   // namespace AddOnTest

#endif
