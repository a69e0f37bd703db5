/*
 * Measures how far the picture on the screen is from the one in the file. The inner part of the
 * crop rectangle is captured from the screen, ffmpeg writes the frame at the same time to a PNG,
 * and that frame is scaled and cut to the same area before the two are averaged.
 */
#include "tests/app/PreviewCheck.h"

#include "controls/SelectCropCtrl.h"
#include "tests/app/ScreenCapture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Oracle.h"

#include <limits>

wxImage FfmpegFrame(const std::string& path, double dSeconds)
{
    EnsurePngHandler();
    static int iCount = 0;
    const std::string frame = TempOutputDir() + "/frame" + std::to_string(++iCount) + ".png";
    RunCommand({"ffmpeg", "-nostdin", "-v", "error", "-y", "-ss", std::to_string(dSeconds), "-i", path, "-frames:v",
                "1", frame});
    return wxImage(wxString::FromUTF8(frame), wxBITMAP_TYPE_PNG);
}

double PreviewDifferenceFrom(const SelectCropCtrl& preview, const std::string& path, double dSeconds)
{
    // Failure counts as the largest possible difference, so a test that expects a small one fails
    // when a picture is missing.
    const double dFailed = std::numeric_limits<double>::max();
    const wxRect image = preview.CalcImagePosition(preview.GetClientRect());
    // Keep clear of the handles drawn over the rectangle's edges.
    const wxRect inside = preview.CalcScaledCropRect(image).Deflate(8);
    const wxImage shown = CaptureScreen(wxRect(preview.ClientToScreen(inside.GetPosition()), inside.GetSize()));
    wxImage expected = FfmpegFrame(path, dSeconds);
    if (!shown.IsOk() || !expected.IsOk())
        return dFailed;
    expected.Rescale(image.width, image.height, wxIMAGE_QUALITY_NORMAL);
    // The scaled frame starts at the picture's corner, not the control's: with the picture at x
    // 50, an inside at x 58 is cut from x 8.
    expected = expected.GetSubImage(wxRect(inside.GetPosition() - image.GetPosition(), inside.GetSize()));
    if (expected.GetSize() != shown.GetSize())
        return dFailed;
    return MeanDifference(shown, expected);
}
