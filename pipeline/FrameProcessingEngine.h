#pragma once
// Turns decoded input pictures into output pictures: the part of the picture that is kept is
// scaled with the input's colours to the output size (HDR tone-mapped to SDR), turned upright
// and placed in the output picture, all in one libavfilter chain.

#include "engine/AVFrameConverter.h"
#include "engine/PictureFilter.h"
#include "engine/ScaleFilters.h"
#include "pipeline/PictureLayout.h"

#include <functional>
#include <memory>

class FrameProcessingEngine {
public:
    // The whole source picture stretched to the destination size and format.
    // Throws "Can't initialize converting context." when the formats or sizes are refused.
    explicit FrameProcessingEngine(const ConvertParams& params);
    virtual ~FrameProcessingEngine();
    FrameProcessingEngine(const FrameProcessingEngine&) = delete;
    FrameProcessingEngine& operator=(const FrameProcessingEngine&) = delete;

    // frame: a decoded picture in the source size and format; only read, stays the caller's.
    // Returns the output picture (destination size and format), owned by the caller. Never
    // returns null; throws MediaError on failure and stays usable afterwards.
    FramePtr ProcessFrame(const AVFrame* frame);

protected:
    // Lays the picture out as shown (tMediaInfo's iWidth, dSampleAspect), for pictures that
    // tell another shape of pixel than the input announced; without it, one layout takes all.
    using LayOut = std::function<tPictureLayout(const tMediaInfo& shown)>;
    FrameProcessingEngine(const tMediaInfo& input, const tPictureLayout& layout, AVPixelFormat eDstFormat,
                          LayOut layOutAgain = nullptr);
    // The source of a conversion as an upright picture of square pixels.
    static tMediaInfo PlainSource(const ConvertParams& params);

private:
    // The whole chain, for pictures of standard or of high dynamic range, scaled from those rows.
    std::string FilterChain(bool bHdr, ScaledRows rows) const;
    // The chain for the dynamic range, the interlacing and the shape of pixel of the pictures
    // that come, made anew when one changes.
    PictureFilter& FilterFor(const AVFrame& frame);

    tMediaInfo m_input;
    LayOut m_layOutAgain;
    double m_dSampleAspect; // the shape of pixel m_layout is for
    tPictureLayout m_layout;
    AVPixelFormat m_eDstFormat;
    bool m_bHdr = false;
    ScaledRows m_eRows = ScaledRows::All;
    std::unique_ptr<PictureFilter> m_pFilter;
};
