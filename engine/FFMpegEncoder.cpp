#include "engine/FFMpegEncoder.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <sys/statvfs.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

void OutputFormatContextDeleter::operator()(AVFormatContext* p) const
{
    if (p->pb && !(p->oformat->flags & AVFMT_NOFILE))
        avio_closep(&p->pb);
    avformat_free_context(p);
}

namespace {
struct tPinnedCodecs {
    const char* szShortName;
    AVCodecID eVideo;
    AVCodecID eAudio;
    // The container cannot mark the encoder's priming samples as such: the audio then starts
    // with the video at 0, priming included, so that no audio comes before the first picture;
    // the priming is heard in place of the sound's first samples.
    bool bPrimingPlayed;
    // A QuickTime-family file: phones and streaming players want its index before the media.
    bool bIndexFirst;
};

// The codecs each container is built for; newer FFmpeg defaults differ (H.264 for mp4).
const tPinnedCodecs PINNED_CODECS[] = {
    {"mp4", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, false, true},
    {"psp", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, false, true},
    {"mov", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, false, true},
    {"3gp", AV_CODEC_ID_H263, AV_CODEC_ID_AMR_NB, false, true},
    {"3g2", AV_CODEC_ID_H263, AV_CODEC_ID_AMR_NB, false, true},
    {"mpeg", AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MP2, false, false},
    {"mpegts", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MP2, false, false},
    {"dvd", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MP2, false, false},
    {"swf", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, true, false},
    {"flv", AV_CODEC_ID_FLV1, AV_CODEC_ID_MP3, true, false},
};

tPinnedCodecs FindCodecs(const AVOutputFormat* pFormat, const char* shortName)
{
    for (const auto& pinned : PINNED_CODECS)
        if (std::strcmp(pinned.szShortName, shortName) == 0)
            return pinned;
    return {shortName, pFormat->video_codec, pFormat->audio_codec, false, false};
}

} // namespace

AVCodecID GetPinnedAudioCodec(const char* shortName)
{
    const AVOutputFormat* pFormat = av_guess_format(shortName, nullptr, nullptr);
    return pFormat ? FindCodecs(pFormat, shortName).eAudio : AV_CODEC_ID_NONE;
}

