#pragma once
// One conversion of one time range of an input file into an output file, moved forward
// one bounded step at a time by its caller.

#include "engine/CodecParams.h"
#include "engine/FFmpegPtr.h"
#include "pipeline/PictureRect.h"

#include <cstdint>
#include <memory>
#include <string>

class InputStream;
class OutputStream;
class PartFile;
class FrameProcessingEngine;
class AudioResampler;
class QueuedOutput;

class StreamEncoder {
public:
    // Opens the input twice (audio only, video only), creates the output file and positions
    // the input at startTime (seconds from the start of the media). Paths are the file system's
    // bytes (UTF-8 on most systems).
    // cropRect is in input-picture pixels. An endTime of 0 or less, or at or past the end of
    // the media, converts to the end of what the file holds.
    // audioTrack is the input's audio track by number (1 = first); 0 picks it as InputStream does.
    // A track that is missing or cannot be decoded leaves the output without audio; where the
    // kind needs sound (PSP), silence stands for it, and for sound that ends before the pictures.
    // The output is written as outputPath + ".part" until Finish. Throws MediaError on failure;
    // nothing is then left behind.
    StreamEncoder(const char* inputPath, const char* outputPath, tCodecParams params, const tPictureRect& cropRect,
                  double startTime, double endTime, int audioTrack = 0);
    // Finishes the output as Finish does, unless it was: a failure then goes unreported and
    // leaves no file. After a step that failed the output is dropped: the .part file goes, and
    // a file already at outputPath stays as it was.
    ~StreamEncoder();
    StreamEncoder(const StreamEncoder&) = delete;
    StreamEncoder& operator=(const StreamEncoder&) = delete;

    // One step: one decoded video frame, a few pictures or one audio chunk. Throws MediaError on
    // failure, also when steps stop making progress.
    void Encode();
    bool IsEnded() const;
    // Closes the output with what has been converted so far (at the end, or cut short by a
    // cancel) and, once it is on disk, gives it its name. Throws MediaError when the file could
    // not be completed (a full disk): nothing is then left behind. A conversion that wrote no
    // picture made nothing to play and leaves no file. Encode cannot be called afterwards.
    void Finish();
    // After Finish: the file is complete but its index stayed at the end, the disk lacking room
    // to move it first; it plays only once all of it has arrived.
    bool IsIndexLeftAtEnd() const { return m_bIndexLeftAtEnd; }
    // Seconds converted so far, counted from the range start.
    double GetPosition() const;
    // Length of the range in seconds.
    double GetDuration() const;
    // Thousandths of the range done; may pass 1000 a little at the end.
    int GetProgress() const;

    // Pictures given to the output so far, and the seconds of video and audio they make.
    int64_t GetOutputFrames() const { return m_iOutputFrames; }
    double GetVideoSeconds() const;
    double GetAudioSeconds() const;

private:
    enum { AUDIO_CHUNK_BYTES = 8192 };

    static void ApplyOutputLimits(tCodecParams& params);
    void Open(const char* inputPath, const char* outputPath, tCodecParams params, const tPictureRect& cropRect,
              int audioTrack);
    void PositionInputs();
    void Step();
    bool IsVideoDone() const;
    bool IsAudioDone() const;
    bool IsAudioTurn() const;
    void EncodeAudio();
    void EncodeSilence();
    // No sound (left) to take where the kind needs it: silence is written.
    bool IsSilenceWritten() const;
    bool IsSilenceBehind() const;
    int64_t SilenceBytesUntilOutputClock() const;
    void TakeVideoFrame(FramePtr frame);
    // The held frame's picture is on screen until dEnd.
    void StartHeldPicture(double dEnd);
    // Whether a picture on screen until dEnd is written at an output time from dOutputTime on.
    bool IsShownFrom(double dOutputTime, double dEnd) const;
    void WritePictures();
    // Pictures from the output clock on, until the picture on the output leaves, in one step at most.
    int PicturesToWrite() const;
    double OutputClock() const;
    double RangeEnd() const;
    // Start and end of the frame just decoded, in seconds from the range start.
    void PlaceFrame(const AVFrame& frame, double& dStart, double& dEnd);

    std::unique_ptr<PartFile> m_pPart; // before the output: the file is closed before it goes
    std::unique_ptr<InputStream> m_pAudioInput;
    std::unique_ptr<InputStream> m_pVideoInput;
    std::unique_ptr<OutputStream> m_pOutput;
    int64_t m_iInputFrames = 0;
    int64_t m_iOutputFrames = 0;
    double m_dInputFps = 0.0;
    double m_dOutputFps = 0.0;
    bool m_bIndexLeftAtEnd = false;
    double m_dSameTime = 1e-6; // how far after a time a picture is still at it, as the input rounds
    std::unique_ptr<FrameProcessingEngine> m_pEngine;
    std::unique_ptr<AudioResampler> m_pResampler;
    std::unique_ptr<QueuedOutput> m_pQueue; // after the output and the engine it writes with
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    bool m_bToMediaEnd = false; // the range runs to the end of what the file holds
    double m_dOrigin = 0.0; // the input's own time at the range start
    unsigned char m_audioChunk[AUDIO_CHUNK_BYTES];

    // Output-format audio: its rate, bytes written, bytes of one sample of all channels, and
    // the most the range holds.
    int m_iAudioSampleRate = 0;
    int64_t m_llAudioBytesWritten = 0;
    int m_iAudioFrameBytes = 0;
    int64_t m_llAudioBytesLimit = 0;
    bool m_bAudioInputEnded = false;
    bool m_bSoundNeeded = false; // the kind plays no picture without sound (PSP)

    // Whether the output has a picture now and until when it stays; the latest decoded frame,
    // which waits for the next one to know until when it is on screen, unconverted or made
    // into a picture already (then m_pHeldFrame is empty).
    bool m_bHavePicture = false;
    double m_dPictureEnd = 0.0;
    bool m_bHolding = false;
    FramePtr m_pHeldFrame;
    double m_dHeldStart = 0.0;
    double m_dHeldEnd = 0.0; // as long as it would last on its own
    bool m_bVideoInputEnded = false;

    // Input clock: where the last frame started and how long it was taken to be.
    double m_dLastStart = 0.0;
    double m_dLastLength = 0.0;
    bool m_bHaveTimestamp = false;
    double m_dLastTimestamp = 0.0;

    int m_iStepsWithoutProgress = 0;
    bool m_bStepFailed = false;
};
