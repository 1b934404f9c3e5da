#include "Dummies.hpp"

DummyEntryList DummyList = {};

void FreeDummyList (void)
{
    BMKillHandle (reinterpret_cast<GSHandle*> (&DummyList.entries));
    DummyList.entryCount = 0;
}
