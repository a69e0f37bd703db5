/*
 * Checks the duration text, the file name rules and the launch of an outside program against
 * literal results. The table tests stream the input, or its length, into the failure message, so a
 * failing row can be told from its neighbours. The launch test reaches outside the process: it
 * writes a script into a temporary folder and puts that folder first on PATH, so it has to undo
 * both at its end.
 */
#include "utils/Utilities.h"
#include "utils/DurationText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

TEST(MsToString, FormatsHoursMinutesSecondsWithTrailingBlanks)
{
    // Milliseconds are cut, not rounded: 59999 gives 59s and 999 an empty text. Units of zero are
    // left out, hours never become days, and a negative time has the sign on both its units.
    const struct {
        long long ms;
        const char* text;
    } cases[] = {
        {3723000, "1h 2m 3s "}, {60000, "1m "},       {3600000, "1h "}, {3601000, "1h 1s "},        {999, ""}, {0, ""},
        {90000000, "25h "},     {-61000, "-1m -1s "}, {59999, "59s "},  {86399999, "23h 59m 59s "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(msToString(c.ms), c.text) << c.ms;
}

TEST(FileNames, ExtensionRules)
{
    EXPECT_FALSE(IsExtExist("/a.b/clip")); // a dot in a folder's name is no extension
    // A dot in the last part of the path counts even with nothing after it or before it.
    EXPECT_TRUE(IsExtExist("clip."));
    EXPECT_TRUE(IsExtExist(".hidden"));
    EXPECT_FALSE(IsExtExist("/a/clip"));
    EXPECT_FALSE(IsExtExist(""));

    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"/a/clip.avi", "/a/clip.3gp"}, {"/a/clip", "/a/clip.3gp"},         {"/a/clip.", "/a/clip.3gp"},
        {"/a.b/clip", "/a.b/clip.3gp"}, {"/a.b/clip.mp4", "/a.b/clip.3gp"}, {"", ".3gp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceFileExt(c.path, "3gp"), wxString(c.result)) << c.path;
}

TEST(FileNames, TheOutputIsNamedAfterTheInputButNeverIsIt)
{
    // The suffix appears when the input already has the wanted extension. The comparison minds
    // case: CLIP.3GP becomes CLIP.3gp without a suffix.
    const struct {
        const char* input;
        const char* ext;
        const char* output;
    } cases[] = {
        {"/v/clip.mp4", "3gp", "/v/clip.3gp"},
        {"/v/holiday.2024.mkv", "mp4", "/v/holiday.2024.mp4"}, // only the last dot
        {"/v.d/clip", "flv", "/v.d/clip.flv"}, // a folder's dot is no extension
        {"/v/clip.3gp", "3gp", "/v/clip (converted).3gp"},
        {"/v/clip (converted).3gp", "3gp", "/v/clip (converted) (converted).3gp"},
        {"/v/CLIP.3GP", "3gp", "/v/CLIP.3gp"},
        {"/v/.3gp", "3gp", "/v/ (converted).3gp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeOutputFileName(c.input, c.ext), wxString(c.output)) << c.input;
}

// Long titles fill the 255 bytes a name takes (85 characters of Japanese): the output's name
// still fits, less the title's last characters.
TEST(FileNames, TheOutputOfALongNameFitsTheFileSystem)
{
    const wxString kanji = wxString::FromUTF8("\xE9\xA1\x8C"); // 題, three bytes
    wxString title;
    // 83 characters of three bytes make 249; the accent's two and the extension's four bring the
    // name to exactly 255.
    for (int i = 0; i < 83; ++i)
        title += kanji;
    const wxString accent = wxString::FromUTF8("\xC3\xA9"); // é, two bytes
    const wxString ascii(252, 'v');
    // 252 letters and ".3gp" would be 256 bytes, so one letter goes. " (converted).mp4" takes 16,
    // leaving 239 for the title: 79 whole characters (237 bytes), as 80 would need 240.
    const struct {
        wxString input;
        const char* ext;
        wxString output;
    } cases[] = {
        {"/v/" + ascii + ".ts", "3gp", "/v/" + ascii.Left(251) + ".3gp"},
        {"/v/" + title + accent + ".mp4", "3gp", "/v/" + title + accent + ".3gp"},
        {"/v/" + title + accent + ".mp4", "mp4", "/v/" + title.Left(79) + " (converted).mp4"},
    };
    for (const auto& c : cases) {
        const wxString output = MakeOutputFileName(c.input, c.ext);
        EXPECT_EQ(output, c.output) << c.input.utf8_string().size();
        // The limit counts UTF-8 bytes, not characters, so the name is converted before it is
        // measured.
        EXPECT_LE(output.AfterLast('/').utf8_string().size(), 255u);
    }
}

TEST(FileNames, SaveDialogNameIsThePartAfterTheLastSlash)
{
    EXPECT_EQ(ExtractFileNameFromFullName(""), "");
    EXPECT_EQ(ExtractFileNameFromFullName("clip.3gp"), "clip.3gp");
    EXPECT_EQ(ExtractFileNameFromFullName("/home/u/Videos/clip.3gp"), "clip.3gp");
    EXPECT_EQ(ExtractFileNameFromFullName("/home/u/"), "");
    EXPECT_EQ(ExtractFileNameFromFullName(wxString::FromUTF8("/tmp/\xc3\xa9t\xc3\xa9.3gp")),
              wxString::FromUTF8("\xc3\xa9t\xc3\xa9.3gp"));
}

// A stand-in xdg-open first on PATH records its arguments, one per line.
TEST(OpenFileInApplication, HandsThePathAsOneArgumentToXdgOpen)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessaly-open-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "args.txt";
    {
        // Leaving this block closes the stream, so the script is complete before it is run.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = getenv("PATH");
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    OpenFileInApplication("/tmp/my clip; rm -rf x.3gp");
    // The script runs in another process, so its record is awaited, for up to about two seconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the record before printf fills it; existing does not yet mean written.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(record);
    const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(recorded, "/tmp/my clip; rm -rf x.3gp\n");
    fs::remove_all(dir);
}
