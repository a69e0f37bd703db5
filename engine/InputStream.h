#pragma once
// One media file opened for reading: at most one audio and one video stream, decoded on demand.
// Audio comes out as interleaved signed 16-bit samples at the stream's own rate and channel
// count; pictures in the decoder's pixel format and size. Times are seconds on the file's own
// time line (container start time included).

#include "engine/AVFrameQueue.h"
#include "engine/AudioSuccession.h"
#include "engine/CountedAudioClock.h"
#include "engine/DataQueue.h"
#include "engine/DecodedAudioConverter.h"
#include "engine/DisposablePictures.h"
#include "engine/FFmpegPtr.h"
#include "engine/LocalPlaylist.h"
#include "engine/MediaInfo.h"
#include "engine/StreamDecoder.h"
#include "engine/StreamShifts.h"
#include "engine/TimestampJumps.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PlaylistStart;

class InputStream {
public:
    // Opens `path` (the file system's bytes) without the skipped streams. iAudioTrack picks the
    // audio stream by its number among the file's audio streams (1 = first); 0 takes the one the
    // file marks as default, else the last. Throws a message when the file cannot be opened, the
    // audio track asked for does not exist (audio not skipped), or none of the wanted streams can
    // be decoded.
    InputStream(const char* path, bool skipAudio, bool skipVideo, int iAudioTrack = 0);
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    ~InputStream();

    tMediaInfo GetInfo() const { return m_Info; }
    // Seconds from the start of the media to the end of its last frame, as far as the file
    // holds it.
    double GetDuration() const { return m_dDuration; }
    // The file ends before the media its container announces (a cut download or copy).
    bool IsCutShort() const { return m_bCutShort; }
    // What the container announces; 0 when it announces nothing.
    double GetClaimedDuration() const { return m_dClaimedDuration; }
    double GetStartTime() const { return m_iStartTime / 1000000.0; }
    bool IsAudioPresent() const { return m_iAudioStream >= 0; }
    bool IsVideoPresent() const { return m_iVideoStream >= 0; }
    // Why a file without usable video has none: the failure that dropped its stream, or that it
    // has no video stream at all.
    std::string GetVideoProblem() const { return m_videoProblem.empty() ? "No video stream" : m_videoProblem; }
    // The file's audio streams, decodable or not.
    int GetAudioTrackCount() const { return static_cast<int>(m_AudioTracks.size()); }
    // "aac, 2 ch, 44100 Hz, eng" for tracks 1..GetAudioTrackCount(), with the kind of a track beside
    // the programme's own sound and the programme's name where the file holds several ("mp2, 2 ch,
    // 48000 Hz, deu, audio description, Das Erste"), and whether no decoder takes it ("unknown
    // codec, 6 ch, 48000 Hz, cannot be decoded"); empty for other numbers.
    std::string GetAudioTrackDescription(int iTrack) const;
    // The container's metadata tag `key` (format level), and the video stream's (video not
    // skipped); empty when absent.
    std::string GetTag(const char* key) const;
    std::string GetVideoTag(const char* key) const;
    // Number of the audio track decoded; 0 when none is.
    int GetAudioTrack() const;
    // Time of the last audio packet decoded.
    double GetAudioPosition() const { return m_dAudioPosition; }
    // Time of the last picture handed out.
    double GetVideoPosition() const { return m_dVideoPosition; }
    // How long the file says the last picture handed out stays on screen; 0 when it does not say.
    double GetVideoFrameLength() const { return m_dVideoFrameLength; }
    // Where the container says the pictures end, on their clock and within the media the file
    // holds; 0 when it does not say. The pictures a Theora encoder dropped or repeated are
    // packets of no data, which are not handed out: a still end of a recording lasts until then.
    double GetVideoEnd() const;
    // A picture this close after a time is on screen at it: its timestamp is rounded to the
    // stream's time base (by up to a millisecond in Matroska, WebM and FLV).
    double GetVideoSameTime() const;
    // The lower of the positions of the streams present.
    double GetPosition() const;
    // Bytes of one picture in the decoder's pixel format and size; 0 without video.
    int GetVideoFrameBufferSize() const;
    bool IsAllDataReaded() const { return m_bAllDataRead; }
    bool IsAudioEnded() const;
    bool IsVideoEnded() const;
    bool IsAllMediaEnded() const { return IsAudioEnded() && IsVideoEnded(); }

    // The next decoded picture, or null when this call produced none (IsVideoEnded() tells
    // whether more will come). The frame holds its own references to the decoder's picture
    // buffers: it stays valid after later decoding and seeks.
    FramePtr DecodeNextVideoFrame();
    // Fills exactly `bytes` bytes of `buffer` with the next audio; silence after the end.
    void DecodeNextAudioFrame(void* buffer, int bytes) { ReadAudio(buffer, bytes); }
    // The same, and tells how many of the bytes are the stream's own (fewer only at its end).
    int ReadAudio(void* buffer, int bytes);

