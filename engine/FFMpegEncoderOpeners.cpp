// The stream creators and the container openers of the output writer.

#include "engine/FFMpegEncoder.h"
#include "engine/H263Level.h"
#include "engine/OutputKindRules.h"

#include <algorithm>
#include <cstdint>

namespace {
// A new stream with an encoder context for eCodecId in pCodec, to be set up by the caller.
AVStream* NewStream(AVFormatContext* pContext, AVCodecID eCodecId, CodecContextPtr& pCodec)
{
    const AVCodec* pEncoderCodec = avcodec_find_encoder(eCodecId);
    if (!pContext || !pEncoderCodec)
        return nullptr;
    AVStream* pStream = avformat_new_stream(pContext, nullptr);
    if (!pStream)
        return nullptr;
    pStream->id = 0;
    pCodec.reset(avcodec_alloc_context3(pEncoderCodec));
    return pCodec ? pStream : nullptr;
}

AVStream* CreateAudioStream(AVFormatContext* pContext, AVCodecID eCodecId, CodecContextPtr& pCodec, int iBitrate,
                            int iSampleRate, int iChannels, bool bGlobalHeader)
{
    AVStream* pStream = NewStream(pContext, eCodecId, pCodec);
    if (!pStream)
        return nullptr;
    AVCodecContext* p = pCodec.get();
    p->bit_rate = iBitrate;
    p->sample_rate = iSampleRate;
    av_channel_layout_default(&p->ch_layout, iChannels);
    // Interleaved S16 comes in; the writer converts it to what the encoder takes first.
    p->sample_fmt = p->codec->sample_fmts ? p->codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    p->time_base = AVRational{1, iSampleRate};
    if (bGlobalHeader)
        p->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return pStream;
}

// FFmpeg's one-pass rate control lets the stream run about 4 Mbit over its budget before it
// reacts, minutes at phone rates: a quarter of a second of tolerance makes it hold the
// average. The buffer model (bits arrive at the asked rate) caps every picture and any burst;
// for H.263 its size is the picture limit of the format, which a picture then passes only
// where even the coarsest quantiser cannot get below it.
void SetRateControl(AVCodecContext* p, AVCodecID eCodecId, int iBitrate, int iFps)
{
    if (iBitrate <= 0 || iFps <= 0)
        return;
    const int64_t iPicture = iBitrate / iFps;
    p->bit_rate_tolerance = static_cast<int>(std::max<int64_t>(iBitrate / 4, 2 * iPicture));
    int64_t iBuffer = iBitrate;
    if (eCodecId == AV_CODEC_ID_H263)
        iBuffer = H263MaxPictureBits(p->width, p->height);
    else if (eCodecId == AV_CODEC_ID_MPEG1VIDEO || eCodecId == AV_CODEC_ID_MPEG2VIDEO)
        iBuffer = std::min<int64_t>(iBuffer, 1835008); // the MPEG-2 main-level VBV
    // The encoder refuses a buffer smaller than one picture of the average.
    iBuffer = std::max(iBuffer, iPicture + 1);
    p->rc_max_rate = iBitrate;
    p->rc_buffer_size = static_cast<int>(std::min<int64_t>(iBuffer, INT32_MAX));
}

AVStream* CreateVideoStream(AVFormatContext* pContext, AVCodecID eCodecId, CodecContextPtr& pCodec, int iBitrate,
                            int iWidth, int iHeight, int iFps, int iGopSize, bool bGlobalHeader)
{
    AVStream* pStream = NewStream(pContext, eCodecId, pCodec);
    if (!pStream)
        return nullptr;
    AVCodecContext* p = pCodec.get();
    p->bit_rate = iBitrate;
    p->width = iWidth;
    p->height = iHeight;
    p->time_base = AVRational{1, iFps};
    p->framerate = AVRational{iFps, 1};
    p->gop_size = iGopSize;
    p->pix_fmt = AV_PIX_FMT_YUV420P;
    // Coefficients quantised for the least error at their bits (trellis): the same stream
    // syntax, sharper at phone rates. It costs a few percent of the processor time, all of it
    // on the thread that encodes (a 720p conversion to QCIF takes about a fifth longer).
    p->trellis = 1;
    SetRateControl(p, eCodecId, iBitrate, iFps);
    if (bGlobalHeader)
        p->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return pStream;
}

FFMpegEncoderPtr OpenOutputWithMP4Params(const char* path, const char* shortName, const tAudioParamsMP4& audio,
                                         const tVideoParamsMP4& video, bool videoOnly, const tOutputTags& tags,
                                         int* pError)
{
    return OpenOutput(path, shortName, BindStreamCreator(CreateAudioStreamMP4, audio),
                      BindStreamCreator(CreateVideoStreamMP4, video), videoOnly, tags, pError);
}
} // namespace

