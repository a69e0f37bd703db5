#pragma once
// Pictures for converter tests, decoded from fixture files with plain FFmpeg calls.

#include "engine/FFmpegPtr.h"

#include <cstring>
#include <string>

// The first picture of the file's best video stream; null when none can be decoded.
inline FramePtr DecodeFirstPicture(const std::string& path)
{
    AVFormatContext* pRawFormat = nullptr;
    if (avformat_open_input(&pRawFormat, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    InputFormatContextPtr pFormat(pRawFormat);
    const AVCodec* pCodec = nullptr;
    const int iStream = av_find_best_stream(pFormat.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &pCodec, 0);
    if (iStream < 0)
        return nullptr;
    CodecContextPtr pDecoder(avcodec_alloc_context3(pCodec));
    if (!pDecoder || avcodec_parameters_to_context(pDecoder.get(), pFormat->streams[iStream]->codecpar) < 0 ||
        avcodec_open2(pDecoder.get(), pCodec, nullptr) < 0)
        return nullptr;
    PacketPtr pPacket(av_packet_alloc());
    FramePtr pFrame(av_frame_alloc());
    while (av_read_frame(pFormat.get(), pPacket.get()) >= 0) {
        const bool bOurs = pPacket->stream_index == iStream;
        const int iSent = bOurs ? avcodec_send_packet(pDecoder.get(), pPacket.get()) : 0;
        av_packet_unref(pPacket.get());
        if (iSent < 0)
            return nullptr;
        if (bOurs && avcodec_receive_frame(pDecoder.get(), pFrame.get()) >= 0)
            return pFrame;
    }
    avcodec_send_packet(pDecoder.get(), nullptr);
    return avcodec_receive_frame(pDecoder.get(), pFrame.get()) >= 0 ? std::move(pFrame) : nullptr;
}

// A picture with its own planes, every byte of plane i set to fill[i].
inline FramePtr MakePicture(int width, int height, AVPixelFormat format, const int (&fill)[3])
{
    FramePtr pFrame(av_frame_alloc());
    pFrame->width = width;
    pFrame->height = height;
    pFrame->format = format;
    if (av_frame_get_buffer(pFrame.get(), 0) < 0)
        return nullptr;
    const int iChromaHeight = (height + 1) / 2;
    for (int i = 0; i < 3 && pFrame->data[i]; ++i)
        std::memset(pFrame->data[i], fill[i], static_cast<size_t>(pFrame->linesize[i]) * (i ? iChromaHeight : height));
    return pFrame;
}
