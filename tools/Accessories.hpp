// Accessories on one selected tile surface: the editing state that the two
// accessory dialogs share with the editing, the placement at picked points
// and the removal.
#ifndef ACCESSORIES_HPP
#define ACCESSORIES_HPP

#include "HostKit.hpp"
#include "Settings.hpp"

#include <cstddef>

enum class AccessoryEditMode : Int32 { Place = 1, DeleteChosen = 2, DeleteAll = 3 };

constexpr Int32 AccessoryCapacity = 100;
constexpr Int32 AccessoryRowValues = 6;
constexpr size_t AccessoryTextArea = 3200;

// One placed accessory, a row of the surface's "acces" parameter.
struct AccessoryRow {
    double kind;        // 1 single, 2 series
    double x, y;        // in the surface object's frame, y on the slope
    double endX, endY;  // series end
    double everyN;      // series: one accessory every N tiles
};

// The working copy of the surface's accessory parameters.
struct SurfaceAccessoryParamsRecord {
    Int32  num_acc;
    char   cod_acc[AccessoryTextArea];
    char   mat_acc[AccessoryTextArea];
    double acces[AccessoryCapacity * AccessoryRowValues];
};

// The place dialog's result.
struct AccessoryChoiceRecord {
    char  code[16];
    char  colourCode[16];
    Int32 oneByOne;
    Int32 lineMode;
    Int32 count;
    Int32 everyN;
};

// What a dialog closed with OK asks for.
constexpr Int32 AccessoryChosen_Keep = 0;       // keep only the ticked ones
constexpr Int32 AccessoryChosen_Place = 1;      // place AccessoryChoice
constexpr Int32 AccessoryChosen_None = -1;      // no choice was made

extern SurfaceAccessoryParamsRecord SurfaceAccessoryParams;
extern AccessoryChoiceRecord        AccessoryChoice;
extern Int32                        AccessoryChosen;
extern Int32                        AccessoryKeepFlags[AccessoryCapacity];
extern Int16                        CurrentTileIndex;

extern API_Guid  SelectedSurfaceGuid;
extern API_Coord AccessoryPoint;
extern API_Coord SeriesEnd;
extern double    SeriesFactor;

// The tile type of the surface being edited (the first when the index is
// out of range).
const TileType& CurrentTileType (void);

// True when exactly one tile-surface object is selected; records the one
// found in SelectedSurfaceGuid.
bool      ProperSelection (void);
GSErrCode EditAccessories (AccessoryEditMode mode);
// Takes every accessory off the given tile surface, without a dialog.
GSErrCode RemoveAllAccessories (const API_Guid& surface);
// Takes every accessory off a tile surface's parameters in its memo, as
// removing all of them does; APIERR_MEMFULL when the arrays cannot be had.
GSErrCode ClearAccessories (ElementMemo* memo);

GSErrCode GetAccessoryPoint (void);
GSErrCode GetAccessoryLine (void);
GSErrCode AccessoryPointRubberBand (const RubberBandInfo* info);
GSErrCode AccessoryStartRubberBand (const RubberBandInfo* info);
GSErrCode AccessoryLineRubberBand (const RubberBandInfo* info);

// Texts back to back (each NUL-terminated, within 'size' bytes) into a new
// host text-array value; null when it cannot be allocated.
GSHandle MakeStringArrayHandle (const char* texts, size_t size, Int32 count);
// 'count' texts of a host text-array value back to back into dest[size];
// texts that do not fit are cut, and none is read past the value's end.
void ReadStringArray (char* dest, size_t size, GSHandle value, Int32 count);
// Text k (from 0) of texts back to back in an area of 'size' bytes; an empty
// text past the last one.
const char* NthText (const char* texts, size_t size, Int32 k);

#endif
