#include "engine/InputStream.h"

#include "engine/FrameRate.h"
#include "engine/InputContainer.h"
#include "engine/LocalFile.h"
#include "engine/LocalPlaylist.h"
#include "engine/MediaError.h"
#include "engine/MediaExtent.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

InputStream::StaticInit InputStream::m_StaticInit;

InputStream::StaticInit::StaticInit()
{
    // Damaged inputs make decoders chatty; only real errors reach stderr.
    av_log_set_level(AV_LOG_ERROR);
}

namespace {
// Bytes of one stored AMR frame, its mode byte included, by the mode in that byte.
const uint8_t kAmrNbFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 1, 1, 1, 1, 1, 1, 1};
const uint8_t kAmrWbFrameSizes[16] = {18, 24, 33, 37, 41, 47, 51, 59, 61, 6, 1, 1, 1, 1, 1, 1};

// How far a second look for a picture reads, where the first found none: a minute of media,
// at most 64 MiB.
constexpr int64_t kFurtherProbeSeconds = 60;
constexpr int64_t kFurtherProbeBytes = 64 << 20;
// Forward gaps in the audio's timestamps up to this are jitter; longer ones become silence.
constexpr double kAudioGapSeconds = 0.04;
// Without another stream to compare with, a jump this long is not a gap in a recording.
constexpr double kImplausibleGapSeconds = 10.0;
// Packets read ahead at most to see whether the other stream jumps too.
constexpr int kMaxJumpReadAhead = 2000;
// Video packets after a seek without a key frame, at most, in a stream that marks them (half a
// minute at 30 fps: longer than the key-frame intervals encoders write).
constexpr int kMostPacketsBeforeKey = 1000;
// Sound packets passed over at most while waiting for one the container times (a stream
// might time none).
constexpr int kMostAudioPacketsAwaited = 32;
// Frames of sound held for a time at most (a few seconds of any codec's).
constexpr size_t kMostUndatedAudioFrames = 256;
// Every AMR frame, narrow or wide band, is 20 ms of sound.
constexpr AVRational kAmrFrameLength = {1, 50};
// The shape of sound from a chosen track not seen yet: what broadcasts send.
constexpr int kLateShapeRate = 48000;
constexpr int kLateShapeChannels = 2;

// The probe learnt the stream's shape: its pictures' size and format, its sound's rate and
// channels. A stream that starts after the probed part, or carries nothing, has none.
bool IsShapeKnown(const AVCodecParameters& par)
{
    if (par.codec_type == AVMEDIA_TYPE_VIDEO)
        return par.format != AV_PIX_FMT_NONE && par.width > 0 && par.height > 0;
    return par.sample_rate > 0 && par.ch_layout.nb_channels > 0;
}

// The decoder knows the sound's rate and channels (from the probe or its own setup data).
bool IsSoundShapeKnown(const AVCodecContext& codec)
{
    return codec.sample_rate > 0 && codec.ch_layout.nb_channels > 0;
}

double RateOf(AVRational rate)
{
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}
} // namespace

