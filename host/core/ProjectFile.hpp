// Loading a project from its JSON file into the stand-in host.
#ifndef PROJECTFILE_HPP
#define PROJECTFILE_HPP

#include "Host.hpp"

#include <string>

namespace Host {

// Adds the file's stories, attributes, roofs, walls and fills to the host's
// project and selects the elements marked selected (all by default).
bool LoadProject (const std::string& path, std::string* error);

}   // namespace Host

#endif
