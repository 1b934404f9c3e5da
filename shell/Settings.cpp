#include "Settings.hpp"

#include "TempLibrary.hpp"

namespace {

// A settings file is a few kilobytes; anything past this is not one.
constexpr UInt64 SettingsFileLimit = 16u << 20;

}   // namespace

void ReadSettings (void)
{
    IO::Location location = AddOnFolder;
    location.AppendToLocal (IO::Name ("Vorlan.ini"));
    IO::File file (location, IO::File::Fail);
    file.Open (IO::File::ReadMode, IO::File::ReportDenied);
    UInt64 length = 0;
    file.GetDataLength (&length);
    if (length > SettingsFileLimit)
        length = 0;
    GSPtr data = BMAllocatePtr (Int32 (length), ALLCLEAR, 0);
    if (data != nullptr) {
        UInt64 read = 0;
        file.ReadBin (data, length, &read);
        // The parser takes only the bytes that were read.
        ParseSettings (data, size_t (read));
        BMKillPtr (&data);
    }
    file.Close ();
}
