// The GDL runner when memory runs out while a script is parsed: the run
// stops with the script's error, nothing is thrown to the caller. This
// program replaces the global operator new: once armed, it fails the next
// allocations of at least a given size, the token of a long text literal.
#include "Gdl.hpp"
#include "GdlEval.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

size_t failFrom = 0;        // the size from which allocations fail
int    failsLeft = 0;       // how many more of them fail
int    failures = 0;        // how many failed

void* Allocate (size_t size)
{
    if (failsLeft > 0 && size >= failFrom) {
        --failsLeft;
        ++failures;
        return nullptr;
    }
    return std::malloc (size == 0 ? 1 : size);
}

// Out of line, so that the compiler does not take the free of a block from
// operator new, inlined, for a mismatch.
[[gnu::noinline]] void Release (void* p)
{
    std::free (p);
}

}   // namespace

void* operator new (size_t size)
{
    void* p = Allocate (size);
    if (p == nullptr)
        throw std::bad_alloc ();
    return p;
}
void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return Allocate (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return Allocate (size); }
void operator delete (void* p) noexcept { Release (p); }
void operator delete[] (void* p) noexcept { Release (p); }
void operator delete (void* p, size_t) noexcept { Release (p); }
void operator delete[] (void* p, size_t) noexcept { Release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { Release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { Release (p); }

namespace {

using namespace Gdl;

constexpr size_t LiteralBytes = 200000;

// A master script whose second line holds a text literal of LiteralBytes.
std::string LongScript ()
{
    return "a = 1\nt = \"" + std::string (LiteralBytes, 'x') + "\"\n";
}

class NoCommands : public Builtins {
public:
    bool Command (Interp&, const std::string&, std::vector<ArgValue>&) override { return false; }
};

class ParseMemory : public ::testing::Test {
protected:
    void TearDown () override { failsLeft = 0; }

    // The next count allocations of the literal's size fail.
    static void Arm (int count)
    {
        failures = 0;
        failFrom = LiteralBytes;
        failsLeft = count;
    }

    static Part LongMasterPart ()
    {
        Part part;
        Parameter len;
        len.name = "len";
        len.type = ParType::Length;
        len.value = Value::Num (2.0);
        part.params.push_back (len);
        part.scripts[int (ScriptKind::Master)] = LongScript ();
        part.scripts[int (ScriptKind::TwoD)] = "LINE2 0, 0, len, 0\n";
        return part;
    }
};

TEST_F (ParseMemory, RunSourceReportsItAsTheScriptsError)
{
    NoCommands builtins;
    Interp in (&builtins);
    std::string source = LongScript ();
    Arm (1);
    bool ok = true;
    EXPECT_NO_THROW (ok = in.RunSource (source, ScriptKind::TwoD));
    ASSERT_EQ (failures, 1);
    EXPECT_FALSE (ok);
    ASSERT_EQ (in.Messages ().size (), 1u);
    EXPECT_TRUE (in.Messages ()[0].error);
    EXPECT_EQ (in.Messages ()[0].script, ScriptKind::TwoD);
    EXPECT_EQ (in.Messages ()[0].text, "out of memory");
    // With memory back, the same text runs.
    EXPECT_TRUE (in.RunSource (source, ScriptKind::TwoD));
}

TEST_F (ParseMemory, ARunOfAPartStopsWithTheMasterScriptsError)
{
    // Memory out for the kept tree and for the parse again: the master
    // script's error, and nothing drawn.
    Part part = LongMasterPart ();
    Arm (1000);
    Drawing2D d;
    EXPECT_NO_THROW (d = Run2D (part, part.params, Globals ()));
    failsLeft = 0;
    ASSERT_EQ (failures, 2);
    ASSERT_EQ (d.messages.size (), 1u);
    EXPECT_EQ (MessageText (d.messages[0]), "master script, line 0: error: out of memory");
    EXPECT_TRUE (d.prims.empty ());
    // Nothing of the failed parses was kept: the next run parses and draws.
    d = Run2D (part, part.params, Globals ());
    EXPECT_TRUE (d.messages.empty ());
    EXPECT_EQ (d.prims.size (), 1u);

    // Memory out for the kept tree only: parsed again, the run draws.
    part.scripts[int (ScriptKind::Master)] += "b = 2\n";
    Arm (1);
    EXPECT_NO_THROW (d = Run2D (part, part.params, Globals ()));
    ASSERT_EQ (failures, 1);
    EXPECT_TRUE (d.messages.empty ());
    EXPECT_EQ (d.prims.size (), 1u);
}

}   // namespace
