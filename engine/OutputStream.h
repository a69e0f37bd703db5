#pragma once
// The output file of a conversion: pictures one at a time, audio in any chunking.

#include "engine/CodecParams.h"
#include "engine/FFMpegEncoder.h"

#include <cstdint>
#include <memory>
#include <string>

class OutputStream {
public:
    // Opens the output file in the kind of params and writes its header with the container
    // tags given; throws MediaError with the writer's reason.
    OutputStream(const char* path, const tCodecParams& params, const tOutputTags& tags = {});
    // Finishes the file if Close did not; a failure then goes unreported.
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    // picture: planar YUV 4:2:0 in the output size; stays the caller's. Throws MediaError.
    void WriteNextVideoFrame(AVFrame* picture);
    // Appends interleaved signed 16-bit samples at the output's rate and channel count.
    // Never throws; does nothing on a stream without audio.
    void WriteNextAudioFrame(const void* data, int bytes);
    // Drains the encoders, writes the trailer and closes the file, with the sound to its last
    // sample. Throws MediaError when any of it failed: the file is then incomplete. Nothing
    // can be written afterwards.
    void Close();
    // After Close: an index meant to come first stayed at the end for lack of room on the disk.
    bool IsIndexLeftAtEnd() const { return m_bIndexLeftAtEnd; }

private:
    std::string m_path;
    FFMpegEncoderPtr m_pEncoder;
    std::unique_ptr<uint8_t[]> m_pAudioBuffer; // null without audio
    int32_t m_iAudioBufferSize = 0; // bytes of one encoder frame
    int32_t m_iAudioBufferFill = 0;
    int32_t m_iAudioBytesToLeaveOut = 0; // the sound's start, where the file plays the priming
    bool m_bIndexLeftAtEnd = false;
};
