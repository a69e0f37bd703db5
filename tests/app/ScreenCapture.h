#pragma once
// What the X server shows, read back for pixel checks.

#include <wx/image.h>

// Lets wxImage read PNG files.
void EnsurePngHandler();
// The pixels of a rectangle of the screen (screen coordinates); invalid on failure.
wxImage CaptureScreen(const wxRect& rect);
// Mean absolute difference per channel of two equally sized images (0 = identical).
double MeanDifference(const wxImage& first, const wxImage& second);
