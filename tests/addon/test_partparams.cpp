// Parameters of an object's memo: what a damaged or short record may hold
// never reaches past its handles or the caller's buffers.
#include "tools/PartParams.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Owns a parameter handle with room for `records` entries while the memo claims `claimed` of them,
// so a test can build a record whose count does not match its contents.
struct Memo {
    ElementMemo memo {};
    explicit Memo (Int32 records, Int32 claimed)
    {
        GSHandle h = BMAllocateHandle (records * Int32 (sizeof (AddParRecord)), 0, 0);
        // Zeroed records have empty names and a typeMod other than 2, so the destructor does not
        // take an unfilled record for an array.
        std::memset (*h, 0, size_t (records) * sizeof (AddParRecord));
        memo.params = reinterpret_cast<AddParHandle> (h);
        memo.paramCount = claimed;
    }
    ~Memo ()
    {
        // Arrays are freed first, since their handles are stored in the records. The walk ends at
        // ParamCount, so a test that stores arrays must leave paramCount covering them.
        for (Int32 i = 0; i < ParamCount (memo); ++i)
            if ((*memo.params)[i].typeMod == 2)
                BMKillHandle (&(*memo.params)[i].value.array);
        GSHandle h = reinterpret_cast<GSHandle> (memo.params);
        BMKillHandle (&h);
    }
    AddParRecord& operator[] (Int32 i) { return (*memo.params)[i]; }
};

TEST (PartParams, TheCountNeverExceedsTheRecordsTheHandleHolds)
{
    // The smaller number wins: 50 claimed but 3 held gives 3, 2 claimed gives 2, and a negative
    // claim counts as 0.
    Memo m (3, 50);
    EXPECT_EQ (ParamCount (m.memo), 3);
    m.memo.paramCount = 2;
    EXPECT_EQ (ParamCount (m.memo), 2);
    m.memo.paramCount = -1;
    EXPECT_EQ (ParamCount (m.memo), 0);
}

TEST (PartParams, NamesMatchWholeAndOnlyWithinTheRecord)
{
    Memo m (3, 3);
    std::strcpy (m[0].name, "fam");
    std::strcpy (m[1].name, "famx");
    std::memset (m[2].name, 'a', sizeof m[2].name);   // no terminator
    EXPECT_EQ (FindParam (m.memo, "fam"), &m[0]);
    EXPECT_EQ (FindParam (m.memo, "famx"), &m[1]);
    EXPECT_EQ (FindParam (m.memo, "fa"), nullptr);
    // The name fills its field without a terminator, so it matches nothing, not even a search text
    // with the same letters.
    EXPECT_EQ (FindParam (m.memo, std::string (sizeof m[2].name, 'a').c_str ()), nullptr);
    m.memo.paramCount = 1;
    EXPECT_EQ (FindParam (m.memo, "famx"), nullptr);
}

TEST (PartParams, TextsAreCutToTheBuffer)
{
    Memo m (1, 1);
    SetParamText (m[0], "Tondach");
    // Room for four letters and the terminator, so "Tondach" is cut to "Tond".
    char small[5];
    ParamText (m[0], small, sizeof small);
    EXPECT_STREQ (small, "Tond");
    char whole[64];
    ParamText (m[0], whole, sizeof whole);
    EXPECT_STREQ (whole, "Tondach");

    std::string longText (3000, 'x');
    SetParamText (m[0], longText.c_str ());
    // The buffer is larger than the text, so it is not what cuts the 3000 letters to 1023.
    std::string back (4000, '\0');
    ParamText (m[0], &back[0], Int32 (back.size ()));
    EXPECT_EQ (std::strlen (back.c_str ()), 1023u);
}

TEST (PartParams, ArraysAreReadOnlyAsFarAsTheirHandleHolds)
{
    Memo m (1, 1);
    double* v = SetParamArray (m[0], 3, 2);
    ASSERT_NE (v, nullptr);
    for (int i = 0; i < 6; ++i)
        v[i] = i;
    UInt32 cells = 0;
    ASSERT_NE (ParamArray (m[0], &cells), nullptr);
    EXPECT_EQ (cells, 6u);
    // The record now claims 1000 * 2 cells, but the handle still holds 6, and that is the number
    // reported. A negative dimension gives null and zero cells.
    m[0].dim1 = 1000;   // a record that claims more than it holds
    ParamArray (m[0], &cells);
    EXPECT_EQ (cells, 6u);
    m[0].dim1 = -4;
    EXPECT_EQ (ParamArray (m[0], &cells), nullptr);
    EXPECT_EQ (cells, 0u);
}

TEST (PartParams, AFailedGrowthLeavesTheArrayAsItWas)
{
    Memo m (1, 1);
    double* v = SetParamArray (m[0], 2, 1);
    ASSERT_NE (v, nullptr);
    v[0] = 7.0;
    // Makes the next allocation fail, the one needed to grow from 2 to 100 cells. Passing 0
    // afterwards switches the fault off.
    GSRootTest::FailAllocationOn (1);
    EXPECT_EQ (SetParamArray (m[0], 50, 2), nullptr);
    GSRootTest::FailAllocationOn (0);
    UInt32 cells = 0;
    const double* back = ParamArray (m[0], &cells);
    ASSERT_EQ (cells, 2u);
    EXPECT_EQ (back[0], 7.0);
}

TEST (PartParams, TextArraysAreReadByIndexAndEndCleanly)
{
    Memo m (1, 1);
    // The empty text in the middle counts as an entry of its own; it must not end the search for
    // index 2.
    const char* texts[] = { "egy", "", "harom" };
    ASSERT_TRUE (SetParamTextArray (m[0], texts, 3));
    char out[16];
    for (UInt32 k = 0; k < 3; ++k) {
        ASSERT_TRUE (ParamArrayText (m[0], k, out, sizeof out));
        EXPECT_STREQ (out, texts[k]);
    }
    // An index past the end also empties the buffer, so the text of the previous read cannot be
    // mistaken for a result.
    EXPECT_FALSE (ParamArrayText (m[0], 3, out, sizeof out));
    EXPECT_STREQ (out, "");
    m[0].dim1 = 10;   // more texts claimed than stored
    EXPECT_FALSE (ParamArrayText (m[0], 5, out, sizeof out));
    char tiny[3];
    ASSERT_TRUE (ParamArrayText (m[0], 2, tiny, sizeof tiny));
    EXPECT_STREQ (tiny, "ha");
}

}   // namespace
