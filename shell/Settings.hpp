// The product catalogue read from the settings file.
#ifndef SETTINGS_HPP
#define SETTINGS_HPP

#include "HostKit.hpp"

void ReadSettings (void);

#endif