InputStream::InputStream(const char* path, bool skipAudio, bool skipVideo, int iAudioTrack)
{
    m_pReadPacket.reset(av_packet_alloc());
    if (!m_pReadPacket)
        throw MediaError("Can't add new video packet to queue.");
    OpenAndProbe(path, false);
    // A picture or a sound that starts long after the other (a recording begun before it came,
    // a muxer that wrote stretches of one first) lies beyond what the libraries look at:
    // looked for again, further in. Only such files pay for it.
    if (IsNothingKnownOf(*m_pFormatContext, AVMEDIA_TYPE_VIDEO) ||
        IsNothingKnownOf(*m_pFormatContext, AVMEDIA_TYPE_AUDIO))
        OpenAndProbe(path, true);
    // Where the container tells no length, or the streams start far apart, or the length may
    // count from 0, or the file is cut before the end it tells, the packets are read once, for
    // the streams' spans and the length.
    const bool bRunsPastTheFile = RunsPastTheFileEnd(*m_pFormatContext, path);
    std::optional<tScannedSpans> scanned;
    if (!IsLengthTold(*m_pFormatContext) || StreamShifts::AreStartsFarApart(*m_pFormatContext) ||
        MayCountTheLengthFromZero(*m_pFormatContext) || bRunsPastTheFile)
        scanned = ScanStreamSpans(path);
    if (scanned)
        MendLengthCountedFromZero(*m_pFormatContext, *scanned);
    m_StreamShifts = StreamShifts::Realign(*m_pFormatContext, scanned ? &*scanned : nullptr);
    AVFormatContext* pContext = m_pFormatContext.get();
    const InputContainer eContainer = ContainerOf(*pContext);
    m_bTimesCounted = eContainer == InputContainer::Avi;
    m_Path = path;
    if (eContainer == InputContainer::Playlist) {
        m_bClockBreaks = HasClockBreaks(path);
        m_bReopenToSeek = m_bClockBreaks || HasSharedSegmentSetup(path);
        m_bSeekToSegment = m_bReopenToSeek && !m_bClockBreaks;
        // A master playlist's variants are cut alike, as players switch between them.
        const std::vector<std::string> media = m_bSeekToSegment ? MediaPlaylistsOf(path) : std::vector<std::string>();
        if (!media.empty())
            m_Segments = PlaylistSegments::Read(media.front());
    } else if (eContainer == InputContainer::Mxf && bRunsPastTheFile) {
        // The index went with the footer: the demuxer guesses a seek's place by the bit rate and
        // gives it the time sought, so the file is read from its start.
        m_bReopenToSeek = true;
    } else if (eContainer == InputContainer::Manifest) {
        // The manifest's seeks go by its own times, from 0, not by the segments' clock.
        constexpr int64_t kClockFromZero = AV_TIME_BASE;
        m_bReopenToSeek = pContext->start_time != AV_NOPTS_VALUE && std::llabs(pContext->start_time) > kClockFromZero;
    }

    for (unsigned i = 0; i < pContext->nb_streams; ++i) {
        if (pContext->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            m_AudioTracks.push_back(static_cast<int>(i));
    }
    const std::vector<int> videoChoices = VideoStreamsInTurn();
    m_iVideoStream = videoChoices.empty() ? -1 : videoChoices.front();
    std::vector<int> audioChoices = AutomaticAudioStreams();
    if (!skipAudio) {
        if (iAudioTrack < 0 || iAudioTrack > GetAudioTrackCount())
            throw MediaError("Audio track not present.");
        if (iAudioTrack > 0)
            audioChoices = {m_AudioTracks[iAudioTrack - 1]};
        m_iAudioStream = audioChoices.empty() ? -1 : audioChoices.front();
    }
    // Where clocks may jump, the other stream's timestamps are watched even when it is skipped.
    m_AudioJumps = TimestampJumps(audioChoices.empty() ? -1 : audioChoices.front());
    m_VideoJumps = TimestampJumps(m_iVideoStream);
    const int iPictureStream = m_iVideoStream;
    if (skipVideo)
        m_iVideoStream = -1;
    if (m_iAudioStream < 0 && m_iVideoStream < 0)
        throw MediaError("Input file is empty, can't find audio or video streams. Or all streams is skipped.");

    if (m_iAudioStream >= 0)
        OpenFirstDecodableAudio(audioChoices, iAudioTrack > 0);
    if (m_iVideoStream >= 0)
        OpenFirstDecodableVideo(videoChoices);
    // The sound keeps with the pictures, whether this input shows them or another one does.
    m_dAudioLateForReordering = AudioLateForReordering(skipVideo ? iPictureStream : m_iVideoStream);

    m_bAudioFollowsOn = m_iAudioStream >= 0 && iAudioTrack == 0 && IsDiscontinuousFormat();
    for (AVProgram* pProgram = nullptr; (pProgram = av_find_program_from_stream(pContext, pProgram, m_iAudioStream));)
        m_FollowedProgrammes.push_back(pProgram->id);
    // The demuxer need not even read what nobody decodes; where clocks may jump, the other
    // stream's timestamps tell a jump from a gap, and another stream may carry the sound on.
    for (unsigned i = 0; i < pContext->nb_streams; ++i) {
        const int iStream = static_cast<int>(i);
        const bool bWatched =
            IsDiscontinuousFormat() && (iStream == m_AudioJumps.Stream() || iStream == m_VideoJumps.Stream());
        if (iStream != m_iAudioStream && iStream != m_iVideoStream && !bWatched && !IsSuccessorCandidate(iStream))
            pContext->streams[i]->discard = AVDISCARD_ALL;
    }

    if (m_iAudioStream >= 0) {
        // A chosen track that starts past what the libraries looked at tells its shape only when
        // it comes: until then it is silence, in a shape any sound converts to.
        const AVCodecContext& codec = m_AudioDecoder->Codec();
        m_Info.bAudioShapeKnown = IsSoundShapeKnown(codec);
        m_Info.iSampleRate = m_Info.bAudioShapeKnown ? codec.sample_rate : kLateShapeRate;
        m_Info.iChannels = m_Info.bAudioShapeKnown ? codec.ch_layout.nb_channels : kLateShapeChannels;
        m_AudioConverter.SetOutput(m_Info.iSampleRate, m_Info.iChannels);
    }
    GetVideoStreamInfo();
    if (m_iAudioStream < 0 && m_iVideoStream < 0)
        throw MediaError(
            "Input file is empty, can't find supported audio or video streams. Or all streams is skipped.");

    const tMediaExtent extent = FindMediaExtent(*pContext, scanned ? &*scanned : nullptr, bRunsPastTheFile);
    m_dDuration = extent.dDuration;
    m_dClaimedDuration = extent.dClaimed;
    m_bCutShort = extent.bCutShort;
    m_iStartTime = pContext->start_time != AV_NOPTS_VALUE ? pContext->start_time : 0;
}

InputStream::~InputStream() = default;

void InputStream::OpenAndProbe(const char* path, bool bFurther)
{
    std::string reason;
    m_pFormatContext = OpenLocalInput(path, &reason);
    if (!m_pFormatContext)
        throw MediaError("Can't open input file.", reason, path ? path : "");
    if (bFurther) {
        m_pFormatContext->max_analyze_duration = kFurtherProbeSeconds * AV_TIME_BASE;
        m_pFormatContext->probesize = kFurtherProbeBytes;
    }
    const int iFound = avformat_find_stream_info(m_pFormatContext.get(), nullptr);
    if (iFound < 0)
        throw MediaError("Can't read information about stream.", iFound, path);
}

bool InputStream::IsNothingKnownOf(const AVFormatContext& context, AVMediaType eKind)
{
    bool bAny = false;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.codecpar->codec_type != eKind || (stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (IsShapeKnown(*stream.codecpar))
            return false;
        bAny = true;
    }
    return bAny;
}

namespace {
// Audio tracks that go beside a programme's own sound, as the track list names them.
const struct {
    int iFlags;
    const char* szKind;
} kSupplementaryAudio[] = {{AV_DISPOSITION_COMMENT, "commentary"},
                           {AV_DISPOSITION_VISUAL_IMPAIRED | AV_DISPOSITION_DESCRIPTIONS, "audio description"},
                           {AV_DISPOSITION_HEARING_IMPAIRED, "for the hard of hearing"},
                           {AV_DISPOSITION_CLEAN_EFFECTS, "without dialogue"}};

std::string TagOf(const AVDictionary* pTags, const char* key)
{
    const AVDictionaryEntry* pEntry = key ? av_dict_get(pTags, key, nullptr, 0) : nullptr;
    return pEntry && pEntry->value ? pEntry->value : "";
}

// How the track list names a track of this disposition; null for a programme's own sound.
const char* SupplementaryKind(int iDisposition)
{
    for (const auto& kind : kSupplementaryAudio)
        if (iDisposition & kind.iFlags)
            return kind.szKind;
    return nullptr;
}

// The audio streams of the programmes that carry the picture; none where no programme lists
// both. A broadcast recording may hold several programmes, radio among them; their sound does
// not go with this picture.
std::vector<int> AudioWithThePicture(AVFormatContext& context, int iVideoStream, const std::vector<int>& audioTracks)
{
    std::vector<int> tracks;
    for (const int iStream : audioTracks) {
        AVProgram* pProgram = nullptr;
        while (iVideoStream >= 0 && (pProgram = av_find_program_from_stream(&context, pProgram, iVideoStream))) {
            const unsigned* pBegin = pProgram->stream_index;
            const unsigned* pEnd = pBegin + pProgram->nb_stream_indexes;
            if (std::find(pBegin, pEnd, static_cast<unsigned>(iStream)) != pEnd) {
                tracks.push_back(iStream);
                break;
            }
        }
    }
    return tracks;
}

// Where a container marks one of several streams as the one to play (MP4's enabled track,
// Matroska's default flag), that one goes first; many muxers mark all of them, broadcasts none.
bool PutTheSingleMarkedFirst(const AVFormatContext& context, std::vector<int>::iterator begin,
                             std::vector<int>::iterator end)
{
    const auto isMarked = [&](int iStream) {
        return (context.streams[iStream]->disposition & AV_DISPOSITION_DEFAULT) != 0;
    };
    const auto marked = std::find_if(begin, end, isMarked);
    if (std::count_if(begin, end, isMarked) != 1)
        return false;
    std::rotate(begin, marked, marked + 1);
    return true;
}
} // namespace

std::vector<int> InputStream::AutomaticAudioStreams() const
{
    std::vector<int> candidates = AudioWithThePicture(*m_pFormatContext, m_iVideoStream, m_AudioTracks);
    if (candidates.empty())
        candidates = m_AudioTracks;
    // The last first, the programme's own sound before commentary and audio description (TV
    // recordings list those after it), and among the former a mark that singles one out (many
    // muxers mark every track).
    std::reverse(candidates.begin(), candidates.end());
    const auto disposition = [this](int iStream) { return m_pFormatContext->streams[iStream]->disposition; };
    auto ownEnd = std::stable_partition(candidates.begin(), candidates.end(),
                                        [&](int iStream) { return !SupplementaryKind(disposition(iStream)); });
    if (ownEnd == candidates.begin())
        ownEnd = candidates.end();
    PutTheSingleMarkedFirst(*m_pFormatContext, candidates.begin(), ownEnd);
    return candidates;
}

std::vector<int> InputStream::VideoStreamsInTurn() const
{
    std::vector<int> streams;
    for (unsigned i = m_pFormatContext->nb_streams; i-- > 0;) {
        const AVStream* pStream = m_pFormatContext->streams[i];
        if (pStream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(pStream->disposition & AV_DISPOSITION_ATTACHED_PIC)) // cover art is no video
            streams.push_back(static_cast<int>(i));
    }
    // The last, unless the probe saw no picture in it (a programme off the air leaves its stream
    // in a broadcast's tables without sending anything) or another is marked as the one to play:
    // a phone's depth map, a second angle or a cover added as a one-picture track go beside the
    // film. Where the marks tell nothing and no broadcast's programmes order the streams, the
    // film is the largest picture (a master playlist's programmes are one picture's sizes).
    const auto shownEnd = std::stable_partition(streams.begin(), streams.end(), [this](int iStream) {
        return IsShapeKnown(*m_pFormatContext->streams[iStream]->codecpar);
    });
    const bool bProgrammesOrder =
        m_pFormatContext->nb_programs > 0 && ContainerOf(*m_pFormatContext) != InputContainer::Playlist;
    if (!PutTheSingleMarkedFirst(*m_pFormatContext, streams.begin(), shownEnd) && !bProgrammesOrder) {
        const auto area = [this](int iStream) {
            const AVCodecParameters& par = *m_pFormatContext->streams[iStream]->codecpar;
            return int64_t(par.width) * par.height;
        };
        std::stable_sort(streams.begin(), shownEnd, [&](int iA, int iB) { return area(iA) > area(iB); });
    }
    return streams;
}

void InputStream::OpenFirstDecodableVideo(const std::vector<int>& streams)
{
    std::string firstProblem;
    for (const int iStream : streams) {
        m_iVideoStream = iStream;
        try {
            InitVideoStream();
            m_VideoJumps = TimestampJumps(iStream);
            return;
        } catch (const MediaError& error) {
            m_VideoDecoder.reset();
            if (firstProblem.empty())
                firstProblem = error.what();
        }
    }
    m_iVideoStream = -1;
    m_videoProblem = firstProblem;
}

void InputStream::OpenFirstDecodableAudio(const std::vector<int>& streams, bool bShapeMayComeLate)
{
    // A track without a decoder, or one that starts too late for its parameters to be known
    // (a broadcast that moves its sound to another stream midway), gives way to the next.
    for (const int iStream : streams) {
        m_iAudioStream = iStream;
        try {
            if (bShapeMayComeLate)
                OpenAudioDecoder();
            else
                InitAudioStream();
            m_AudioJumps = TimestampJumps(iStream);
            return;
        } catch (const MediaError&) {
            m_AudioDecoder.reset();
        }
    }
    m_iAudioStream = -1;
}

int InputStream::GetAudioTrack() const
{
    const auto found = std::find(m_AudioTracks.begin(), m_AudioTracks.end(), m_iAudioStream);
    return m_iAudioStream >= 0 && found != m_AudioTracks.end() ? static_cast<int>(found - m_AudioTracks.begin()) + 1
                                                               : 0;
}

std::string InputStream::GetAudioTrackDescription(int iTrack) const
{
    if (iTrack < 1 || iTrack > GetAudioTrackCount())
        return std::string();
    const AVStream* pStream = m_pFormatContext->streams[m_AudioTracks[iTrack - 1]];
    const AVCodecParameters& par = *pStream->codecpar;
    std::string text = par.codec_id == AV_CODEC_ID_NONE ? "unknown codec" : avcodec_get_name(par.codec_id);
    // A track that starts late in the file may not have told its shape yet.
    if (par.ch_layout.nb_channels > 0 && par.sample_rate > 0)
        text += ", " + std::to_string(par.ch_layout.nb_channels) + " ch, " + std::to_string(par.sample_rate) + " Hz";
    // "und" is what muxers write when nobody said.
    const AVDictionaryEntry* pLanguage = av_dict_get(pStream->metadata, "language", nullptr, 0);
    if (pLanguage && *pLanguage->value && std::strcmp(pLanguage->value, "und") != 0)
        text += std::string(", ") + pLanguage->value;
    if (const char* szKind = SupplementaryKind(pStream->disposition))
        text += std::string(", ") + szKind;
    // In a recording of several programmes, the channel it belongs to.
    const AVProgram* pProgram = m_pFormatContext->nb_programs > 1
        ? av_find_program_from_stream(m_pFormatContext.get(), nullptr, pStream->index)
        : nullptr;
    const AVDictionaryEntry* pService =
        pProgram ? av_dict_get(pProgram->metadata, "service_name", nullptr, 0) : nullptr;
    if (pService && *pService->value)
        text += std::string(", ") + pService->value;
    if (!avcodec_find_decoder(par.codec_id))
        text += ", cannot be decoded";
    return text;
}

void InputStream::InitAudioStream()
{
    OpenAudioDecoder();
    if (!IsSoundShapeKnown(m_AudioDecoder->Codec()))
        throw MediaError("Can't open audio codec.");
}

void InputStream::OpenAudioDecoder()
{
    const tDecoderMessages messages = {"Can't find decoder for audio stream. This audio compression not supported.",
                                       "Can't open audio codec.", "Can't write to queue audio data."};
    m_AudioDecoder.emplace(*m_pFormatContext->streams[m_iAudioStream], false, messages,
                           [this](FramePtr frame) { TakeAudioFrame(std::move(frame)); });
    // 3GPP files may store many AMR frames in one packet, and the decoder takes only the first.
    const AVCodecID eCodec = m_AudioDecoder->Codec().codec_id;
    m_pAmrFrameSizes = eCodec == AV_CODEC_ID_AMR_NB ? kAmrNbFrameSizes
        : eCodec == AV_CODEC_ID_AMR_WB              ? kAmrWbFrameSizes
                                                    : nullptr;
}

bool InputStream::IsSuccessorCandidate(int iStream) const
{
    if (!m_bAudioFollowsOn || iStream == m_iAudioStream)
        return false;
    const AVStream& stream = *m_pFormatContext->streams[iStream];
    const AVStream& followed = *m_pFormatContext->streams[m_iAudioStream];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
        SupplementaryKind(stream.disposition) != SupplementaryKind(followed.disposition))
        return false;
    const std::string language = TagOf(stream.metadata, "language");
    const std::string followedLanguage = TagOf(followed.metadata, "language");
    if (!language.empty() && !followedLanguage.empty() && language != followedLanguage)
        return false;
    // A recording of several programmes: the followed one's own. When its tables change, they
    // list the new streams in place of the old.
    bool bSameProgramme = m_FollowedProgrammes.empty();
    for (AVProgram* pProgram = nullptr;
         !bSameProgramme && (pProgram = av_find_program_from_stream(m_pFormatContext.get(), pProgram, iStream));)
        bSameProgramme = std::find(m_FollowedProgrammes.begin(), m_FollowedProgrammes.end(), pProgram->id) !=
            m_FollowedProgrammes.end();
    return bSameProgramme && avcodec_find_decoder(stream.codecpar->codec_id);
}

