// Names and plan colours of the roof edges' codes and of the edge-setters'
// statuses, as the front end lists and draws them.
#ifndef FRONTEND_EDGETYPES_HPP
#define FRONTEND_EDGETYPES_HPP

#include <string>

namespace FrontEnd {

struct EdgeType {
    const char* name;       // English, for the listing and the summary
    const char* colour;     // SVG colour
};

// The type an edge code stands for; unknown codes are "other".
EdgeType EdgeCodeType (int code);
// The type an edge-setter's status stands for.
EdgeType StatusType (int status);
// The edge-setter statuses 1 to 14 ("?" outside).
const char* StatusName (int status);
// A status given by number or by its short name ("eaves", "ridge-tiles", ...); 0 when unknown.
int StatusFromText (const std::string& text);

}   // namespace FrontEnd

#endif
