#include "TempLibrary.hpp"

IO::Location AddOnFolder;
IO::Location TempLibraryLocation;

void SetLibraryLocations (void)
{
    AddOnFolder.Clear ();
    IO::Location own;
    OwnFileLocation (&own);
    own.DeleteLastLocalName ();
    AddOnFolder = own;
    TempLibraryLocation.Clear ();
    own.AppendToLocal (IO::Name ("VorlanTmp.lib"));
    TempLibraryLocation = own;
}
