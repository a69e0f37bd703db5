/*
 * Finds fixtures, copies them and reads files back, and gives the test process one scratch
 * directory. TempOutputDir creates that directory on its first call, every later call returns the
 * same one, and it is deleted with its contents at normal process exit.
 */
#include "tests/support/Fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

std::string FixturePath(const std::string& name)
{
    return std::string(TESSALY_FIXTURE_DIR) + "/" + name;
}

namespace {
struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaly-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern itself. On failure path stays
        // empty, which the destructor checks.
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

std::string TempOutputDir()
{
    static TempDir dir;
    return dir.path.string();
}

std::string CopyFixture(const std::string& name, const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(FixturePath(name), path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

std::string FileBytes(const std::string& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}
