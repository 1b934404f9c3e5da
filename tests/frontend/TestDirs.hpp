// Scratch folders of the front-end tests.
#ifndef FRONTEND_TESTDIRS_HPP
#define FRONTEND_TESTDIRS_HPP

#include <filesystem>
#include <string>

// An empty folder of this name in the build tree, so that the variants' test
// runs never share one.
inline std::filesystem::path TempDir (const std::string& name)
{
    std::filesystem::path d = std::filesystem::path (SDV_TEST_OUT) / name;
    std::filesystem::remove_all (d);
    std::filesystem::create_directories (d);
    return d;
}

#endif
