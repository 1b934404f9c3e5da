#include "MenuDispatch.hpp"

#include "Messages.hpp"

bool  FirstRunFlag = false;
bool  PaletteOpenFlag = false;
Int16 CurrentStory = 0;

GSErrCode HandleMenuCommand (const MenuParams* params)
{
    if (PaletteOpenFlag) {
        HostReportText (GetResString (67), true);
        return 0;
    }
    if (FirstRunFlag)
        FirstRunFlag = false;
    switch (params != nullptr ? params->menuResID : 0) {
        default:
            break;
    }
    HostKeepLoaded (true);
    return 0;
}
