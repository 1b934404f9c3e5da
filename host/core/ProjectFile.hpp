// Loading a project from its JSON file into the stand-in host.
#ifndef PROJECTFILE_HPP
#define PROJECTFILE_HPP

#include "Host.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace Host {

// A project file the stand-in loads stays within these.
constexpr std::size_t MaxProjectBytes = std::size_t (64) << 20;
constexpr int         MaxProjectDepth = 32;   // objects and lists within one another
// A coordinate, level, height, thickness or offset, in metres, either way:
// far beyond any building site, yet the add-on's products of coordinate
// differences stay far below the doubles' range and its tolerances of a
// hundredth of a millimetre far above their precision there.
constexpr double      MaxProjectMetres = 100000.0;

// The whole of a file of at most maxBytes bytes; false with the reason
// (without the path: the system's when it cannot be opened or read) when it
// cannot, is larger, or holds a NUL byte (its position counted from 1).
bool ReadFileText (const std::string& path, std::size_t maxBytes, std::string* text, std::string* error);

// What a project names beside its elements, as written (relative to the
// project's folder).
struct ProjectFiles {
    std::vector<std::string> libraries;
    bool                     hasSettings = false;
    std::string              settings;
    // What the file held but was not loaded (a result file's placed
    // objects, markers and groups), with the file's path, at most one line.
    std::vector<std::string> warnings;
};

// Gives the host's project the file's stories and attributes (each list the
// file gives replaces the project's), its active story and default roof
// layer (else the first story and layer), adds its roofs, walls and fills,
// and makes the selection those marked selected (all by default). A roof
// plane's rings are brought to the direction the host keeps them in (the
// outer ring counter-clockwise seen from above, its openings clockwise),
// a ring the other way round reversed as a list; a ring may close on a
// repeat of its first point (within the add-on's point tolerance). Walls'
// and fills' outlines keep their direction and are closed as the host's
// are, on an exact repeat of their first point. The file is refused, with
// the key and the element that carry the fault, when: its text is no JSON
// (with the line and column), an object gives a key twice, it holds a key
// that is neither read nor one a result file adds, a value that the host
// could not hold (an index beyond its 16 bits, a fraction where a whole
// number belongs, a story that is not one of the project's), a number in
// metres beyond MaxProjectMetres, a roof without planes, a plane without
// contours, a contour or outline of fewer than three points, or a ring the
// host could not hold (Rings.hpp: points in one point or on one line, a
// ring that crosses or touches itself or doubles back, a vertical or nearly
// vertical plane, points that no one plane holds within 0.01 m, openings
// outside their outer ring, crossing it or overlapping, corners or edges
// too close). One leading UTF-8 byte-order mark is skipped. Nothing is
// added or changed when the file is refused.
bool LoadProject (const std::string& path, std::string* error, ProjectFiles* files = nullptr);

}   // namespace Host

#endif
