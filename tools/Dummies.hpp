// The edge-setter objects placed for the user's review of the edge types.
#ifndef DUMMIES_HPP
#define DUMMIES_HPP

#include "HostKit.hpp"

struct DummyEntry {
    UInt32    groupId;       // connectivity group of the planes it stands for
    API_Coord position;
    UInt32    edgeCount;
    API_Guid  guid;
};

struct DummyEntryList {
    UInt32        entryCount;
    DummyEntry**  entries;
};

extern DummyEntryList DummyList;

void FreeDummyList (void);

#endif