    // Coarse seek of each stream not skipped to the key frame at or before `time`, emptying
    // what was buffered. False when the demuxer refuses; never throws.
    bool Seek(double time, bool skipAudio, bool skipVideo);
    bool Seek(double time) { return Seek(time, false, false); }
    // Lines the audio up so that the next byte handed out is the sound at `time`: what comes
    // before it is discarded, silence stands for a late start.
    bool CorrectAudioAfterSeek(double time);
    // Discards pictures until the next one handed out is the one on screen at `time`.
    bool CorrectVideoAfterSeek(double time);
    // Coarse seek, then both streams corrected to `time`.
    bool SeekAccurate(double time);
    // Audio not yet decoded is lined up with `time` when it is (see CorrectAudioAfterSeek).
    void AlignAudioTo(double time);
    // Positions two inputs of one file (video-only and audio-only) at the same instant.
    static bool SeekStreamsSync(InputStream& videoInput, InputStream& audioInput, double time);
    // SeekAccurate, for a caller that holds `shown`, the picture last handed out: when `time`
    // is not before it and no key frame lies between what was decoded and `time`, decoding
    // goes on from there instead of seeking back. The same picture comes next either way.
    bool MoveVideoAccurate(double time, FramePtr shown);

    // The pictures handed out from now on are used only as the picture on screen at `first`,
    // first + `step`, ... (seconds on the file's time line): a picture that no other refers to
    // and that is on screen at none of those times is not decoded. A picture stays on screen
    // until the next one, or as long as it says or one frame period when that is longer.
    // A step of 0 decodes every picture.
    void ShowOnlyAt(double first, double step);
    // The pictures are shown `factor` times smaller each way (or more): from 4 on, the decoder
    // leaves out deblocking such a picture cannot show (that of B-pictures).
    void ShowReducedBy(double factor);

private:
    struct StaticInit {
        StaticInit();
    };