void InputStream::FollowAudioOn()
{
    // What the followed stream's decoder and resampler still hold comes first.
    DrainAudio();
    m_AudioConverter.Reset();
    auto [iStream, packets] = m_AudioSuccession.TakeSuccessor();
    const int iFollowed = m_iAudioStream;
    m_iAudioStream = iStream;
    try {
        OpenAudioDecoder();
    } catch (const MediaError&) {
        m_iAudioStream = iFollowed;
        OpenAudioDecoder();
        return;
    }
    m_pFormatContext->streams[iStream]->discard = AVDISCARD_DEFAULT;
    m_AudioJumps = TimestampJumps(iStream);
    for (const PacketPtr& packet : packets)
        if (!m_AudioDecoder->Packets().Put(*packet))
            throw MediaError("Can't add new audio packet to queue.");
}

void InputStream::InitVideoStream()
{
    const tDecoderMessages messages = {"Can't find decoder for video stream. This video compression not supported.",
                                       "Can't open video codec.", "Can't allocate new video frame."};
    m_VideoDecoder.emplace(*m_pFormatContext->streams[m_iVideoStream], true, messages,
                           [this](FramePtr frame) { m_VideoFrames.Put(MatchAnnouncedPicture(std::move(frame))); });
    const AVCodecContext& codec = m_VideoDecoder->Codec();
    if (codec.width <= 0 || codec.height <= 0 || codec.pix_fmt == AV_PIX_FMT_NONE)
        throw MediaError("Can't open video codec.");
    m_DisposablePictures = DisposablePictures(codec.codec_id, codec.extradata, codec.extradata_size);
    // Their parsers and their containers mark every picture decoding can start at (H.264's
    // recovery points too).
    m_bVideoKeysMarked = codec.codec_id == AV_CODEC_ID_HEVC || codec.codec_id == AV_CODEC_ID_H264;
    // A recording cut anywhere starts between key frames, and the HEVC decoder would make up the
    // pictures those refer to: grey smears until the first key frame. (The H.264 decoder shows
    // nothing before its recovery point, also where nothing is marked.)
    m_iPacketsBeforeKey = codec.codec_id == AV_CODEC_ID_HEVC ? 0 : -1;
}

