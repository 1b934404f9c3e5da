#include "TilingDriver.hpp"

#include "Dummies.hpp"
#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "ObjectParams.hpp"
#include "../geometry/EdgeClassification.hpp"
#include "../geometry/Obstacles.hpp"
#include "../geometry/RoofPlanes.hpp"
#include "../geometry/RoofReader.hpp"
#include "../geometry/WallPasses.hpp"

#include <cstring>

namespace {

// What one run holds; every way out releases it.
struct TilingRun {
    SelectionInfo       info;
    SelectionItemHandle items;
    GSHandle            heads;          // one ElementHead per accepted roof
    bool                suspended;      // group suspension was on at the start
    bool                groupsOff;      // this run switched it off
};

void Release (TilingRun& run)
{
    BMKillHandle (&run.heads);
    BMKillHandle (reinterpret_cast<GSHandle*> (&run.items));
}

GSErrCode SwitchGroups ()
{
    return ACAPI_Element_Tool (nullptr, 0, Sel_SuspendGroups, nullptr);
}

// The run ends without a palette: the add-on keeps no plane, line or
// edge-setter list of it. The project keeps what the run did to it: roofs
// it ungrouped stay ungrouped, the classification's markers stay, and so do
// the edge-setters it placed, which the next run deletes before placing its own.
void Stop (TilingRun& run)
{
    Release (run);
    FreeTilingRun ();
    if (run.groupsOff)
        SwitchGroups ();
}

bool Read (ElementRecord* element, const SelectionItem& item)
{
    std::memset (element, 0, sizeof *element);
    element->header.guid = item.guid;
    return ACAPI_Element_Get (element, 0) == NoError;
}

bool Stored (const API_Guid& roof)
{
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
        if ((*RoofPlanes.planes)[i].roofGuid == roof)
            return true;
    return false;
}

// The memo's plan points, numbered from 1; the count is bounded by what the
// memo holds.
Int32 OutlinePoints (const ElementMemo& memo, Int32 count)
{
    if (memo.coords == nullptr || count < 0)
        return 0;
    Int32 held = BMGetHandleSize (reinterpret_cast<GSHandle> (memo.coords)) / Int32 (sizeof (API_Coord)) - 1;
    return count < held ? count : (held > 0 ? held : 0);
}

enum class Step { Go, Stop };

Step ReadRoof (TilingRun& run, const SelectionItem& item)
{
    ElementRecord roof;
    if (!Read (&roof, item)) {
        ReportText (GetResString (68));
        return Step::Stop;
    }
    if (Stored (item.guid))
        return Step::Go;
    if (ReadRoofPlanes (item.guid, NullGuid) != NoError)
        return Step::Stop;
    ElementHead& head = reinterpret_cast<ElementHead*> (*run.heads)[RoofPlanes.roofCount];
#if SDV_HOST_VERSION >= 18
    head.guid = item.guid;
#else
    // The older hosts ungroup by type and index.
    Int32 type = 0;
    HostUtilityCall (Sel_NeigToElemType, const_cast<SelectionItem*> (&item), &type);
    ElementRecord again;
    head.typeID = ElemType_Roof;
    head.index = Read (&again, item) ? again.header.index : 0;
#endif
    ++RoofPlanes.roofCount;
    return Step::Go;
}

Step ReadWall (const SelectionItem& item)
{
    ElementRecord wall;
    if (!Read (&wall, item)) {
        ReportText (GetResString (68));
        return Step::Stop;
    }
    if (wall.wall.mustBeZero != 0)
        return Step::Go;
    // A host call that fails stops the run without a word, unless the
    // memory ran out: that the user is told.
    StoryInfo stories;
    std::memset (&stories, 0, sizeof stories);
    GSErrCode err = ACAPI_Environment (Sel_GetStoryInfo, &stories, nullptr, nullptr);
    if (err != NoError) {
        BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
        ReportIfOutOfMemory (err);
        return Step::Stop;
    }
    ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    err = ACAPI_Element_GetMemo (&item.guid, &memo, MemoMask_All);
    if (err != NoError) {
        DisposeElementMemo (&memo);
        BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
        ReportIfOutOfMemory (err);
        return Step::Stop;
    }
    // A story outside the list is a broken element, not a level to guess.
    double level = 0.0;
    Step step = Step::Go;
    if (!StoryLevel (stories, wall.header.floorInd, &level)) {
        ReportText (GetResString (68));
        step = Step::Stop;
    } else {
        double zLow = level + wall.wall.bottomOffset;
        double zHigh = zLow + wall.wall.height;
        Int32 n = OutlinePoints (memo, wall.wall.polyCoordNum);
        for (Int32 j = 1; j < n; ++j) {
            err = AddSegment (&WallLines, (*memo.coords)[j], (*memo.coords)[j + 1], zLow, zHigh);
            if (err != NoError) {
                ReportIfOutOfMemory (err);
                step = Step::Stop;
                break;
            }
        }
    }
    BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
    DisposeElementMemo (&memo);
    return step;
}

Step ReadFill (const SelectionItem& item)
{
    ElementRecord fill;
    if (!Read (&fill, item)) {
        ReportText (GetResString (68));
        return Step::Stop;
    }
    ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    GSErrCode err = ACAPI_Element_GetMemo (&item.guid, &memo, MemoMask_All);
    if (err != NoError) {
        DisposeElementMemo (&memo);
        ReportIfOutOfMemory (err);
        return Step::Stop;
    }
    // A fill stands in the way at every height; each append grows the list by one line.
    Step step = Step::Go;
    Int32 n = OutlinePoints (memo, fill.fill.polyCoordNum);
    for (Int32 j = 1; j < n; ++j) {
        err = AddSegment (&FillLines, (*memo.coords)[j], (*memo.coords)[j + 1], FillLowZ, FillHighZ);
        if (err != NoError) {
            ReportIfOutOfMemory (err);
            step = Step::Stop;
            break;
        }
    }
    DisposeElementMemo (&memo);
    return step;
}

Step ScanSelection (TilingRun& run)
{
    Int32 count = Int32 (BMGetHandleSize (run.heads) / Int32 (sizeof (ElementHead)));
    for (Int32 i = 0; i < count; ++i) {
        // A copy: reading a roof may call the host, which must not see our handle move.
        SelectionItem item = (*run.items)[i];
        Int32 type = 0;
        if (HostUtilityCall (Sel_NeigToElemType, &item, &type) != NoError) {
            ReportText (GetResString (68));
            return Step::Stop;
        }
        Step step = Step::Go;
        if (type == ElemType_Roof)
            step = ReadRoof (run, item);
        else if (type == ElemType_Wall)
            step = ReadWall (item);
        else if (type == ElemType_Fill)
            step = ReadFill (item);
        if (step == Step::Stop)
            return step;
    }
    return Step::Go;
}

Int16 OpenPalette ()
{
#if SDV_HOST_VERSION >= 18
    return DGModelessInit (OwnResourceModule (), EdgePalette, OwnResourceModule (), EdgePalette_Handler, 0, 1);
#else
    GSResModule previous = RSSetActiveModule (OwnResourceModule ());
    Int16 result = DGModelessInit (EdgePalette, EdgePalette_Handler, 0, 1);
    RSSetActiveModule (previous);
    return result;
#endif
}

// From the ungrouping of the roofs to the placed edge-setters: group
// suspension switched off where it was on, the roofs ungrouped, their edges
// classified and split by walls and fills, the old edge-setters replaced by
// new ones.
Step PrepareReview (TilingRun& run)
{
    if (run.suspended) {
        if (SwitchGroups () != NoError) {
            ReportText (GetResString (18));
            return Step::Stop;
        }
        run.groupsOff = true;
    }
    if (RoofPlanes.roofCount < UInt32 (BMGetHandleSize (run.heads) / Int32 (sizeof (ElementHead))))
        BMReallocHandle (run.heads, Int32 (RoofPlanes.roofCount * sizeof (ElementHead)), 0, 0);
    GSErrCode err = ACAPI_Element_Tool (reinterpret_cast<ElementHead*> (*run.heads), Int32 (RoofPlanes.roofCount), Sel_Ungroup, nullptr);
    if (err != NoError) {
        ReportIfOutOfMemory (err);
        return Step::Stop;
    }
    BMKillHandle (&run.heads);
    err = HostAutomateCall (Sel_Redraw, nullptr, nullptr, nullptr);
    if (err != NoError) {
        ReportIfOutOfMemory (err);
        return Step::Stop;
    }
    bool outOfMemory = false;
    if (!ClassifyRoofEdges (&outOfMemory)) {
        ReportText (GetResString (outOfMemory ? OutOfMemoryMessage : 66));
        return Step::Stop;
    }
    // Edges left unsplit would tile the roof as if the walls were not there.
    if (!ApplyWalls () || !ApplyFills ()) {
        ReportOutOfMemory ();
        return Step::Stop;
    }
    if (!DeleteDummies ())
        return Step::Stop;
    if (HostSelectElements (nullptr, 0, false) != NoError)
        return Step::Stop;
    if (!PlaceDummies ())
        return Step::Stop;
    return Step::Go;
}

}   // namespace

