#pragma once
// The frame-processing engine of a conversion: keeps the user's crop rectangle of each
// picture and stretches it to the whole output picture.

#include "FrameProcessingEngine.h"

#include <wx/gdicmn.h>

class CropEngine : public FrameProcessingEngine {
public:
    // cropRect: the part of the source picture to keep, in source pixels. A rectangle that is
    // empty or reaches outside the picture makes every ProcessFrame throw.
    CropEngine(const ConvertParams& params, const wxRect& cropRect);

protected:
    void PreProcessFrame(AVFrame& picture) override;

private:
    wxRect m_cropRect;
};