void InputStream::GetVideoStreamInfo()
{
    if (m_iVideoStream < 0) {
        m_Info.iWidth = m_Info.iHeight = -1;
        m_Info.ePixelFormat = AV_PIX_FMT_NONE;
        m_Info.dFps = -1.0;
        return;
    }
    const AVCodecContext& codec = m_VideoDecoder->Codec();
    m_Info.iStoredWidth = codec.width;
    m_Info.iStoredHeight = codec.height;
    m_Info.ePixelFormat = codec.pix_fmt;
    m_Info.bFieldsWoven = codec.codec_id != AV_CODEC_ID_HEVC;

    AVStream* pStream = m_pFormatContext->streams[m_iVideoStream];
    const AVRational sar = av_guess_sample_aspect_ratio(m_pFormatContext.get(), pStream, nullptr);
    m_AnnouncedSampleAspect = sar.num > 0 && sar.den > 0 ? sar : AVRational{1, 1};
    size_t iMatrixSize = 0;
    const uint8_t* pMatrix = av_stream_get_side_data(pStream, AV_PKT_DATA_DISPLAYMATRIX, &iMatrixSize);
    m_Info.orientation = OrientationFromDisplayMatrix(
        pMatrix && iMatrixSize >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(pMatrix) : nullptr);
    m_Info = ShownWithSampleAspect(m_Info, av_q2d(m_AnnouncedSampleAspect));

    m_Info.dFps =
        PlayerFrameRate(RateOf(pStream->r_frame_rate), RateOf(pStream->avg_frame_rate), RateOf(codec.framerate));

    // Without a frame count the rates above are the container's claims, as AVI's always are (a
    // copy from a finer clock says 50 for 25 pictures a second): check them against the
    // timestamps, as a variable-rate recording breaks them. Theora codes one rate: the pictures
    // its encoder drops are repeats, which leave no packets.
    if ((pStream->nb_frames <= 0 || m_bTimesCounted) && codec.codec_id != AV_CODEC_ID_THEORA) {
        const double dMeasured = MeasureFrameRate();
        if (IsPlausibleFps(dMeasured) && std::fabs(dMeasured - m_Info.dFps) > 0.05 * m_Info.dFps)
            m_Info.dFps = dMeasured;
    }
}