    // Opens the file and reads what its streams are; bFurther reads further in.
    void OpenAndProbe(const char* path, bool bFurther);
    // The file has streams of the kind (video, audio) and the probe learnt the shape of none.
    static bool IsNothingKnownOf(const AVFormatContext& context, AVMediaType eKind);
    // The audio streams to take when no track is asked for, the best first.
    std::vector<int> AutomaticAudioStreams() const;
    // Opens the decoder of the first of `streams` that has one; no audio when none does. Unless
    // bShapeMayComeLate, a stream whose rate and channels the probe did not learn is passed over.
    void OpenFirstDecodableAudio(const std::vector<int>& streams, bool bShapeMayComeLate);
    // The video streams, the best first, cover art left out: those that carry a picture, the one
    // the container marks to be played, else (outside broadcasts) the largest, else the last.
    std::vector<int> VideoStreamsInTurn() const;
    // Opens the first of them that opens; when none does, m_videoProblem tells why the best
    // cannot.
    void OpenFirstDecodableVideo(const std::vector<int>& streams);
    void InitAudioStream();
    void OpenAudioDecoder();
    // Whether a stream may carry the followed sound on: audio of the same programme, the same
    // language and kind, that can be decoded.
    bool IsSuccessorCandidate(int iStream) const;
    // The followed stream has fallen silent where its successor began: decoding goes on there.
    void FollowAudioOn();
    void InitVideoStream();
    void GetVideoStreamInfo();
    double MeasureFrameRate();
    void ReadPacket();
    void DecodeAudio();
    void DecodeAudioStep();
    void PlaceAudioFrame(const AVFrame& frame);
    // Takes up to lBytes off what must still be dropped before the aligned time; how many went.
    long DropBeforeAlignment(long lBytes);
    bool IsJumpAbsorbed(const TimestampJumps& other, double dFrom, double dTo);
    // How far the clock jumped (in every stream) between a picture at dBefore and the next one,
    // at dTime: taken off, the next one follows by one frame period; 0 where it did not jump.
    double ClockJumpBetween(double dBefore, double dTime);
    bool IsDiscontinuousFormat() const;
    void DecodeVideo();
    void DrainAudio();
    bool SendAudio(const AVPacket& packet);
    void TakeAudioFrame(FramePtr frame);
    // Lays the frame on the stream's clock and queues its samples.
    void QueueAudioFrame(const AVFrame& frame);
    // The held frames, dated back from the time of the frame after them where that is known.
    void QueueUndatedAudio(const AVFrame* pDatedAfter);
    void QueueAudio(std::unique_ptr<char[]> samples, long iBytes);
    FramePtr MatchAnnouncedPicture(FramePtr frame);
    void DecodeIntoFrameQueue();
    FramePtr HandOut(FramePtr frame);
    bool PictureTime(const AVFrame& frame, double& dTime) const;
    bool SeekVideoNotAfter(double time);
    // Where the sound starts, on the file's clock.
    double AudioStreamStart() const;
    // The first sound after a seek starts well after the time, or none comes though the
    // container says the sound runs past it, while the sound started before.
    bool IsAudioLandingLate(double time) const;
    bool SeekVideoToFirstByte();
    // The demuxer opened again, at the start of the file or where *pStart says; false when it
    // cannot be.
    bool ReopenAt(PlaylistStart* pStart);
    // The demuxer opened again at the start of the file, or of the last of a playlist's segments
    // where the streams wanted start not after the time (by their own packets: a playlist's
    // durations may be rounded).
    bool ReopenNotAfter(double time, bool skipAudio, bool skipVideo);
    // The latest of the times of the streams' first packets read next; none where one of the
    // streams wanted gives none.
    std::optional<double> FirstPacketsTime(bool skipAudio, bool skipVideo);
    // The segment of the playlist the time is in; 0 where segments are not told.
    size_t SegmentAt(double time) const;
    // After the demuxer moved: the sound decoded so far is gone, and it lines up from dPosition.
    void RestartAudioAt(double dPosition);
    // After the demuxer moved: the video decoded so far is gone, and untimed pictures count
    // from dPosition; packet times before and after the move are no jump.
    void RestartVideoAt(double dPosition);
    void RestartReading();
    bool IsKeyFrameBefore(double time) const;
    // bSeekFirst: from a coarse seek (SeekVideoNotAfter), else from the pictures queued.
    bool CorrectVideoLeavingOutUnseen(double time, bool bSeekFirst);
    // The packets show that the picture after this one in presentation order comes after `time`.
    bool IsNextPictureAfter(const AVFrame& picture, double time);
    AVDiscard VideoDiscardFor(const AVPacket& packet);
    bool IsNeverShown(const AVPacket& packet);
    // Where the packets tell it: from when until when the packet's picture is on screen.
    bool FindTimeOnScreen(const AVPacket& packet, double& dStart, double& dEnd);
    // While a seek leaves pictures out: the packet's picture is off the screen again before the
    // time sought (see m_dLeaveOutBefore); dStart: from when it was to show, at the latest.
    bool IsOffScreenBefore(const AVPacket& packet, double& dStart);
    bool IsSampledWithin(double from, double to) const;
    bool FindNextPresentation(int64_t iPts, int64_t& iNext, bool& bEarlier);
    void RememberSentPicture(const AVPacket& packet);
    bool IsAudioDecoded() const;
    double StreamTime(int iStream, int64_t iTimestamp) const;
    // The seconds of sound an audio timestamp stands for.
    double AudioTime(int64_t iTimestamp) const;
    double AudioLateForReordering(int iVideoStream) const;

    InputFormatContextPtr m_pFormatContext;
    StreamShifts m_StreamShifts; // streams on clocks of their own, moved to start with the rest
    std::vector<int> m_AudioTracks; // stream indices of the file's audio streams, in order
    int m_iAudioStream = -1;
    int m_iVideoStream = -1;
    std::string m_videoProblem; // the decoder's failure that dropped the video stream
    tMediaInfo m_Info;
    double m_dDuration = 0.0;
    double m_dClaimedDuration = 0.0;
    bool m_bCutShort = false;
    double m_dAudioPosition = 0.0;
    double m_dVideoPosition = 0.0;
    double m_dVideoFrameLength = 0.0;
    // Present exactly for the streams decoded.
    std::optional<StreamDecoder> m_AudioDecoder;
    std::optional<StreamDecoder> m_VideoDecoder;
    DataQueue m_AudioData;
    AVFrameQueue m_VideoFrames;
    bool m_bAllDataRead = false;
    int64_t m_iStartTime = 0; // microseconds

