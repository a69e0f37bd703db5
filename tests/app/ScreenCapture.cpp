/*
 * Reads the screen through ImageMagick's import command, with a numbered PNG file in between, and
 * compares two pictures byte by byte.
 */
#include "tests/app/ScreenCapture.h"

#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

#include <cstdlib>

void EnsurePngHandler()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

wxImage CaptureScreen(const wxRect& rect)
{
    EnsurePngHandler();
    static int iCount = 0;
    const std::string path = TempOutputDir() + "/capture" + std::to_string(++iCount) + ".png";
    // A rectangle of 300 by 200 at (120, 90) becomes "300x200+120+90".
    const std::string geometry = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
        std::to_string(rect.x) + "+" + std::to_string(rect.y);
    if (RunCommand({"import", "-window", "root", "-crop", geometry, "+repage", path}).iExitCode != 0)
        return wxImage();
    return wxImage(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
}

double MeanDifference(const wxImage& first, const wxImage& second)
{
    // wxImage holds three bytes for each pixel. The first image sets the length for both, so the
    // second must not be smaller. Two pixels that differ by 30 in one channel give 30 / 6 = 5.
    const long lBytes = static_cast<long>(first.GetWidth()) * first.GetHeight() * 3;
    const unsigned char* pA = first.GetData();
    const unsigned char* pB = second.GetData();
    double dSum = 0;
    for (long i = 0; i < lBytes; ++i)
        dSum += std::abs(pA[i] - pB[i]);
    return lBytes > 0 ? dSum / lBytes : 0.0;
}