double InputStream::MeasureFrameRate()
{
    // The first packets are read as decoding would read them, and stay queued for it.
    constexpr int kMaxPackets = 300;
    // AVI's times are whole steps of its clock: a couple of seconds tell the rate, and its
    // pictures can be large (DV, MJPEG).
    constexpr int kMaxAviPackets = 60;
    constexpr double kMaxSpan = 10.0;
    constexpr double kHoleSteps = 4.0;
    const AVRational timeBase = m_pFormatContext->streams[m_iVideoStream]->time_base;
    // Each timestamp with the pictures it ends: itself and the untimed ones just before it.
    struct tTimed {
        int64_t iPts;
        int iPictures;
    };
    std::vector<tTimed> times;
    int64_t iLastDuration = 0; // of the latest picture, where packets carry durations
    bool bDurations = true;
    int iCount = 0;
    auto measure = [&] {
        times.clear();
        bDurations = true;
        iCount = 0;
        // Pictures without a timestamp between timestamped ones still take their time.
        int iUntimed = 0;
        m_VideoDecoder->Packets().ForEach([&](const AVPacket& packet) {
            // Decoding times step as the pictures do where they are all the container has.
            const int64_t iTime = packet.pts == AV_NOPTS_VALUE && m_bTimesCounted ? packet.dts : packet.pts;
            if (iTime == AV_NOPTS_VALUE) {
                iUntimed += iCount > 0;
                return;
            }
            iCount += 1 + iUntimed;
            // AVI's durations are one step of its clock, whatever the picture lasts.
            bDurations = bDurations && packet.duration > 0 && !m_bTimesCounted;
            if (times.empty() || iTime > times.back().iPts)
                iLastDuration = packet.duration;
            times.push_back({iTime, 1 + iUntimed});
            iUntimed = 0;
        });
        std::stable_sort(times.begin(), times.end(), [](const tTimed& a, const tTimed& b) { return a.iPts < b.iPts; });
    };
    const AVPacketQueue& packets = m_VideoDecoder->Packets();
    const int iMaxPackets = m_bTimesCounted ? kMaxAviPackets : kMaxPackets;
    while (!m_bAllDataRead && packets.Size() < iMaxPackets) {
        ReadPacket();
        if (packets.Size() % 30 == 0) {
            measure();
            if (times.size() > 1 && (times.back().iPts - times.front().iPts) * av_q2d(timeBase) >= kMaxSpan)
                break;
        }
    }
    measure();
    if (iCount < 2 || times.size() < 2)
        return 0.0;
    // A hole in the recording (a pause, a cut) is no slower picture rate: a step far longer than
    // the usual one for the pictures it covers counts as the usual one.
    std::vector<double> periods(times.size() - 1);
    for (size_t i = 1; i < times.size(); ++i)
        periods[i - 1] = double(times[i].iPts - times[i - 1].iPts) / times[i].iPictures;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double dUsualPeriod = periods[periods.size() / 2];
    double dSpanTicks = 0.0;
    for (size_t i = 1; i < times.size(); ++i) {
        const double dStep = double(times[i].iPts - times[i - 1].iPts);
        const double dUsual = dUsualPeriod * times[i].iPictures;
        dSpanTicks += dStep > kHoleSteps * dUsual ? dUsual : dStep;
    }
    // n pictures with durations cover their whole span; without, n - 1 periods lie between them.
    const double dSpan = (bDurations ? dSpanTicks + iLastDuration : dSpanTicks) * av_q2d(timeBase);
    return dSpan > 0.0 ? (bDurations ? iCount : iCount - 1) / dSpan : 0.0;
}

double InputStream::GetPosition() const
{
    if (IsVideoPresent() && IsAudioPresent())
        return std::min(m_dVideoPosition, m_dAudioPosition);
    return IsVideoPresent() ? m_dVideoPosition : m_dAudioPosition;
}

int InputStream::GetVideoFrameBufferSize() const
{
    if (!IsVideoPresent())
        return 0;
    return std::max(0, av_image_get_buffer_size(m_Info.ePixelFormat, m_Info.iStoredWidth, m_Info.iStoredHeight, 1));
}

bool InputStream::IsAudioEnded() const
{
    return !IsAudioPresent() || (IsAudioDecoded() && m_AudioData.Size() == 0);
}

bool InputStream::IsAudioDecoded() const
{
    return m_bAllDataRead && m_AudioDecoder->HasGivenAll();
}

bool InputStream::IsVideoEnded() const
{
    return !IsVideoPresent() || (m_bAllDataRead && m_VideoDecoder->HasGivenAll() && m_VideoFrames.Size() == 0);
}

double InputStream::GetVideoSameTime() const
{
    // Time bases of a whole picture (AVI) count pictures: no rounding of a millisecond there.
    constexpr double kExact = 1e-6;
    constexpr double kCoarsest = 1e-3;
    if (!IsVideoPresent())
        return kExact;
    return std::clamp(av_q2d(m_pFormatContext->streams[m_iVideoStream]->time_base), kExact, kCoarsest);
}

double InputStream::StreamTime(int iStream, int64_t iTimestamp) const
{
    return iTimestamp * av_q2d(m_pFormatContext->streams[iStream]->time_base);
}

double InputStream::AudioTime(int64_t iTimestamp) const
{
    return (m_CountedAudioClock ? m_CountedAudioClock->RealTime(iTimestamp) : StreamTime(m_iAudioStream, iTimestamp)) -
        m_dAudioLateForReordering;
}

double InputStream::AudioLateForReordering(int iVideoStream) const
{
    // Some AVI muxers count a picture from the packet it comes out of the decoder on, as many
    // frames late as the decoder holds pictures back to reorder them, and start the sound later
    // by as much or more (mencoder, with B-frames: one to four frames in, the encoder's hold too).
    // Where the sound starts within twice that hold, it is the muxer's: the pictures are moved
    // back by the hold, and so is the sound, no further than to its start.
    if (!m_bTimesCounted || m_iAudioStream < 0 || iVideoStream < 0)
        return 0.0;
    AVStream* pAudio = m_pFormatContext->streams[m_iAudioStream];
    const AVStream& video = *m_pFormatContext->streams[iVideoStream];
    const double dFps = RateOf(video.avg_frame_rate);
    // The stream's start the demuxer gives is 0; its first chunk has the time the muxer wrote.
    if (avformat_index_get_entries_count(pAudio) <= 0 || video.codecpar->video_delay <= 0 || !IsPlausibleFps(dFps))
        return 0.0;
    const double dLate = StreamTime(m_iAudioStream, avformat_index_get_entry(pAudio, 0)->timestamp);
    const double dHold = video.codecpar->video_delay / dFps;
    return dLate > 0.0 && dLate <= 2 * dHold + kAudioGapSeconds ? std::min(dLate, dHold) : 0.0;
}

