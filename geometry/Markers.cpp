/*
 * Creates marker elements through the host's element calls and sends trace text to both the host's
 * report and the debug output, keeping no state between calls.
 */
#include "Markers.hpp"

#include "HostKit.hpp"

#include <cstdio>
#include <cstring>

void PlaceMarker (const API_Coord3D& point, Int16 value)
{
    ElementRecord element;
    ElementMemo memo;
    std::memset (&element, 0, sizeof element);
    std::memset (&memo, 0, sizeof memo);
    element.header.typeID = ElemType_Marker;
    // The defaults go in before value and point are set, because they fill the same record and
    // would overwrite them.
    ACAPI_Element_GetDefaults (&element, &memo);
    element.marker.value = value;
    element.marker.point = point;
    ACAPI_Element_Create (&element, &memo);
    DisposeElementMemo (&memo);
}

void DebugMessage (const char* text)
{
    // Room for the text, its line end and the terminator, with some to spare.
    constexpr size_t Spare = 16;
    size_t length = text != nullptr ? std::strlen (text) : 0;
    GSPtr buffer = nullptr;
    // The length limit keeps length + Spare within the Int32 size the allocator takes.
    if (text != nullptr && length < size_t (INT32_MAX) - Spare)
        buffer = BMAllocatePtr (Int32 (length + Spare), 0, 0);
    if (buffer == nullptr) {
        HostReportText ("(MESSAGE IS NULL)", false);
        DBPrintf ("(MESSAGE IS NULL%s)", "\n");
        return;
    }
    std::memset (buffer, 0, length + Spare);
    HostReportText (text, false);
    std::snprintf (buffer, length + Spare, "%s%s", text, "\n");
    DBPrintf ("%s", buffer);
    BMKillPtr (&buffer);
}
