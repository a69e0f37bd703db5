#pragma once
// Compares what the preview shows on the screen with a frame that ffmpeg decodes by itself.

#include <wx/image.h>

#include <string>

class SelectCropCtrl;

// The frame of the file at that time as ffmpeg decodes it; invalid on failure.
wxImage FfmpegFrame(const std::string& path, double dSeconds);

// Mean per-channel difference between the inside of the preview's crop rectangle on the screen
// and ffmpeg's frame of the file at that time, scaled the way the preview scales.
double PreviewDifferenceFrom(const SelectCropCtrl& preview, const std::string& path, double dSeconds);