namespace {
// Timestamp of a packet for position keeping: its dts, else its pts.
int64_t PacketTime(const AVPacket& packet)
{
    return packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
}
} // namespace

void InputStream::ReadPacket()
{
    AVPacket& packet = *m_pReadPacket;
    if (av_read_frame(m_pFormatContext.get(), &packet) != 0) {
        m_bAllDataRead = true;
        return;
    }
    m_StreamShifts.Apply(packet);
    const int64_t iTime = PacketTime(packet);
    const double dTime =
        iTime != AV_NOPTS_VALUE ? StreamTime(packet.stream_index, iTime) : std::numeric_limits<double>::quiet_NaN();
    if (IsDiscontinuousFormat()) {
        TimestampJumps* pJumps = packet.stream_index == m_AudioJumps.Stream() ? &m_AudioJumps
            : packet.stream_index == m_VideoJumps.Stream()                    ? &m_VideoJumps
                                                                              : nullptr;
        if (pJumps && iTime != AV_NOPTS_VALUE)
            pJumps->Observe(dTime);
    }
    if (packet.data && packet.size > 0) {
        if (packet.stream_index == m_iAudioStream) {
            if (std::isnan(m_dAudioLandedAt))
                m_dAudioLandedAt = dTime;
            if (m_bAudioFollowsOn)
                m_AudioSuccession.ObserveFollowed(dTime);
            if (!m_AudioDecoder->Packets().Put(packet)) {
                av_packet_unref(&packet);
                throw MediaError("Can't add new audio packet to queue.");
            }
        } else if (packet.stream_index == m_iVideoStream) {
            if (!m_VideoDecoder->Packets().Put(packet)) {
                av_packet_unref(&packet);
                throw MediaError("Can't add new video packet to queue.");
            }
        } else if (IsSuccessorCandidate(packet.stream_index)) {
            m_AudioSuccession.Hold(packet.stream_index, packet, dTime);
        }
    }
    av_packet_unref(&packet);
}

void InputStream::TakeAudioFrame(FramePtr frame)
{
    // Lined up with a time, the first sound says where it lies only by its own time.
    const bool bUndated = frame->best_effort_timestamp == AV_NOPTS_VALUE;
    if (bUndated && std::isnan(m_dAudioDataEnd) && !std::isnan(m_dAudioAlignTo) &&
        m_UndatedAudio.size() < kMostUndatedAudioFrames) {
        m_UndatedAudio.push_back(std::move(frame));
        return;
    }
    QueueUndatedAudio(bUndated ? nullptr : frame.get());
    QueueAudioFrame(*frame);
}

void InputStream::QueueUndatedAudio(const AVFrame* pDatedAfter)
{
    // Nearly always: every frame since the seek told its time.
    if (m_UndatedAudio.empty())
        return;
    if (pDatedAfter) {
        const AVRational timeBase = m_pFormatContext->streams[m_iAudioStream]->time_base;
        int64_t iStamp = pDatedAfter->best_effort_timestamp;
        for (auto it = m_UndatedAudio.rbegin(); it != m_UndatedAudio.rend(); ++it) {
            AVFrame& held = **it;
            if (held.sample_rate > 0)
                iStamp -= av_rescale_q(held.nb_samples, AVRational{1, held.sample_rate}, timeBase);
            held.best_effort_timestamp = iStamp;
        }
    }
    for (const FramePtr& frame : m_UndatedAudio)
        QueueAudioFrame(*frame);
    m_UndatedAudio.clear();
}

void InputStream::QueueAudioFrame(const AVFrame& frame)
{
    PlaceAudioFrame(frame);
    long iBytes = 0;
    std::unique_ptr<char[]> samples = m_AudioConverter.Convert(frame, iBytes);
    QueueAudio(std::move(samples), iBytes);
}

long InputStream::DropBeforeAlignment(long lBytes)
{
    // What lies before the time the audio is lined up with goes, sound and silence alike.
    const long lDrop = std::min(m_lAudioDropBytes, lBytes);
    m_lAudioDropBytes -= lDrop;
    return lDrop;
}

void InputStream::QueueAudio(std::unique_ptr<char[]> samples, long iBytes)
{
    if (!samples)
        return;
    const long lDrop = DropBeforeAlignment(iBytes);
    if (lDrop == iBytes)
        return;
    const bool bQueued = lDrop > 0 ? m_AudioData.WriteCopy(samples.get() + lDrop, iBytes - lDrop)
                                   : m_AudioData.Write(std::move(samples), iBytes);
    if (!bQueued)
        throw MediaError("Can't write to queue audio data.");
}

void InputStream::PlaceAudioFrame(const AVFrame& frame)
{
    const double dRate = m_Info.iSampleRate;
    const long lFrameBytes = 2L * m_Info.iChannels;
    const auto bytesFor = [&](double dSeconds) { return std::llround(dSeconds * dRate) * lFrameBytes; };
    const int64_t iStamp = frame.best_effort_timestamp;
    double dStart = iStamp != AV_NOPTS_VALUE ? AudioTime(iStamp) - m_dAudioOffset : m_dAudioDataEnd;

    if (std::isnan(m_dAudioDataEnd)) {
        // The first frame since opening or seeking: lined up with the time asked for.
        if (std::isnan(dStart))
            dStart = std::isnan(m_dAudioAlignTo) ? 0.0 : m_dAudioAlignTo;
        if (!std::isnan(m_dAudioAlignTo)) {
            const double dLead = std::min(dStart - m_dAudioAlignTo, std::max(m_dDuration, 1.0));
            if (dLead > 0.0)
                m_AudioData.WriteSilence(bytesFor(dLead));
            else
                m_lAudioDropBytes = bytesFor(-dLead);
        }
        m_dAudioAlignTo = std::numeric_limits<double>::quiet_NaN();
    } else if (m_bTimesCounted) {
        dStart = m_dAudioDataEnd;
    } else {
        double dGap = dStart - m_dAudioDataEnd;
        if (std::fabs(dGap) > TimestampJumps::kJumpSeconds &&
            IsJumpAbsorbed(m_VideoJumps, m_dAudioDataEnd + m_dAudioOffset, dStart + m_dAudioOffset)) {
            m_dAudioOffset += dGap;
            dStart -= dGap;
            dGap = 0.0;
        }
        // A gap in the sound is silence, so that what follows keeps its time; an overlap
        // (timestamps running back) is played on as it comes.
        if (dGap > kAudioGapSeconds) {
            const long lSilence = bytesFor(dGap);
            m_AudioData.WriteSilence(lSilence - DropBeforeAlignment(lSilence));
        } else {
            dStart = m_dAudioDataEnd;
        }
    }
    m_dAudioDataEnd = dStart + (frame.sample_rate > 0 ? double(frame.nb_samples) / frame.sample_rate : 0.0);
}