    PacketPtr m_pReadPacket; // what the demuxer reads into
    const uint8_t* m_pAmrFrameSizes = nullptr; // AMR: frame sizes by mode, to split packets
    DecodedAudioConverter m_AudioConverter;
    SwsContextPtr m_pScaler; // for pictures that differ from the announced size
    AVRational m_AnnouncedSampleAspect{1, 1}; // the shape of a stored pixel GetInfo() tells
    // Decoded audio is laid on the stream's clock: gaps become silence. The clock time at the
    // end of what was queued (NaN before the first frame), where the first frame must start
    // (NaN: where it does), and bytes still to be dropped to reach that start.
    double m_dAudioDataEnd = std::numeric_limits<double>::quiet_NaN();
    double m_dAudioAlignTo = std::numeric_limits<double>::quiet_NaN();
    long m_lAudioDropBytes = 0;
    double m_dAudioLandedAt = std::numeric_limits<double>::quiet_NaN(); // the first packet's time since the seek
    // Where the sound's first packet since opening or seeking could not be decoded, the packets
    // wait for one the container times.
    enum class AudioStart { FirstPacket, AwaitingTimedPacket, Started } m_eAudioStart = AudioStart::FirstPacket;
    int m_iAudioPacketsAwaited = 0;
    // Sound decoded since the seek before any that tells its time (the library's HLS seek gives
    // a segment's first frames none): held, to be dated back from the first frame that does.
    std::deque<FramePtr> m_UndatedAudio;
    // Seconds taken off each stream's timestamps for clock jumps absorbed since the last seek.
    double m_dAudioOffset = 0.0;
    double m_dVideoOffset = 0.0;
    bool m_bVideoTimeKnown = false; // a picture with a time was handed out since the seek
    // After a seek, video packets wait for one marked as a key frame: a demuxer without an index
    // (MPEG-TS) may land between key frames, and the HEVC decoder makes up the pictures those
    // refer to (the H.264 decoder decodes them to throw them away). Where many packets come
    // without a mark, the stream marks none: given up for it.
    bool m_bVideoKeysMarked = false;
    int m_iPacketsBeforeKey = -1; // left out since the seek while waiting; -1: not waiting
    // Packet times of the file's audio and video streams, watched for clock jumps.
    TimestampJumps m_AudioJumps;
    TimestampJumps m_VideoJumps;
    // While an accurate seek discards pictures: the time sought, NaN when all are decoded.
    // Pictures off the screen again before it may be left out (those no other refers to); where
    // the packets cannot tell how long a picture stays, those from before the margin's start.
    double m_dLeaveOutBefore = std::numeric_limits<double>::quiet_NaN();
    double m_dLeaveOutMarginStart = 0.0;
    // The latest time a picture that may have been left out was to show from (-inf: none).
    double m_dLeftOutUntil = -std::numeric_limits<double>::infinity();
    DisposablePictures m_DisposablePictures;
    // The times pictures are taken at (see ShowOnlyAt); a step of 0 takes every picture.
    double m_dSampleFirst = 0.0;
    double m_dSampleStep = 0.0;
    // Presentation times of the latest video packets decided on since the seek: the neighbours
    // that tell how long a picture stays on screen.
    std::deque<int64_t> m_SentPts;
    int64_t m_iLastSentTime = AV_NOPTS_VALUE; // decoding time of the latest of them
    // Where the demuxer's index holds decoding times (MP4, MOV): how much later than that a
    // key frame is shown, at most, as far as the key frames sent tell; 0 for other indexes.
    int64_t m_iKeyShownAfterIndex = 0;
    bool m_bUntimedVideo = false; // a video packet without a time came: every picture counts
    // The container keeps no presentation times, only counts (AVI): pictures carry their
    // decoding times alone, and the sound's times are counted from the bytes before it, at the
    // mean bit rate where a track of varying rate is stored as if constant. Those wander around
    // the sound, which has no gaps there: it is laid end to end from the first frame's time.
    bool m_bTimesCounted = false;
    // Playlists whose seeks go wrong: HLS of fragmented MP4 finds nothing after a seek (the
    // library serves the segment sought without the setup the segments share); GStreamer's DASH
    // of MPEG-TS, whose manifest counts from 0 where its segments' clock stands at an hour, finds
    // nothing at the media's times; and where an HLS playlist's clocks break, the library finds
    // the segment by the playlist while its pictures tell times of another clock. Each seek
    // opens the file again and reads from its start, and decoding forward finds the time, the
    // clock's breaks followed over; forward moves decode on.
    bool m_bReopenToSeek = false;
    bool m_bClockBreaks = false; // an HLS playlist that marks breaks in its segments' clocks
    // An HLS playlist whose segments tell times on one clock: a seek opens it at the segment
    // the time is in (at those of each of a master playlist's own).
    bool m_bSeekToSegment = false;
    // The segments of the (first) media playlist: a move forward past the next one seeks.
    std::optional<PlaylistSegments> m_Segments;
    std::string m_Path;
    // Their real times, measured at the first seek (nothing where they are right).
    std::optional<CountedAudioClock> m_CountedAudioClock;
    // Seconds the muxer started the sound late to keep with pictures timed as a decoder hands
    // them out; taken off the sound's times as the decoder's hold is off the pictures'.
    double m_dAudioLateForReordering = 0.0;
    bool m_bAudioClockMeasured = false;
    // In broadcasts, the automatic track's sound follows on where it moves to another stream.
    bool m_bAudioFollowsOn = false;
    std::vector<int> m_FollowedProgrammes; // the ids of the programmes it belongs to at the start
    AudioSuccession m_AudioSuccession;

    static StaticInit m_StaticInit;
};
