#pragma once
// The output container writer: one file with a video stream (index 0) and an optional audio
// stream (index 1). Nothing here throws; failures answer null, false or a negative value, and
// say why with an AVERROR code (on the handle, or where the call has nowhere else to put it).

#include "engine/CodecParams.h"
#include "engine/FFmpegPtr.h"
#include "engine/H263Level.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// An output context; closing it also closes its file, if one was opened.
struct OutputFormatContextDeleter {
    void operator()(AVFormatContext* p) const;
};
using OutputFormatContextPtr = std::unique_ptr<AVFormatContext, OutputFormatContextDeleter>;

enum enumFFMpegStreamType : int32_t {
    STREAM_AUDIO = 0,
    STREAM_VIDEO = 1, // and any other value
};

// Everything of one open output file. Made by OpenOutput, owned through FFMpegEncoderPtr.
struct tFFMpegEncoder {
    const AVOutputFormat* pFormat = nullptr;
    OutputFormatContextPtr pContext;
    AVStream* pAudioStream = nullptr; // null when video-only
    AVStream* pVideoStream = nullptr;
    CodecContextPtr pAudioCodec; // the encoders of the two streams
    CodecContextPtr pVideoCodec;
    PacketPtr pPacket; // receives each encoded packet
    FramePtr pVideoFrame; // a view of the caller's picture, numbered by us
    FramePtr pAudioFrame; // one block in the encoder's sample format; null when video-only
    SwrContextPtr pAudioConverter; // interleaved S16 to the encoder's sample format
    int64_t iVideoFramesSent = 0; // the next picture's pts, time base 1/fps
    int64_t iAudioSamplesSent = 0; // the next block's pts, time base 1/sample rate, ...
    int64_t iAudioPtsShift = 0; // ... plus the encoder's priming where the container plays it
    int64_t iVideoEnd = 0; // end of the last packet written, in the stream's time base
    int64_t iAudioEnd = 0;
    std::vector<tCodedPicture> videoPictures; // H.263 only: what its level is judged by
    int iError = 0; // the AVERROR of the last write that failed
};

struct CloseOutputDeleter {
    void operator()(tFFMpegEncoder* p) const;
};
// An open output that is finished (CloseOutput) when its owner goes.
using FFMpegEncoderPtr = std::unique_ptr<tFFMpegEncoder, CloseOutputDeleter>;

// Container metadata for the output (key, value), written with the header as given.
using tOutputTags = std::vector<std::pair<std::string, std::string>>;

// The audio codec the container of shortName is written with; none for an unknown container.
AVCodecID GetPinnedAudioCodec(const char* shortName);

// Adds one stream to the context with the encoder of eCodecId set up from its parameters; the
// encoder context goes to pCodec (not yet opened). Null when the stream cannot be made.
using tStreamCreator = std::function<AVStream*(AVFormatContext* pContext, AVCodecID eCodecId, CodecContextPtr& pCodec)>;

// 8000 Hz mono AMR-NB.
AVStream* CreateAudioStream3GP(AVFormatContext* pContext, AVCodecID eCodecId, const enumAudioBitrate3GP& eAudio,
                               CodecContextPtr& pCodec);
// For mp4, psp, mov, swf and flv.
AVStream* CreateAudioStreamMP4(AVFormatContext* pContext, AVCodecID eCodecId, const tAudioParamsMP4& audio,
                               CodecContextPtr& pCodec);
// Without global headers.
AVStream* CreateAudioStreamMPG(AVFormatContext* pContext, AVCodecID eCodecId, const tAudioParamsMP4& audio,
                               CodecContextPtr& pCodec);
AVStream* CreateVideoStream3GP(AVFormatContext* pContext, AVCodecID eCodecId, const tVideoParams3GP& video,
                               CodecContextPtr& pCodec);
// For mp4, psp, mov, swf and flv.
AVStream* CreateVideoStreamMP4(AVFormatContext* pContext, AVCodecID eCodecId, const tVideoParamsMP4& video,
                               CodecContextPtr& pCodec);
// Without global headers, only at a standard MPEG frame rate, rate-distortion macroblocks for
// MPEG-1.
AVStream* CreateVideoStreamMPG(AVFormatContext* pContext, AVCodecID eCodecId, const tVideoParamsMP4& video,
                               CodecContextPtr& pCodec);

// One of the creators above with a copy of its parameters.
template <typename tParams>
tStreamCreator BindStreamCreator(AVStream* (*create)(AVFormatContext*, AVCodecID, const tParams&, CodecContextPtr&),
                                 const tParams& params)
{
    return [create, params](AVFormatContext* pContext, AVCodecID eCodecId, CodecContextPtr& pCodec) {
        return create(pContext, eCodecId, params, pCodec);
    };
}

