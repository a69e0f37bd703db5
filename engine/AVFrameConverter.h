#pragma once
// Picture size and pixel-format conversion with FFmpeg's scaler.

#include "engine/FFmpegPtr.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

// One picture conversion: source size and format to destination size and format.
struct ConvertParams {
    int32_t iSrcWidth;
    int32_t iSrcHeight;
    AVPixelFormat eSrcFormat;
    int32_t iDstWidth;
    int32_t iDstHeight;
    AVPixelFormat eDstFormat;
};

class AVFrameConverter {
public:
    // iScaleFlags picks the scaling algorithm (SWS_*); 0 is the scaler's default.
    // Throws "Can't initialize converting context." when the scaler refuses the conversion.
    explicit AVFrameConverter(const ConvertParams& params, int iScaleFlags = 0);
    AVFrameConverter(const AVFrameConverter&) = delete;
    AVFrameConverter& operator=(const AVFrameConverter&) = delete;

    // The scaler's vector code reads and writes up to a few pixels past the end of a picture.
    // Buffers with this many spare bytes are used directly; others go through a copy.
    static const int BUFFER_SLACK = 256;

    const ConvertParams& params() const { return m_Params; }
    // Bytes of one packed destination picture.
    int outputBufferSize() const;

    // The conversions never throw; they answer null or false on failure and then leave dst
    // untouched. A source frame must have the source size and format (a frame that says
    // otherwise is refused); dst receives one packed destination picture.

    // Returns a header whose planes lie in dst; the caller frees the header and keeps dst.
    FramePtr convertTo(const AVFrame* src, uint8_t* dst, int dstSize);
    // Like convertTo, for callers that only want the picture in dst.
    bool convert(const AVFrame* src, uint8_t* dst, int dstSize);
    // src holds one packed source picture of srcSize bytes; returns a header over dst.
    FramePtr convert(const uint8_t* src, int srcSize, uint8_t* dst, int dstSize);
    // Returns a frame that owns a fresh destination picture (freed with the frame).
    FramePtr convert(const AVFrame* src);
    FramePtr convert(const uint8_t* src, int srcSize);

private:
    bool IsSourcePicture(const AVFrame* src) const;
    const uint8_t* PaddedSource(const uint8_t* src, int srcSize);

    SwsContextPtr m_pContext;
    ConvertParams m_Params;
    std::vector<uint8_t> m_SourceCopy; // packed sources without slack
    std::vector<uint8_t> m_Output; // destinations without slack
};
