/*
 * Converts pictures from one fixed size and pixel format to another through a scaler context made
 * at construction. The convert overloads all end in convertTo, which checks the source frame,
 * scales straight into the destination or by way of m_Output, and returns a frame header over the
 * result. Packed sources pass through PaddedSource first and are then wrapped in such a header
 * themselves. The context and both scratch vectors are reused from call to call, so one converter
 * must not run two conversions at once.
 */
#include "engine/AVFrameConverter.h"

#include "engine/MediaError.h"

#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace {

// A frame header laid over a packed picture; null when the buffer cannot hold one.
FramePtr FrameOverPackedPicture(const uint8_t* pBuffer, int iBufferSize, AVPixelFormat eFormat, int iWidth, int iHeight)
{
    // Alignment 1 means rows without padding: a 10x4 picture in a 3-byte format needs 120 bytes.
    // Sizes FFmpeg rejects give a negative result.
    const int iNeed = av_image_get_buffer_size(eFormat, iWidth, iHeight, 1);
    if (!pBuffer || iNeed < 1 || iBufferSize < iNeed)
        return nullptr;
    FramePtr pFrame(av_frame_alloc());
    if (!pFrame || av_image_fill_arrays(pFrame->data, pFrame->linesize, pBuffer, eFormat, iWidth, iHeight, 1) < 0)
        return nullptr;
    // av_image_fill_arrays sets only the planes and line sizes, while IsSourcePicture also
    // compares these three. No buffer reference is attached, so freeing the header leaves the
    // pixels alone.
    pFrame->width = iWidth;
    pFrame->height = iHeight;
    pFrame->format = eFormat;
    return pFrame;
}

// The scaler aborts the process on a format it does not know, instead of failing.
SwsContext* CreateContext(const ConvertParams& params, int iScaleFlags)
{
    if (!sws_isSupportedInput(params.eSrcFormat) || !sws_isSupportedOutput(params.eDstFormat))
        return nullptr;
    return sws_getContext(params.iSrcWidth, params.iSrcHeight, params.eSrcFormat, params.iDstWidth, params.iDstHeight,
                          params.eDstFormat, iScaleFlags, nullptr, nullptr, nullptr);
}

} // namespace

AVFrameConverter::AVFrameConverter(const ConvertParams& params, int iScaleFlags)
    : m_pContext(CreateContext(params, iScaleFlags)), m_Params(params)
{
    if (!m_pContext)
        throw MediaError("Can't initialize converting context.");
}

int AVFrameConverter::outputBufferSize() const
{
    return av_image_get_buffer_size(m_Params.eDstFormat, m_Params.iDstWidth, m_Params.iDstHeight, 1);
}

// The scaler reads the source planes by the converter's geometry, so a frame of another
// size or format (or without its planes) would be read out of bounds.
bool AVFrameConverter::IsSourcePicture(const AVFrame* src) const
{
    // A zero width or height or a negative format counts as not stated and passes; only a stated
    // value that differs is refused.
    if (!src || (src->width != 0 && src->width != m_Params.iSrcWidth) ||
        (src->height != 0 && src->height != m_Params.iSrcHeight) ||
        (src->format >= 0 && src->format != m_Params.eSrcFormat))
        return false;
    // An unknown format yields a negative count, so the loop is skipped and the result is false.
    const int iPlanes = av_pix_fmt_count_planes(m_Params.eSrcFormat);
    for (int i = 0; i < iPlanes; ++i)
        if (!src->data[i])
            return false;
    return iPlanes > 0;
}

