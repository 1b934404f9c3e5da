// The edge-setter objects placed for the user's review of the edge types,
// the list of them, and the edge palette that finalises the tiling.
#ifndef DUMMIES_HPP
#define DUMMIES_HPP

#include "DG.hpp"
#include "HostKit.hpp"
#include "../geometry/EdgeCodes.hpp"

// The edge type an edge-setter shows, named as in the part's master script.
typedef Int16 DummyStatus;

constexpr DummyStatus dummystatus_ridge_without_tiles = 1;
constexpr DummyStatus dummystatus_ridge_with_tiles    = 2;
constexpr DummyStatus dummystatus_shed_without_tiles  = 3;
constexpr DummyStatus dummystatus_shed_with_tiles     = 4;
constexpr DummyStatus dummystatus_hip_without_tiles   = 5;
constexpr DummyStatus dummystatus_hip_with_tiles      = 6;
constexpr DummyStatus dummystatus_gable               = 7;
constexpr DummyStatus dummystatus_eaves               = 8;
constexpr DummyStatus dummystatus_valley              = 9;
constexpr DummyStatus dummystatus_wall                = 10;
constexpr DummyStatus dummystatus_dome                = 11;
constexpr DummyStatus dummystatus_hollow              = 12;
constexpr DummyStatus dummystatus_skylight            = 13;
constexpr DummyStatus dummystatus_free                = 14;

DummyStatus EdgeCodeToDummyStatus (EdgeCode code);
EdgeCode    DummyStatusToEdgeCode (DummyStatus status, EdgeKind kind);

// One placed edge-setter.
struct DummyEntry {
    Int32    group;          // connectivity group; also the object's dummyIndex
    double   posX;           // smallest x, y and z of its edges' start points,
    double   posY;           // z less the level of the story active at placing
    double   posZ;
    Int32    edgeCount;
    API_Guid objectGuid;
};

struct DummyEntryList {
    UInt32        entryCount;
    DummyEntry**  entries;
};

extern DummyEntryList DummyList;

// One edge of an edge-setter (a work record).
struct DummyEdge {
    API_Coord3D start;
    API_Coord3D end;
    DummyStatus status;
};

// The edge-setter part's main GUID.
extern const char EdgeSetterGuidText[];

constexpr Int16 EdgePalette = 32511;
constexpr Int16 EdgePaletteFinaliseItem = 1;

// The level of a story of the host's list; false when the index lies outside it.
bool StoryLevel (const StoryInfo& stories, Int32 storyIndex, double* level);

void FreeDummyList (void);
// Releases what a tiling run holds: the edge-setter list, the roof-plane
// store and the wall and fill lines. Objects it placed stay in the project.
void FreeTilingRun (void);
bool PlaceDummies (void);
bool FinalizeDummies (void);
bool DeleteDummies (void);

Int16 EdgePalette_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

#endif