namespace {
// Only ever a local file: the name must not select another FFmpeg protocol ("pipe:", "http:").
// The context's own URL and whitelist say so too: the mov muxer opens the file again by that
// URL to move the index.
int OpenFile(AVFormatContext* pContext)
{
    const int iSet = av_opt_set(pContext, "protocol_whitelist", "file", 0);
    if (iSet < 0)
        return iSet;
    AVDictionary* pOptions = nullptr;
    av_dict_set(&pOptions, "protocol_whitelist", "file", 0);
    const int iResult = avio_open2(&pContext->pb, pContext->url, AVIO_FLAG_WRITE, nullptr, &pOptions);
    av_dict_free(&pOptions);
    return std::min(iResult, 0);
}

int SetTags(AVFormatContext* pContext, const tOutputTags& tags)
{
    for (const auto& [key, value] : tags) {
        if (key.empty() || value.empty())
            continue;
        const int iResult = av_dict_set(&pContext->metadata, key.c_str(), value.c_str(), 0);
        if (iResult < 0)
            return iResult;
    }
    return 0;
}

// The header may still sit in the I/O buffer: push it out so that a full disk shows now.
int WriteHeader(AVFormatContext* pContext, bool bIndexFirst)
{
    AVDictionary* pOptions = nullptr;
    if (bIndexFirst)
        av_dict_set(&pOptions, "movflags", "+faststart", 0);
    const int iResult = avformat_write_header(pContext, &pOptions);
    av_dict_free(&pOptions);
    if (iResult < 0)
        return iResult;
    avio_flush(pContext->pb);
    return pContext->pb->error;
}

// Sends a frame (null: drain) and writes every packet the encoder gives back; 0 or an AVERROR.
int EncodeAndWrite(tFFMpegEncoder* pEncoder, AVCodecContext* pCodec, AVStream* pStream, const AVFrame* pFrame,
                   int64_t& iStreamEnd)
{
    const int iSent = avcodec_send_frame(pCodec, pFrame);
    if (iSent < 0)
        return iSent;
    AVPacket* pPacket = pEncoder->pPacket.get();
    for (;;) {
        const int iReceived = avcodec_receive_packet(pCodec, pPacket);
        if (iReceived == AVERROR(EAGAIN) || iReceived == AVERROR_EOF)
            return 0;
        if (iReceived < 0)
            return iReceived;
        if (pPacket->duration == 0 && pCodec->codec_type == AVMEDIA_TYPE_VIDEO)
            pPacket->duration = 1;
        if (pCodec->codec_id == AV_CODEC_ID_H263)
            pEncoder->videoPictures.push_back({pPacket->pts, int64_t{pPacket->size} * 8});
        av_packet_rescale_ts(pPacket, pCodec->time_base, pStream->time_base);
        pPacket->stream_index = pStream->index;
        iStreamEnd = std::max(iStreamEnd, pPacket->pts + pPacket->duration);
        const int iWritten = av_interleaved_write_frame(pEncoder->pContext.get(), pPacket);
        if (iWritten < 0)
            return iWritten;
    }
}

// A failure is kept on the handle for the caller to tell.
bool Noted(tFFMpegEncoder* pEncoder, int iResult)
{
    if (iResult < 0)
        pEncoder->iError = iResult;
    return iResult >= 0;
}

bool InitAudioBuffers(tFFMpegEncoder* pEncoder)
{
    AVCodecContext* pCodec = pEncoder->pAudioCodec.get();
    pEncoder->pAudioFrame.reset(av_frame_alloc());
    AVFrame* pFrame = pEncoder->pAudioFrame.get();
    if (!pFrame || pCodec->frame_size <= 0)
        return false;
    pFrame->nb_samples = pCodec->frame_size;
    pFrame->format = pCodec->sample_fmt;
    pFrame->sample_rate = pCodec->sample_rate;
    if (av_channel_layout_copy(&pFrame->ch_layout, &pCodec->ch_layout) < 0 || av_frame_get_buffer(pFrame, 0) < 0)
        return false;
    SwrContext* pConverter = nullptr;
    if (swr_alloc_set_opts2(&pConverter, &pCodec->ch_layout, pCodec->sample_fmt, pCodec->sample_rate,
                            &pCodec->ch_layout, AV_SAMPLE_FMT_S16, pCodec->sample_rate, 0, nullptr) < 0)
        return false;
    pEncoder->pAudioConverter.reset(pConverter);
    return swr_init(pConverter) >= 0;
}
} // namespace

namespace {
// OpenOutput's work: 0, or the AVERROR of the step that failed.
int OpenInto(tFFMpegEncoder& encoder, const char* path, const char* shortName, const tStreamCreator& audioCreator,
             const tStreamCreator& videoCreator, bool videoOnly, const tOutputTags& tags)
{
    if (!path || !shortName || !videoCreator || (!videoOnly && !audioCreator))
        return AVERROR(EINVAL);
    encoder.pFormat = av_guess_format(shortName, nullptr, nullptr);
    if (!encoder.pFormat)
        return AVERROR_MUXER_NOT_FOUND;
    AVFormatContext* pContext = nullptr;
    const std::string url = std::string("file:") + path;
    const int iAllocated = avformat_alloc_output_context2(&pContext, encoder.pFormat, nullptr, url.c_str());
    if (iAllocated < 0)
        return iAllocated;
    encoder.pContext.reset(pContext);

    // A creator refuses only parameters the kind cannot take.
    const tPinnedCodecs codecs = FindCodecs(encoder.pFormat, shortName);
    encoder.pVideoStream = videoCreator(pContext, codecs.eVideo, encoder.pVideoCodec);
    if (!encoder.pVideoStream)
        return AVERROR(EINVAL);
    if (!videoOnly) {
        encoder.pAudioStream = audioCreator(pContext, codecs.eAudio, encoder.pAudioCodec);
        if (!encoder.pAudioStream || !OpenCodec(encoder.pAudioCodec.get(), encoder.pAudioStream))
            return AVERROR(EINVAL);
        if (codecs.bPrimingPlayed)
            encoder.iAudioPtsShift = encoder.pAudioCodec->initial_padding;
    }
    if (!OpenCodec(encoder.pVideoCodec.get(), encoder.pVideoStream))
        return AVERROR(EINVAL);
    int iResult = SetTags(pContext, tags);
    if (iResult == 0)
        iResult = OpenFile(pContext);
    if (iResult == 0)
        iResult = WriteHeader(pContext, codecs.bIndexFirst);
    if (iResult == 0 && !InitBuffers(&encoder, videoOnly))
        iResult = AVERROR(ENOMEM);
    return iResult;
}
} // namespace