bool InputStream::IsDiscontinuousFormat() const
{
    return m_pFormatContext->iformat->flags & AVFMT_TS_DISCONT;
}

bool InputStream::IsJumpAbsorbed(const TimestampJumps& other, double dFrom, double dTo)
{
    const double dGap = dTo - dFrom;
    // Longer than the whole media: a broken timestamp, in any container.
    if (dGap > std::max(m_dDuration, 1.0))
        return true;
    if (!IsDiscontinuousFormat())
        return false;
    if (other.Stream() < 0)
        return std::fabs(dGap) > kImplausibleGapSeconds;
    // A clock jump moves the other stream about as far at about the same place: read on until
    // its packets are past both times.
    const double dBeyond = std::max(dFrom, dTo) + 2.0;
    for (int i = 0;
         i < kMaxJumpReadAhead && !other.JumpedLike(dFrom, dTo) && other.Latest() < dBeyond && !m_bAllDataRead; ++i)
        ReadPacket();
    return other.JumpedLike(dFrom, dTo);
}

void InputStream::DecodeAudio()
{
    const PacketPtr packet = m_AudioDecoder->Packets().Get();
    // The parser keeps the position of a packet it timed from the container; the ones after it
    // it counts on from there.
    const bool bTimedByContainer = packet->pos >= 0 && packet->pts != AV_NOPTS_VALUE;
    if (m_eAudioStart == AudioStart::AwaitingTimedPacket && !bTimedByContainer &&
        ++m_iAudioPacketsAwaited < kMostAudioPacketsAwaited)
        return;
    const bool bFirst = m_eAudioStart != AudioStart::Started;
    m_eAudioStart = AudioStart::Started;
    if (!SendAudio(*packet)) {
        // Read from a frame's middle (a DVD pack, a file cut anywhere, a seek), the first packet
        // is the tail of a frame that the parser gave the time of the frame after it, and every
        // frame counted on from it would come one frame late: the sound starts at the next
        // packet the container times.
        if (bFirst) {
            m_eAudioStart = AudioStart::AwaitingTimedPacket;
            m_iAudioPacketsAwaited = 0;
        }
        return;
    }
    const int64_t iTime = PacketTime(*packet);
    if (iTime != AV_NOPTS_VALUE)
        m_dAudioPosition = AudioTime(iTime) - m_dAudioOffset;
}

bool InputStream::SendAudio(const AVPacket& packet)
{
    // The decoder takes the packet whole and gives every frame in it, however many.
    if (!m_pAmrFrameSizes)
        return m_AudioDecoder->Decode(packet);

    PacketPtr frame(av_packet_alloc());
    if (!frame)
        throw MediaError("Can't write to queue audio data.");
    // Each frame keeps its time, 20 ms on from the one before: a seek drops the sound before
    // its time by them.
    const AVRational timeBase = m_pFormatContext->streams[m_iAudioStream]->time_base;
    const auto frameTime = [&](int64_t iPacketTime, int iFrame) {
        return iPacketTime == AV_NOPTS_VALUE ? AV_NOPTS_VALUE
                                             : iPacketTime + av_rescale_q(iFrame, kAmrFrameLength, timeBase);
    };
    bool bDecoded = true;
    for (int iOffset = 0, iFrame = 0; iOffset < packet.size; ++iFrame) {
        const int iSize = std::min<int>(m_pAmrFrameSizes[(packet.data[iOffset] >> 3) & 0x0F], packet.size - iOffset);
        // The first frame takes the packet's side data too (the encoder's delay to skip).
        if (iFrame == 0 && av_packet_copy_props(frame.get(), &packet) < 0)
            throw MediaError("Can't write to queue audio data.");
        if (iFrame == 1)
            av_packet_free_side_data(frame.get());
        frame->data = packet.data + iOffset;
        frame->size = iSize;
        frame->duration = av_rescale_q(1, kAmrFrameLength, timeBase);
        frame->pts = frameTime(packet.pts, iFrame);
        frame->dts = frameTime(packet.dts, iFrame);
        bDecoded = m_AudioDecoder->Decode(*frame) && bDecoded;
        iOffset += iSize;
    }
    return bDecoded;
}

void InputStream::DrainAudio()
{
    if (m_AudioDecoder->IsDrained())
        return;
    m_AudioDecoder->Drain();
    QueueUndatedAudio(nullptr);
    long iBytes = 0;
    std::unique_ptr<char[]> rest = m_AudioConverter.Flush(iBytes);
    QueueAudio(std::move(rest), iBytes);
}

void InputStream::DecodeVideo()
{
    const PacketPtr packet = m_VideoDecoder->Packets().Get();
    if (m_iPacketsBeforeKey >= 0) {
        // Never shown: not even counted as neighbours of the pictures that are.
        if (!(packet->flags & AV_PKT_FLAG_KEY) && ++m_iPacketsBeforeKey <= kMostPacketsBeforeKey)
            return;
        m_bVideoKeysMarked = m_bVideoKeysMarked && (packet->flags & AV_PKT_FLAG_KEY);
        m_iPacketsBeforeKey = -1;
    }
    const AVDiscard eDiscard = VideoDiscardFor(*packet);
    RememberSentPicture(*packet);
    // A picture nothing refers to need not even reach the decoder, whose threads then all
    // work on pictures that count.
    if (eDiscard == AVDISCARD_NONREF && m_DisposablePictures.IsDisposable(*packet))
        return;
    // Frame-threaded decoders take this setting with each packet.
    m_VideoDecoder->Codec().skip_frame = eDiscard;
    m_VideoDecoder->Decode(*packet);
}

