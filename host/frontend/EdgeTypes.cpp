#include "EdgeTypes.hpp"

#include <cstdlib>

namespace FrontEnd {

namespace {

const char* const StatusNames[15] = {
    "?", "ridge", "ridge-tiles", "shed", "shed-tiles", "hip", "hip-tiles", "verge",
    "eaves", "valley", "wall", "convex-break", "concave-break", "roof-window", "free"
};

}   // namespace

EdgeType EdgeCodeType (int code)
{
    switch (code) {
        case 11:  return { "eaves", "#1f77b4" };
        case 12:  return { "shed ridge", "#9467bd" };
        case 13:  return { "shed ridge without tiles", "#c5b0d5" };
        case 21:
        case 22:  return { "verge", "#2ca02c" };
        case 31:  return { "ridge", "#d62728" };
        // A shared level edge with both planes falling to the same side,
        // convex or concave.
        case 32:  return { "break", "#8c564b" };
        case 33:  return { "ridge without tiles", "#ff9896" };
        case 41:  return { "hip", "#ff7f0e" };
        case 42:  return { "valley", "#17becf" };
        case 43:  return { "hip without tiles", "#ffbb78" };
        case 111: return { "free edge", "#7f7f7f" };
        default:  break;
    }
    if (code >= 51 && code <= 56)
        return { "roof window", "#e377c2" };
    // The wall and chimney connections: every code from 131 to 442 whose last
    // two digits are 31, 32, 41 or 42 (131 to 142 along a wall, 231 to 242
    // beside a roof window, and the same endings in the 300s and 400s).
    int tens = code % 100;
    if (code >= 131 && code <= 442 && (tens == 31 || tens == 32 || tens == 41 || tens == 42))
        return { "wall or chimney", "#000000" };
    return { "other", "#bcbd22" };
}

EdgeType StatusType (int status)
{
    // The code each status gives an edge of the commonest kind.
    static const int Codes[15] = { 0, 33, 31, 13, 12, 43, 41, 21, 11, 42, 131, 32, 0, 51, 111 };
    if (status == 11)
        return { "convex break", EdgeCodeType (32).colour };
    if (status == 12)
        return { "concave break", "#c49c94" };
    return EdgeCodeType (status >= 1 && status <= 14 ? Codes[status] : 0);
}

const char* StatusName (int status)
{
    return status >= 1 && status <= 14 ? StatusNames[status] : StatusNames[0];
}

int StatusFromText (const std::string& text)
{
    char* end = nullptr;
    long n = std::strtol (text.c_str (), &end, 10);
    if (!text.empty () && end != nullptr && *end == '\0')
        return n >= 1 && n <= 14 ? int (n) : 0;
    for (int s = 1; s <= 14; ++s)
        if (text == StatusNames[s])
            return s;
    return 0;
}

}   // namespace FrontEnd