FFMpegEncoderPtr OpenOutput(const char* path, const char* shortName, const tStreamCreator& audioCreator,
                            const tStreamCreator& videoCreator, bool videoOnly, const tOutputTags& tags, int* pError)
{
    auto pEncoder = std::make_unique<tFFMpegEncoder>();
    const int iResult = OpenInto(*pEncoder, path, shortName, audioCreator, videoCreator, videoOnly, tags);
    if (pError)
        *pError = iResult;
    // A handle half built is destroyed as it is: there is no file to finish.
    return iResult < 0 ? nullptr : FFMpegEncoderPtr(pEncoder.release());
}

bool OpenCodec(AVCodecContext* pCodec, AVStream* pStream)
{
    if (!pCodec || !pStream || avcodec_open2(pCodec, pCodec->codec, nullptr) < 0)
        return false;
    pStream->time_base = pCodec->time_base;
    if (pCodec->codec_type == AVMEDIA_TYPE_VIDEO)
        pStream->avg_frame_rate = pCodec->framerate;
    // The MPEG muxers size their buffer model from the encoder's rate-control properties.
    for (int i = 0; i < pCodec->nb_coded_side_data; ++i) {
        const AVPacketSideData& side = pCodec->coded_side_data[i];
        uint8_t* pData = av_stream_new_side_data(pStream, side.type, side.size);
        if (!pData)
            return false;
        std::memcpy(pData, side.data, side.size);
    }
    return avcodec_parameters_from_context(pStream->codecpar, pCodec) >= 0;
}

bool InitBuffers(tFFMpegEncoder* pEncoder, bool videoOnly)
{
    if (!pEncoder)
        return false;
    pEncoder->pPacket.reset(av_packet_alloc());
    pEncoder->pVideoFrame.reset(av_frame_alloc());
    if (!pEncoder->pPacket || !pEncoder->pVideoFrame)
        return false;
    return videoOnly || InitAudioBuffers(pEncoder);
}

bool WriteVideoFrame(tFFMpegEncoder* pEncoder, AVFrame* picture)
{
    if (!pEncoder || !picture)
        return false;
    AVCodecContext* pCodec = pEncoder->pVideoCodec.get();
    // The encoder reads a whole picture of its own size: anything else would be read past its
    // end. A bare frame laid over a buffer carries no size or format; it is taken as ours.
    if ((picture->width != 0 && picture->width != pCodec->width) ||
        (picture->height != 0 && picture->height != pCodec->height) ||
        (picture->format != AV_PIX_FMT_NONE && picture->format != pCodec->pix_fmt))
        return Noted(pEncoder, AVERROR(EINVAL));
    for (int iPlane = 0; iPlane < av_pix_fmt_count_planes(pCodec->pix_fmt); ++iPlane)
        if (!picture->data[iPlane] || picture->linesize[iPlane] <= 0)
            return Noted(pEncoder, AVERROR(EINVAL));
    // A view of the caller's planes with our own numbering; the encoder copies the picture.
    AVFrame* pFrame = pEncoder->pVideoFrame.get();
    std::copy(std::begin(picture->data), std::end(picture->data), std::begin(pFrame->data));
    std::copy(std::begin(picture->linesize), std::end(picture->linesize), std::begin(pFrame->linesize));
    pFrame->width = pCodec->width;
    pFrame->height = pCodec->height;
    pFrame->format = pCodec->pix_fmt;
    pFrame->pts = pEncoder->iVideoFramesSent++;
    const int iWritten = EncodeAndWrite(pEncoder, pCodec, pEncoder->pVideoStream, pFrame, pEncoder->iVideoEnd);
    av_frame_unref(pFrame);
    return Noted(pEncoder, iWritten);
}

namespace {
bool EncodeAudioSamples(tFFMpegEncoder* pEncoder, const short* samples, int iSamples)
{
    AVFrame* pFrame = pEncoder->pAudioFrame.get();
    if (!Noted(pEncoder, av_frame_make_writable(pFrame)))
        return false;
    pFrame->nb_samples = iSamples;
    const uint8_t* pInput = reinterpret_cast<const uint8_t*>(samples);
    const int iConverted = swr_convert(pEncoder->pAudioConverter.get(), pFrame->data, iSamples, &pInput, iSamples);
    if (iConverted != iSamples)
        return Noted(pEncoder, iConverted < 0 ? iConverted : AVERROR_BUG);
    pFrame->pts = pEncoder->iAudioSamplesSent + pEncoder->iAudioPtsShift;
    pEncoder->iAudioSamplesSent += iSamples;
    return Noted(
        pEncoder,
        EncodeAndWrite(pEncoder, pEncoder->pAudioCodec.get(), pEncoder->pAudioStream, pFrame, pEncoder->iAudioEnd));
}
} // namespace