void DoTiles (void)
{
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
        (*RoofPlanes.planes)[i].isNew = 0;
    RoofPlanes.roofCount = 0;
    ClearSegments (&WallLines);
    ClearSegments (&FillLines);

    TilingRun run;
    std::memset (&run, 0, sizeof run);
    GSErrCode err = ReadSelection (&run.info, &run.items);
    if (err != NoError || run.info.typeID != SelType_Elements) {
        Release (run);
        ReportText (FailureText (err, 16));
        return;
    }
    // Room for a head per selected element; the items the host handed over bound the count.
    run.heads = BMAllocateHandle (Int32 (SelectionItemCount (run.info, run.items) * sizeof (ElementHead)), ALLCLEAR, 0);
    if (run.heads == nullptr) {
        Release (run);
        ReportOutOfMemory ();
        return;
    }
    run.suspended = false;
    ACAPI_Environment (Sel_IsSuspendGroup, &run.suspended, nullptr, nullptr);

    if (ScanSelection (run) == Step::Stop) {
        Stop (run);
        return;
    }
    if (RoofPlanes.roofCount == 0) {
        ReportText (GetResString (19));
        Stop (run);
        return;
    }
    if (PrepareReview (run) == Step::Stop) {
        Stop (run);
        return;
    }
    Release (run);
    bool open = OpenPalette () != 0;
    if (open)
        PaletteOpenFlag = true;
    // Suspension goes back also when the palette did not open. A palette
    // that stays open without it keeps its edge-setter list: finalising then
    // reads the edge-setters back into an empty store and deletes them.
    bool groupsBack = !run.groupsOff || SwitchGroups () == NoError;
    if (!groupsBack)
        ReportText (GetResString (18));
    if (!open) {
        FreeTilingRun ();
    } else if (!groupsBack) {
        FreeRoofPlanes ();
        ClearSegments (&WallLines);
        ClearSegments (&FillLines);
    }
}
