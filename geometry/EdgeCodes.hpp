// The type of each roof-plane edge (EdgeCode) and the geometric class the
// classification found for it (EdgeKind), held per vertex: entry k describes
// the edge from vertex k to vertex k + 1.
#ifndef EDGECODES_HPP
#define EDGECODES_HPP

#include "GSRoot.hpp"

// Code and kind are the same integer type, so the compiler does not notice when one is passed for
// the other.
typedef Int16 EdgeCode;
typedef Int16 EdgeKind;

// Marks the vertex that closes a contour: the step from it to the next vertex is no edge.
constexpr EdgeCode edgecode_contour_end                 = -1;
constexpr EdgeCode edgecode_eaves                       = 11;
constexpr EdgeCode edgecode_shed_ridge                  = 12;
constexpr EdgeCode edgecode_shed_ridge_without_tiles    = 13;
constexpr EdgeCode edgecode_gable                       = 21;
constexpr EdgeCode edgecode_gable_oblique               = 22;
constexpr EdgeCode edgecode_ridge                       = 31;
constexpr EdgeCode edgecode_break                       = 32;
constexpr EdgeCode edgecode_ridge_without_tiles         = 33;
constexpr EdgeCode edgecode_hip                         = 41;
constexpr EdgeCode edgecode_valley                      = 42;
constexpr EdgeCode edgecode_hip_without_tiles           = 43;
constexpr EdgeCode edgecode_skylight_lower              = 51;
constexpr EdgeCode edgecode_skylight_upper              = 52;
constexpr EdgeCode edgecode_skylight_side               = 53;
// Each shared code is its unshared counterpart plus 3, as 51 and 54; both carry the same kind.
constexpr EdgeCode edgecode_skylight_lower_shared       = 54;
constexpr EdgeCode edgecode_skylight_upper_shared       = 55;
constexpr EdgeCode edgecode_skylight_side_shared        = 56;
// The starting value in ClassifyEdge (), kept when none of its tests match.
constexpr EdgeCode edgecode_free                        = 111;
constexpr EdgeCode edgecode_wall_eaves                  = 131;
constexpr EdgeCode edgecode_wall_upper                  = 132;
constexpr EdgeCode edgecode_wall_side_away              = 141;
constexpr EdgeCode edgecode_wall_side_toward            = 142;
// The wall codes for skylights are those for outer edges plus 100: 131 becomes 231 and 142 becomes
// 242.
constexpr EdgeCode edgecode_wall_skylight_lower         = 231;
constexpr EdgeCode edgecode_wall_skylight_upper         = 232;
constexpr EdgeCode edgecode_wall_skylight_side_away     = 241;
constexpr EdgeCode edgecode_wall_skylight_side_toward   = 242;

constexpr EdgeKind edgekind_none            = 0;
// Upper comes before lower here and in the skylight kinds, while the codes put lower first, so a
// kind cannot be computed from a code by an offset.
constexpr EdgeKind edgekind_level_upper     = 1;
constexpr EdgeKind edgekind_level_lower     = 2;
constexpr EdgeKind edgekind_fall_line       = 3;
constexpr EdgeKind edgekind_oblique         = 4;
constexpr EdgeKind edgekind_ridge           = 10;
// Shared by edgecode_break and edgecode_ridge_without_tiles, so the kind alone does not tell
// whether the fold is nearly flat.
constexpr EdgeKind edgekind_break           = 11;
constexpr EdgeKind edgekind_hip             = 12;
constexpr EdgeKind edgekind_valley          = 13;
constexpr EdgeKind edgekind_sloped_break    = 14;
constexpr EdgeKind edgekind_skylight_upper  = 20;
constexpr EdgeKind edgekind_skylight_lower  = 21;
constexpr EdgeKind edgekind_skylight_side   = 22;

#endif