bool WriteAudioFrame(tFFMpegEncoder* pEncoder, const short* samples)
{
    if (!pEncoder || !pEncoder->pAudioStream || !samples)
        return false;
    return EncodeAudioSamples(pEncoder, samples, pEncoder->pAudioCodec->frame_size);
}

bool WriteLastAudioFrame(tFFMpegEncoder* pEncoder, const short* samples, int iValues)
{
    if (!pEncoder || !pEncoder->pAudioStream || !samples)
        return false;
    const AVCodecContext* pCodec = pEncoder->pAudioCodec.get();
    const int iChannels = pCodec->ch_layout.nb_channels;
    const int iSamples = iValues / iChannels;
    if (iSamples <= 0 || iSamples > pCodec->frame_size)
        return false;
    if (pCodec->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)
        return EncodeAudioSamples(pEncoder, samples, iSamples);
    std::vector<short> completed(samples, samples + iSamples * iChannels);
    completed.resize(size_t(pCodec->frame_size) * iChannels, 0);
    return EncodeAudioSamples(pEncoder, completed.data(), pCodec->frame_size);
}

int GetAudioFrameSize(tFFMpegEncoder* pEncoder)
{
    if (!pEncoder || !pEncoder->pAudioStream)
        return -1;
    const AVCodecContext* pCodec = pEncoder->pAudioCodec.get();
    return pCodec->frame_size * pCodec->ch_layout.nb_channels;
}

int GetPlayedPrimingSize(tFFMpegEncoder* pEncoder)
{
    if (!pEncoder || !pEncoder->pAudioStream)
        return 0;
    return static_cast<int>(pEncoder->iAudioPtsShift) * pEncoder->pAudioCodec->ch_layout.nb_channels;
}

double CalcStreamPosition(tFFMpegEncoder* pEncoder, enumFFMpegStreamType eType)
{
    if (!pEncoder)
        return -1.0;
    const bool bAudio = eType == STREAM_AUDIO;
    const AVStream* pStream = bAudio ? pEncoder->pAudioStream : pEncoder->pVideoStream;
    if (!pStream)
        return 0.0;
    return (bAudio ? pEncoder->iAudioEnd : pEncoder->iVideoEnd) * av_q2d(pStream->time_base);
}

int64_t OutputFileSize(tFFMpegEncoder* pEncoder)
{
    if (!pEncoder)
        return -1;
    return avio_size(pEncoder->pContext->pb);
}

int FrameDataSize(int width, int height, AVPixelFormat format)
{
    return av_image_get_buffer_size(format, width, height, 1);
}

FramePtr CreateFrame(int width, int height, AVPixelFormat format)
{
    const int iSize = FrameDataSize(width, height, format);
    if (iSize <= 0)
        return nullptr;
    FramePtr pFrame(av_frame_alloc());
    if (!pFrame)
        return nullptr;
    // The buffer is the frame's own reference: freeing the frame frees it.
    pFrame->buf[0] = av_buffer_alloc(iSize);
    if (!pFrame->buf[0] ||
        av_image_fill_arrays(pFrame->data, pFrame->linesize, pFrame->buf[0]->data, format, width, height, 1) < 0)
        return nullptr;
    pFrame->width = width;
    pFrame->height = height;
    pFrame->format = format;
    return pFrame;
}

FramePtr CreateFrame(tFFMpegEncoder* pEncoder)
{
    if (!pEncoder)
        return nullptr;
    const AVCodecContext* pCodec = pEncoder->pVideoCodec.get();
    return CreateFrame(pCodec->width, pCodec->height, pCodec->pix_fmt);
}