AVStream* CreateAudioStream3GP(AVFormatContext* pContext, AVCodecID eCodecId, const enumAudioBitrate3GP& eAudio,
                               CodecContextPtr& pCodec)
{
    const int iIndex = eAudio;
    if (iIndex < 0 || iIndex >= iCount3gpAudioBitrates)
        return nullptr;
    return CreateAudioStream(pContext, eCodecId, pCodec, piAudioBitrates3gp[iIndex], 8000, 1, true);
}

AVStream* CreateAudioStreamMP4(AVFormatContext* pContext, AVCodecID eCodecId, const tAudioParamsMP4& audio,
                               CodecContextPtr& pCodec)
{
    return CreateAudioStream(pContext, eCodecId, pCodec, audio.iBitrate, audio.iSampleRate, audio.iChannels, true);
}

AVStream* CreateAudioStreamMPG(AVFormatContext* pContext, AVCodecID eCodecId, const tAudioParamsMP4& audio,
                               CodecContextPtr& pCodec)
{
    return CreateAudioStream(pContext, eCodecId, pCodec, audio.iBitrate, audio.iSampleRate, audio.iChannels, false);
}

AVStream* CreateVideoStream3GP(AVFormatContext* pContext, AVCodecID eCodecId, const tVideoParams3GP& video,
                               CodecContextPtr& pCodec)
{
    const int iIndex = video.iResolution;
    if (iIndex < 0 || iIndex >= iCount3gpResolutions)
        return nullptr;
    return CreateVideoStream(pContext, eCodecId, pCodec, video.iBitrate, piVIdeoWidth[iIndex], piVIdeoHeight[iIndex],
                             video.iFps, video.iGopSize, true);
}

AVStream* CreateVideoStreamMP4(AVFormatContext* pContext, AVCodecID eCodecId, const tVideoParamsMP4& video,
                               CodecContextPtr& pCodec)
{
    return CreateVideoStream(pContext, eCodecId, pCodec, video.iBitrate, video.iWidth, video.iHeight, video.iFps,
                             video.iGopSize, true);
}

AVStream* CreateVideoStreamMPG(AVFormatContext* pContext, AVCodecID eCodecId, const tVideoParamsMP4& video,
                               CodecContextPtr& pCodec)
{
    if (!IsStandardMpegFrameRate(video.iFps))
        return nullptr;
    AVStream* pStream = CreateVideoStream(pContext, eCodecId, pCodec, video.iBitrate, video.iWidth, video.iHeight,
                                          video.iFps, video.iGopSize, false);
    if (pStream && eCodecId == AV_CODEC_ID_MPEG1VIDEO)
        pCodec->mb_decision = FF_MB_DECISION_RD;
    return pStream;
}

FFMpegEncoderPtr OpenOutput3GP(const char* path, enum3GPVersion eVersion, enumAudioBitrate3GP eAudio,
                               tVideoParams3GP video, bool videoOnly, const tOutputTags& tags, int* pError)
{
    return OpenOutput(path, eVersion == VERSION_3GP ? "3gp" : "3g2", BindStreamCreator(CreateAudioStream3GP, eAudio),
                      BindStreamCreator(CreateVideoStream3GP, video), videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputMP4(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags, int* pError)
{
    return OpenOutputWithMP4Params(path, "mp4", audio, video, videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputPSP(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags, int* pError)
{
    return OpenOutputWithMP4Params(path, "psp", audio, video, videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputMOV(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags, int* pError)
{
    return OpenOutputWithMP4Params(path, "mov", audio, video, videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputSWF(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags, int* pError)
{
    return OpenOutputWithMP4Params(path, "swf", audio, video, videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputFLV(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags, int* pError)
{
    return OpenOutputWithMP4Params(path, "flv", audio, video, videoOnly, tags, pError);
}

FFMpegEncoderPtr OpenOutputMPG(const char* path, enumMpegFormat eFormat, tAudioParamsMP4 audio, tVideoParamsMP4 video,
                               bool videoOnly, const tOutputTags& tags, int* pError)
{
    const char* shortName = eFormat == MPEG_FORMAT_PS ? "mpeg" : eFormat == MPEG_FORMAT_TS ? "mpegts" : "dvd";
    return OpenOutput(path, shortName, BindStreamCreator(CreateAudioStreamMPG, audio),
                      BindStreamCreator(CreateVideoStreamMPG, video), videoOnly, tags, pError);
}