FramePtr InputStream::MatchAnnouncedPicture(FramePtr frame)
{
    // Each picture tells its own shape: a broadcast switches between 4:3 and 16:9 at one size.
    // Where the container tells one, players take that.
    const AVRational sar =
        av_guess_sample_aspect_ratio(m_pFormatContext.get(), m_pFormatContext->streams[m_iVideoStream], frame.get());
    frame->sample_aspect_ratio = sar.num > 0 && sar.den > 0 ? sar : m_AnnouncedSampleAspect;
    // Streams may change picture size midway; callers size their buffers from GetInfo().
    if (frame->width == m_Info.iStoredWidth && frame->height == m_Info.iStoredHeight &&
        frame->format == m_Info.ePixelFormat)
        return frame;
    m_pScaler.reset(sws_getCachedContext(
        m_pScaler.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        m_Info.iStoredWidth, m_Info.iStoredHeight, m_Info.ePixelFormat, SWS_BICUBIC, nullptr, nullptr, nullptr));
    FramePtr scaled(av_frame_alloc());
    if (!scaled)
        throw MediaError("Can't allocate new video frame.");
    scaled->width = m_Info.iStoredWidth;
    scaled->height = m_Info.iStoredHeight;
    scaled->format = m_Info.ePixelFormat;
    if (!m_pScaler || av_frame_get_buffer(scaled.get(), 0) < 0)
        throw MediaError("Can't allocate new video frame.");
    sws_scale(m_pScaler.get(), frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize);
    av_frame_copy_props(scaled.get(), frame.get());
    // Shown as it was: its pixels take the shape of the stretch.
    scaled->sample_aspect_ratio =
        av_mul_q(frame->sample_aspect_ratio,
                 AVRational{frame->width * m_Info.iStoredHeight, frame->height * m_Info.iStoredWidth});
    return scaled;
}

FramePtr InputStream::DecodeNextVideoFrame()
{
    if (!IsVideoPresent())
        return nullptr;
    DecodeIntoFrameQueue();
    if (m_VideoFrames.Size() == 0)
        return nullptr;
    return HandOut(m_VideoFrames.Get());
}

void InputStream::DecodeIntoFrameQueue()
{
    // At most the packets already queued and one more read: a call may yield no picture.
    const AVPacketQueue& packets = m_VideoDecoder->Packets();
    while (m_VideoFrames.Size() == 0) {
        while (packets.Size() == 0 && !m_bAllDataRead)
            ReadPacket();
        if (packets.Size() == 0) {
            m_VideoDecoder->Drain();
            break;
        }
        DecodeVideo();
        if (packets.Size() == 0 || m_bAllDataRead)
            break;
    }
}

double InputStream::GetVideoEnd() const
{
    // Only Ogg tells each stream's own end (its last page's granule); other demuxers give the
    // file's length to every stream, or count packets. A cut file's end is not in it.
    if (!IsVideoPresent() || ContainerOf(*m_pFormatContext) != InputContainer::Ogg || m_bCutShort ||
        m_dVideoOffset != 0.0 || m_StreamShifts.Of(m_iVideoStream) != 0)
        return 0.0;
    const std::optional<tSpan> span = ToldSpan(*m_pFormatContext->streams[m_iVideoStream]);
    return span ? std::min(span->dEnd, GetStartTime() + GetDuration()) : 0.0;
}

bool InputStream::PictureTime(const AVFrame& frame, double& dTime) const
{
    const int64_t iTime = frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pkt_dts;
    if (iTime == AV_NOPTS_VALUE)
        return false;
    dTime = StreamTime(m_iVideoStream, iTime) - m_dVideoOffset;
    // AVI keeps a time of decoding for each picture and none of presentation: the decoder gives
    // a picture the time of the packet it came out on (or the demuxer makes up one as late), as
    // many packets late as it holds pictures back to reorder them.
    if (m_bTimesCounted && IsPlausibleFps(m_Info.dFps))
        dTime -= m_VideoDecoder->Codec().has_b_frames / m_Info.dFps;
    return true;
}

FramePtr InputStream::HandOut(FramePtr frame)
{
    m_dVideoFrameLength = frame->pkt_duration > 0 ? StreamTime(m_iVideoStream, frame->pkt_duration) : 0.0;
    // AVI gives each picture one step of its clock, which may run finer than the pictures.
    if (m_bTimesCounted && IsPlausibleFps(m_Info.dFps))
        m_dVideoFrameLength = std::max(m_dVideoFrameLength, 1.0 / m_Info.dFps);
    double dTime = 0.0;
    if (PictureTime(*frame, dTime)) {
        if (m_bVideoTimeKnown) {
            const double dJump = ClockJumpBetween(m_dVideoPosition, dTime);
            m_dVideoOffset += dJump;
            dTime -= dJump;
        }
        m_dVideoPosition = dTime;
        m_bVideoTimeKnown = true;
    }
    return frame;
}

double InputStream::ClockJumpBetween(double dBefore, double dTime)
{
    if (std::fabs(dTime - dBefore) <= TimestampJumps::kJumpSeconds ||
        !IsJumpAbsorbed(m_AudioJumps, dBefore + m_dVideoOffset, dTime + m_dVideoOffset))
        return 0.0;
    // The picture follows the one before it by one frame period, as if no jump had been.
    return dTime - (dBefore + 1.0 / m_Info.dFps);
}

void InputStream::DecodeAudioStep()
{
    const AVPacketQueue& packets = m_AudioDecoder->Packets();
    while (packets.Size() == 0 && !m_bAllDataRead && !m_AudioSuccession.HasSuccessor())
        ReadPacket();
    if (packets.Size() > 0)
        DecodeAudio();
    else if (m_AudioSuccession.HasSuccessor())
        FollowAudioOn();
    else
        DrainAudio();
}

void InputStream::AlignAudioTo(double time)
{
    m_dAudioAlignTo = time;
}

int InputStream::ReadAudio(void* buffer, int bytes)
{
    if (!buffer || bytes <= 0)
        throw MediaError("Invalid buffer or buffer size on decoding audio.");
    char* pOut = static_cast<char*>(buffer);
    while (IsAudioPresent() && m_AudioData.Size() < bytes && !IsAudioDecoded())
        DecodeAudioStep();
    if (m_AudioData.Size() >= bytes) {
        if (!m_AudioData.Read(pOut, bytes))
            throw MediaError("Can't read audio from queue.");
        return bytes;
    }
    // The end: what is left, then silence.
    const long iLeft = m_AudioData.Size();
    if (iLeft > 0 && !m_AudioData.Read(pOut, iLeft))
        throw MediaError("Can't read audio from queue.");
    std::memset(pOut + iLeft, 0, static_cast<size_t>(bytes - iLeft));
    return static_cast<int>(iLeft);
}

std::string InputStream::GetTag(const char* key) const
{
    return TagOf(m_pFormatContext->metadata, key);
}

std::string InputStream::GetVideoTag(const char* key) const
{
    return m_iVideoStream >= 0 ? TagOf(m_pFormatContext->streams[m_iVideoStream]->metadata, key) : "";
}
