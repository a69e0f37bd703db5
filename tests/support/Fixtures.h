#pragma once
// Where the generated media fixtures live (see tests/fixtures/make-fixtures.sh).

#include <string>

// Full path of a fixture file by its name, e.g. FixturePath("h264_aac_25.mp4").
std::string FixturePath(const std::string& name);
// A fresh, empty directory for a test's output files, removed again at process exit.
std::string TempOutputDir();
// Copies a fixture to path, making its folder; returns path.
std::string CopyFixture(const std::string& name, const std::string& path);
// The whole content of a file; empty when it cannot be read.
std::string FileBytes(const std::string& path);
