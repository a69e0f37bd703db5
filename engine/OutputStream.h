#pragma once
// The output file of a conversion: pictures one at a time, audio in any chunking.

#include "CodecParams.h"
#include "FFMpegEncoder.h"

#include <cstdint>
#include <memory>

class OutputStream {
public:
    // Opens the output file in the kind of params and writes its header with the container
    // tags given; throws const char*.
    OutputStream(const char* path, const tCodecParams& params, const tOutputTags& tags = {});
    // Finishes the file; a last partial audio frame is dropped.
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // picture: planar YUV 4:2:0 in the output size; stays the caller's. Throws const char*.
    void WriteNextVideoFrame(AVFrame* picture);
    // Appends interleaved signed 16-bit samples at the output's rate and channel count.
    // Never throws; does nothing on a stream without audio.
    void WriteNextAudioFrame(const void* data, int bytes);

private:
    FFMpegEncoderPtr m_pEncoder;
    std::unique_ptr<uint8_t[]> m_pAudioBuffer; // null without audio
    int32_t m_iAudioBufferSize = 0;            // bytes of one encoder frame
    int32_t m_iAudioBufferFill = 0;
};