// Opens the file at path in the container of shortName with its codecs and writes the header
// with tags. MP4, PSP, MOV, 3GP and 3G2 files get their index (moov) ahead of the media
// (mdat): it is moved there when the file is closed. The file is finished by CloseOutput, or
// when the handle goes. Null on any failure, with everything released; *pError (when given)
// gets 0 or the failure's AVERROR (EINVAL for parameters the kind refuses).
FFMpegEncoderPtr OpenOutput(const char* path, const char* shortName, const tStreamCreator& audioCreator,
                            const tStreamCreator& videoCreator, bool videoOnly, const tOutputTags& tags = {},
                            int* pError = nullptr);

FFMpegEncoderPtr OpenOutput3GP(const char* path, enum3GPVersion eVersion, enumAudioBitrate3GP eAudio,
                               tVideoParams3GP video, bool videoOnly, const tOutputTags& tags = {},
                               int* pError = nullptr);
FFMpegEncoderPtr OpenOutputMP4(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags = {}, int* pError = nullptr);
FFMpegEncoderPtr OpenOutputPSP(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags = {}, int* pError = nullptr);
FFMpegEncoderPtr OpenOutputMOV(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags = {}, int* pError = nullptr);
FFMpegEncoderPtr OpenOutputSWF(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags = {}, int* pError = nullptr);
FFMpegEncoderPtr OpenOutputFLV(const char* path, tAudioParamsMP4 audio, tVideoParamsMP4 video, bool videoOnly,
                               const tOutputTags& tags = {}, int* pError = nullptr);
FFMpegEncoderPtr OpenOutputMPG(const char* path, enumMpegFormat eFormat, tAudioParamsMP4 audio, tVideoParamsMP4 video,
                               bool videoOnly, const tOutputTags& tags = {}, int* pError = nullptr);

// Opens pCodec and copies its parameters to the stream.
bool OpenCodec(AVCodecContext* pCodec, AVStream* pStream);
// The packet, the frames and the sample converter that writing needs.
bool InitBuffers(tFFMpegEncoder* pEncoder, bool videoOnly);

// Encodes one picture in the encoder's size and pixel format (a frame without size and format
// is taken to be in them); its pts and picture type are ignored. The picture stays the
// caller's. True also when the encoder keeps it back for now. A failure sets iError, as does
// one of WriteAudioFrame.
bool WriteVideoFrame(tFFMpegEncoder* pEncoder, AVFrame* picture);
// Encodes exactly GetAudioFrameSize interleaved signed 16-bit samples.
bool WriteAudioFrame(tFFMpegEncoder* pEncoder, const short* samples);
// Encodes the last, shorter frame: as it is where the codec takes a short last frame, else
// completed with silence. iValues counts samples of all channels, as GetAudioFrameSize does.
bool WriteLastAudioFrame(tFFMpegEncoder* pEncoder, const short* samples, int iValues);
// 16-bit values in one audio block (frame size x channels); -1 without audio.
int GetAudioFrameSize(tFFMpegEncoder* pEncoder);
// 16-bit values (samples x channels) of the encoder's priming where the container plays it
// before the sound, else 0: the caller leaves out as many at the sound's start, so that the
// sound is heard with its pictures.
int GetPlayedPrimingSize(tFFMpegEncoder* pEncoder);
// Seconds up to the end of the last packet written to the stream; 0.0 when it is absent,
// -1.0 for a null handle.
double CalcStreamPosition(tFFMpegEncoder* pEncoder, enumFFMpegStreamType eType);
// Bytes of the output file so far; -1 for a null handle.
int64_t OutputFileSize(tFFMpegEncoder* pEncoder);

int FrameDataSize(int width, int height, AVPixelFormat format);
// A frame with one picture buffer of its own, the planes laid over it without padding.
FramePtr CreateFrame(int width, int height, AVPixelFormat format);
// CreateFrame in the video encoder's size and pixel format.
FramePtr CreateFrame(tFFMpegEncoder* pEncoder);

// Drains the encoders, writes the trailer (moving the index first where it goes first), closes
// the file and destroys the handle. A 3GP or 3G2 file's d263 box then names the H.263 level
// the stream keeps (the muxer writes 10 whatever it holds). False when any of it failed (a full disk) or for a null
// handle, with the first failure's AVERROR in *pError (when given); the file then holds what could be written.
// *pIndexLeftAtEnd (when given) tells whether an index meant to come first stayed at the end,
// the disk lacking room to move it: the file is complete, but plays only once all of it is there.
bool CloseOutput(FFMpegEncoderPtr pEncoder, int* pError = nullptr, bool* pIndexLeftAtEnd = nullptr);
