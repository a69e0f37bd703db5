#pragma once
// One conversion of one time range of an input file into an output file, moved forward
// one bounded step at a time by its caller.

#include "CodecParams.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <memory>

struct AVFrame;
class InputStream;
class OutputStream;
class FrameProcessingEngine;
class AudioResampler;

class StreamEncoder {
public:
    // Opens the input twice (audio only, video only), creates the output file and positions
    // the input at startTime (seconds from the start of the media). Paths are UTF-8.
    // cropRect is in input-picture pixels. An endTime of 0 or less converts to the end.
    // audioTrack is the input's audio track by number (1 = first); 0 picks it as InputStream does.
    // A track that is missing or cannot be decoded leaves the output without audio.
    // Throws a const char* message on failure.
    StreamEncoder(const char* inputPath, const char* outputPath, tCodecParams params, const wxRect& cropRect,
                  double startTime, double endTime, int audioTrack = 0);
    // Finishes the output file with whatever has been written so far.
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    // One step: one decoded video frame or one audio chunk. Throws on failure.
    void Encode();
    bool IsEnded() const;
    // Seconds converted so far, counted from the range start.
    double GetPosition() const;
    // Length of the range in seconds.
    double GetDuration() const;
    // Thousandths of the range done; may pass 1000 a little at the end.
    int GetProgress() const;

    // Pictures written to the output so far.
    int64_t GetOutputFrames() const { return m_iOutputFrames; }

private:
    enum { AUDIO_CHUNK_BYTES = 8192 };

    static void ApplyOutputLimits(tCodecParams& params);
    bool IsVideoAtRangeEnd() const;
    bool IsAudioAtRangeEnd() const;
    void EncodeAudio();
    void EncodeVideo(AVFrame* pFrame);
    // Advances the input clock over one decoded frame; returns the end of that frame in
    // seconds from the first frame after the seek.
    double AdvanceInputClock();
    double OutputClock() const;

    std::unique_ptr<InputStream> m_pAudioInput;
    std::unique_ptr<InputStream> m_pVideoInput;
    std::unique_ptr<OutputStream> m_pOutput;
    int64_t m_iInputFrames = 0;
    int64_t m_iOutputFrames = 0;
    double m_dInputFps = 0.0;
    double m_dOutputFps = 0.0;
    std::unique_ptr<FrameProcessingEngine> m_pEngine;
    std::unique_ptr<AudioResampler> m_pResampler;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    unsigned char m_audioChunk[AUDIO_CHUNK_BYTES];

    // Bytes of output-format audio written, and the most the range holds.
    int64_t m_llAudioBytesWritten = 0;
    int64_t m_llAudioBytesLimit = 0;

    // Input clock state: start of the current frame and the length assumed for it, both in
    // seconds from the first frame decoded after the seek; the last new timestamp, where on
    // the clock its frame started and how many frames have come since.
    double m_dFrameStart = 0.0;
    double m_dFrameLength = 0.0;
    double m_dLastTimestamp = 0.0;
    double m_dLastTimestampStart = 0.0;
    int64_t m_iFramesSinceTimestamp = 0;
    bool m_bHaveTimestamp = false;
};