FramePtr AVFrameConverter::convertTo(const AVFrame* src, uint8_t* dst, int dstSize)
{
    if (!IsSourcePicture(src))
        return nullptr;
    FramePtr pResult =
        FrameOverPackedPicture(dst, dstSize, m_Params.eDstFormat, m_Params.iDstWidth, m_Params.iDstHeight);
    if (!pResult)
        return nullptr;
    const int iSize = outputBufferSize();
    uint8_t* pTarget = dst;
    // FrameOverPackedPicture has already made sure that dstSize is at least iSize. A 120-byte
    // picture in a 300-byte dst has 180 spare bytes, so it goes through m_Output; with 376 bytes
    // it is written directly.
    if (dstSize - iSize < BUFFER_SLACK) {
        m_Output.resize(static_cast<size_t>(iSize) + BUFFER_SLACK);
        pTarget = m_Output.data();
    }
    // Kept apart from the planes of pResult, which point into dst even when the scaler writes to
    // m_Output.
    uint8_t* targetPlanes[4];
    int targetLines[4];
    av_image_fill_arrays(targetPlanes, targetLines, pTarget, m_Params.eDstFormat, m_Params.iDstWidth,
                         m_Params.iDstHeight, 1);
    if (sws_scale(m_pContext.get(), src->data, src->linesize, 0, m_Params.iSrcHeight, targetPlanes, targetLines) <= 0)
        return nullptr;
    // Only the picture's own bytes are copied, since dst may have no room for the slack.
    if (pTarget != dst)
        memcpy(dst, pTarget, iSize);
    return pResult;
}

bool AVFrameConverter::convert(const AVFrame* src, uint8_t* dst, int dstSize)
{
    return convertTo(src, dst, dstSize) != nullptr;
}

// The packed source itself, or a copy of it with room for the scaler to read past its end.
const uint8_t* AVFrameConverter::PaddedSource(const uint8_t* src, int srcSize)
{
    const int iSize = av_image_get_buffer_size(m_Params.eSrcFormat, m_Params.iSrcWidth, m_Params.iSrcHeight, 1);
    // Unusable input is handed back as it is, for FrameOverPackedPicture to refuse by the same
    // size check.
    if (!src || iSize < 1 || srcSize < iSize || srcSize - iSize >= BUFFER_SLACK)
        return src;
    m_SourceCopy.resize(static_cast<size_t>(iSize) + BUFFER_SLACK);
    memcpy(m_SourceCopy.data(), src, iSize);
    return m_SourceCopy.data();
}

FramePtr AVFrameConverter::convert(const uint8_t* src, int srcSize, uint8_t* dst, int dstSize)
{
    const FramePtr pSource = FrameOverPackedPicture(PaddedSource(src, srcSize), srcSize, m_Params.eSrcFormat,
                                                    m_Params.iSrcWidth, m_Params.iSrcHeight);
    return pSource ? convertTo(pSource.get(), dst, dstSize) : nullptr;
}

FramePtr AVFrameConverter::convert(const AVFrame* src)
{
    const int iSize = outputBufferSize();
    if (iSize < 1)
        return nullptr;
    // Allocating exactly BUFFER_SLACK spare bytes lets convertTo write here directly, without the
    // extra copy through m_Output.
    AVBufferRef* pBuffer = av_buffer_alloc(iSize + BUFFER_SLACK);
    if (!pBuffer)
        return nullptr;
    FramePtr pResult = convertTo(src, pBuffer->data, iSize + BUFFER_SLACK);
    if (!pResult) {
        // Until buf[0] is set nothing else holds this reference, so it has to be dropped by hand.
        av_buffer_unref(&pBuffer);
        return nullptr;
    }
    pResult->buf[0] = pBuffer; // the frame now owns its picture
    return pResult;
}

FramePtr AVFrameConverter::convert(const uint8_t* src, int srcSize)
{
    // The header borrows src or m_SourceCopy and is needed only during the call; the returned
    // frame has its own buffer.
    const FramePtr pSource = FrameOverPackedPicture(PaddedSource(src, srcSize), srcSize, m_Params.eSrcFormat,
                                                    m_Params.iSrcWidth, m_Params.iSrcHeight);
    return pSource ? convert(pSource.get()) : nullptr;
}