namespace {
// Moving the index ahead of the media rewrites the whole file in place: on a disk without room
// for the index a failure there would leave the media shifted and torn. Where the room is
// doubtful the index goes at the end instead, and the media stays whole.
// True when the index stays at the end.
bool KeepIndexAtTheEndWithoutRoom(tFFMpegEncoder* pEncoder)
{
    AVFormatContext* pContext = pEncoder->pContext.get();
    // Only a muxer with options has an AVClass at the head of its private data.
    if (!pContext->oformat->priv_class || !pContext->priv_data || !pContext->url ||
        std::strncmp(pContext->url, "file:", 5) != 0 || !av_opt_find(pContext->priv_data, "movflags", nullptr, 0, 0))
        return false;
    // About 16 bytes of index a frame, and some to spare.
    int64_t iFrames = pEncoder->iVideoFramesSent;
    const AVCodecContext* pAudio = pEncoder->pAudioCodec.get();
    if (pAudio && pAudio->frame_size > 0)
        iFrames += pEncoder->iAudioSamplesSent / pAudio->frame_size + 1;
    const uint64_t iNeeded = 2 * (16 * static_cast<uint64_t>(iFrames) + 64 * 1024);
    std::string folder = pContext->url + 5;
    const size_t iSlash = folder.find_last_of('/');
    folder = iSlash == std::string::npos ? "." : folder.substr(0, iSlash + 1);
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0 || static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize >= iNeeded)
        return false;
    av_opt_set(pContext->priv_data, "movflags", "-faststart", 0);
    return true;
}
bool MarkH263Level(const tFFMpegEncoder* pEncoder)
{
    const AVFormatContext* pContext = pEncoder->pContext.get();
    const AVCodecContext* pCodec = pEncoder->pVideoCodec.get();
    const char* szName = pContext->oformat->name;
    if (pCodec->codec_id != AV_CODEC_ID_H263 || (std::strcmp(szName, "3gp") != 0 && std::strcmp(szName, "3g2") != 0) ||
        !pContext->url || std::strncmp(pContext->url, "file:", 5) != 0)
        return true;
    const int iFps = pCodec->time_base.num > 0 ? pCodec->time_base.den / pCodec->time_base.num : 0;
    return SetD263Level(pContext->url + 5, H263Level(pCodec->width, pCodec->height, iFps, pEncoder->videoPictures));
}
} // namespace

bool CloseOutput(FFMpegEncoderPtr pHandle, int* pError, bool* pIndexLeftAtEnd)
{
    // Destroyed plainly at the end: its own deleter would finish it once more.
    const std::unique_ptr<tFFMpegEncoder> pOwner(pHandle.release());
    tFFMpegEncoder* pEncoder = pOwner.get();
    bool bIndexLeftAtEnd = false;
    // The first failure is the one that tells why; the steps after it still run.
    int iError = pEncoder ? 0 : AVERROR(EINVAL);
    const auto keep = [&iError](int iResult) {
        if (iResult < 0 && iError == 0)
            iError = iResult;
    };
    if (pEncoder) {
        // What the encoders still hold back (AAC and MP3 keep whole frames) belongs in the file.
        // An encoder that got nothing is left alone: AMR-NB would make up a frame without a time.
        if (pEncoder->iVideoFramesSent > 0)
            keep(EncodeAndWrite(pEncoder, pEncoder->pVideoCodec.get(), pEncoder->pVideoStream, nullptr,
                                pEncoder->iVideoEnd));
        if (pEncoder->iAudioSamplesSent > 0)
            keep(EncodeAndWrite(pEncoder, pEncoder->pAudioCodec.get(), pEncoder->pAudioStream, nullptr,
                                pEncoder->iAudioEnd));
        // The trailer is written even after a failure: it finishes as much of the file as it can.
        // Pictures the muxer holds back for interleaving go to the disk first, so that the room
        // left for moving the index is what really is left.
        AVFormatContext* pContext = pEncoder->pContext.get();
        keep(av_interleaved_write_frame(pContext, nullptr));
        if (pContext->pb)
            avio_flush(pContext->pb);
        bIndexLeftAtEnd = KeepIndexAtTheEndWithoutRoom(pEncoder);
        keep(av_write_trailer(pContext));
        if (pContext->pb && !(pContext->oformat->flags & AVFMT_NOFILE)) {
            // Writes fail silently once the I/O context holds an error: it tells of any of them.
            avio_flush(pContext->pb);
            keep(pContext->pb->error);
            keep(avio_closep(&pContext->pb));
            keep(MarkH263Level(pEncoder) ? 0 : AVERROR(EIO));
        }
    }
    if (pError)
        *pError = iError;
    if (pIndexLeftAtEnd)
        *pIndexLeftAtEnd = bIndexLeftAtEnd;
    return iError == 0;
}

void CloseOutputDeleter::operator()(tFFMpegEncoder* p) const
{
    CloseOutput(FFMpegEncoderPtr(p));
}
