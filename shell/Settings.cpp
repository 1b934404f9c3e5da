#include "Settings.hpp"

void ReadSettings (void)
{
}
