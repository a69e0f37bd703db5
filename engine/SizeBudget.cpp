#include "engine/SizeBudget.h"

#include "engine/OutputKindRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Bytes of one stored AMR-NB frame (20 ms) in each mode, its header byte included.
const int AMR_FRAME_BYTES[iCount3gpAudioBitrates] = {13, 14, 16, 18, 20, 21, 27, 32};
const double dAmrFramesPerSecond = 50.0;
// Bytes of one AAC frame of silence, as the encoder writes it in stereo (4 in mono).
const double dSilentFrameBytes = 6.0;

const double dTsPacket = 188.0;
const double dTsPayload = 184.0;
const double dPsPack = 2048.0;

enum class Container { MP4, FLV, SWF, PS, DVD, TS };

Container ContainerOf(enumOutputCodec eKind)
{
    switch (eKind) {
    case OUTPUT_FLV:
        return Container::FLV;
    case OUTPUT_SWF:
        return Container::SWF;
    case OUTPUT_MPG:
        return Container::PS;
    case OUTPUT_VOB:
        return Container::DVD;
    case OUTPUT_M2V:
        return Container::TS;
    default:
        return Container::MP4;
    }
}

bool IsH263Kind(enumOutputCodec eKind)
{
    return eKind == OUTPUT_3GP || eKind == OUTPUT_3G2;
}

// The streams of an output as counts and payload bytes: what the container wraps.
struct tStreams {
    double dSeconds = 0.0;
    double dFps = 0.0;
    double dPictures = 0.0;
    double dKeyPictures = 0.0;
    double dVideoBytes = 0.0;
    bool bAudio = false;
    bool bConstantAudioFrames = false; // the index then keeps one size for all
    double dAudioFrames = 0.0;
    double dAudioFrameBytes = 0.0;
    double dAudioBytes = 0.0;
};

// Samples in one audio frame of the kind's encoder: AAC 1024, MP2 1152, MP3 1152 (576 below
// 32 kHz, where it is MPEG-2 layer III).
double AudioFrameSamples(enumOutputCodec eKind, int iSampleRate)
{
    switch (ContainerOf(eKind)) {
    case Container::FLV:
    case Container::SWF:
        return iSampleRate >= 32000 ? 1152.0 : 576.0;
    case Container::PS:
    case Container::DVD:
    case Container::TS:
        return 1152.0;
    default:
        return 1024.0;
    }
}

tStreams CountStreams(const tCodecParams& params, double dSeconds)
{
    tStreams s;
    s.dSeconds = std::max(dSeconds, 0.0);
    tVideoParamsMP4 video{params.iVideoBitrate, params.iWidth, params.iHeight, params.iFps, params.iGopSize};
    if (IsH263Kind(params.eOutputCodec)) {
        tVideoParams3GP unused{};
        ConvertAndPrepareVideoParams3GP(video, unused);
    }
    s.dFps = std::max(video.iFps, 1);
    s.dPictures = s.dSeconds * s.dFps;
    s.dKeyPictures = params.iGopSize <= 1 ? s.dPictures : s.dPictures / params.iGopSize;
    s.dVideoBytes = std::max(params.iVideoBitrate, 0) * s.dSeconds / 8.0;

    // A kind that needs sound gets silence where there is none: its frames are a few bytes each.
    const bool bSilent = !params.bAudioEnabled && IsSoundNeeded(params.eOutputCodec);
    s.bAudio = params.bAudioEnabled || bSilent;
    if (!s.bAudio)
        return s;
    const tCodecParams sound = bSilent ? WithSilentTrack(params) : params;
    tAudioParamsMP4 audio{sound.iAudioBitrate, std::max(sound.iAudioSampleRate, 1), sound.iAudioChannels};
    enumAudioBitrate3GP eMode{};
    if (IsH263Kind(params.eOutputCodec) && ConvertAndPrepareAudioParams3GP(audio, eMode)) {
        s.bConstantAudioFrames = true;
        s.dAudioFrames = s.dSeconds * dAmrFramesPerSecond;
        s.dAudioFrameBytes = AMR_FRAME_BYTES[eMode];
        s.dAudioBytes = s.dAudioFrames * s.dAudioFrameBytes;
        return s;
    }
    s.dAudioFrames = s.dSeconds * audio.iSampleRate / AudioFrameSamples(params.eOutputCodec, audio.iSampleRate);
    s.dAudioBytes = bSilent ? s.dAudioFrames * dSilentFrameBytes : std::max(audio.iBitrate, 0) * s.dSeconds / 8.0;
    s.dAudioFrameBytes = s.dAudioFrames > 0 ? s.dAudioBytes / s.dAudioFrames : 0.0;
    return s;
}

// Whole TS packets for one PES packet of this payload, its header included.
double TsPackets(double dPayload, double dPesHeader)
{
    return std::ceil((dPayload + dPesHeader) / dTsPayload);
}

// What the container adds, as measured on the muxers' output: sample tables, tag headers,
// packs and packets.
double ContainerBytes(enumOutputCodec eKind, const tStreams& s)
{
    const double dPayload = s.dVideoBytes + s.dAudioBytes;
    switch (ContainerOf(eKind)) {
    case Container::MP4: {
        // A size per sample and per key picture; chunks change at every turn of the streams.
        double dBytes = 1000.0 + 4.0 * (s.dPictures + s.dKeyPictures);
        if (s.bAudio)
            dBytes += 500.0 + (s.bConstantAudioFrames ? 0.0 : 4.0 * s.dAudioFrames) +
                16.0 * std::min(s.dPictures, s.dAudioFrames);
        return dBytes;
    }
    case Container::FLV:
        // Tag header, back pointer and the codec byte on every packet.
        return 400.0 + 16.0 * (s.dPictures + s.dAudioFrames);
    case Container::SWF:
        // A frame tag and a show-frame per picture, a sound block beside each.
        return 100.0 + s.dPictures * (s.bAudio ? 29.0 : 19.0);
    case Container::PS:
        return dPayload * 18.0 / (dPsPack - 18.0) + dPsPack;
    case Container::DVD: {
        // A navigation pack and the padding before it open every VOBU, which starts at a key
        // picture 0.4 to 1 s after the last one (0.8 s on average, as measured).
        const double dKeySeconds = s.dKeyPictures > 0 ? s.dPictures / s.dKeyPictures / s.dFps : 0.0;
        return ContainerBytes(OUTPUT_MPG, s) + s.dSeconds / std::max(0.8, dKeySeconds) * 2800.0;
    }
    case Container::TS: {
        // PAT and PMT ten times a second, SDT twice; each frame a PES packet in whole TS packets.
        double dBytes = s.dSeconds * 22.0 * dTsPacket;
        if (s.bAudio)
            dBytes += s.dAudioFrames * (TsPackets(s.dAudioFrameBytes, 14.0) * dTsPacket - s.dAudioFrameBytes);
        if (s.dPictures > 0) {
            const double dPicture = s.dVideoBytes / s.dPictures;
            dBytes += s.dPictures * (((dPicture + 19.0) / dTsPayload + 0.5) * dTsPacket - dPicture);
        }
        return dBytes;
    }
    }
    return 0.0;
}

// Where FormatSize moves to the next unit: 999.5 kB shows as 1.0 MB.
const int64_t iFirstMegabytes = 999500;
const int64_t iFirstGigabytes = 999950000;

int64_t RoundUpTo(int64_t iBytes, int64_t iStep)
{
    return (iBytes + iStep - 1) / iStep * iStep;
}
} // namespace

SizeBudget::SizeBudget(const tCodecParams& params, double dSeconds)
    : m_Params(params), m_dSeconds(dSeconds), m_iVideoBitrate(params.iVideoBitrate), m_iGopSize(params.iGopSize)
{
    if (params.iSizeLimit <= 0)
        return;
    const double dPlanned = params.iSizeLimit * dPlannedShare;
    tCodecParams trial = params;
    auto fitsAt = [&](int32_t iBitrate) {
        trial.iVideoBitrate = iBitrate;
        return EstimateBytes(trial, dSeconds) <= dPlanned;
    };
    if (fitsAt(params.iVideoBitrate))
        return;
    int32_t iLow = LowestVideoBitrate();
    if (!fitsAt(iLow)) {
        m_bFits = false;
        m_iVideoBitrate = iLow;
        return;
    }
    // The estimate grows with the rate: the highest rate that fits, to the bit.
    int32_t iHigh = params.iVideoBitrate;
    while (iHigh - iLow > 1) {
        const int32_t iMiddle = iLow + (iHigh - iLow) / 2;
        (fitsAt(iMiddle) ? iLow : iHigh) = iMiddle;
    }
    m_iVideoBitrate = iLow;
    m_iGopSize = GopSizeFor(iLow);
}

tCodecParams SizeBudget::GetConversionParams() const
{
    tCodecParams params = m_Params;
    params.iVideoBitrate = m_iVideoBitrate;
    params.iGopSize = m_iGopSize;
    return params;
}

int32_t SizeBudget::GopSizeFor(int32_t iVideoBitrate) const
{
    // A key frame of detailed pictures takes about 0.36 bit a pixel even at the coarsest
    // quantiser; at a rate that low the encoder cannot keep it if key frames take more than
    // a third of it. At most one key frame in ten seconds.
    constexpr double kKeyFrameBitsPerPixel = 0.36;
    constexpr double kKeyFrameShare = 1.0 / 3.0;
    constexpr int kLongestSeconds = 10;
    const double dKeyFrameBits = kKeyFrameBitsPerPixel * m_Params.iWidth * m_Params.iHeight;
    if (iVideoBitrate <= 0 || m_Params.iFps <= 0 || dKeyFrameBits <= 0.0)
        return m_Params.iGopSize;
    const double dNeeded = std::ceil(m_Params.iFps * dKeyFrameBits / (kKeyFrameShare * iVideoBitrate));
    const double dLongest = double(kLongestSeconds) * m_Params.iFps;
    return std::max(m_Params.iGopSize, static_cast<int32_t>(std::min(dNeeded, dLongest)));
}

int64_t SizeBudget::GetExpectedBytes() const
{
    tCodecParams params = m_Params;
    params.iVideoBitrate = m_iVideoBitrate;
    return EstimateBytes(params, m_dSeconds);
}

int64_t SizeBudget::GetSmallestLimit() const
{
    tCodecParams lowest = m_Params;
    lowest.iVideoBitrate = LowestVideoBitrate();
    const auto iBytes = static_cast<int64_t>(std::ceil(EstimateBytes(lowest, m_dSeconds) / dPlannedShare));
    // To the last digit FormatSize shows, so that the size named is one that fits.
    return RoundUpTo(iBytes, iBytes < iFirstMegabytes ? 1000 : (iBytes < iFirstGigabytes ? 100000 : 10000000));
}

std::string SizeBudget::GetRefusal() const
{
    if (m_bFits)
        return {};
    char szSeconds[32];
    std::snprintf(szSeconds, sizeof szSeconds, "%.1f s", m_dSeconds);
    return "The size limit of " + FormatSize(m_Params.iSizeLimit) + " is too small for " + szSeconds + ": at least " +
        FormatSize(GetSmallestLimit()) + " is needed.";
}

int64_t SizeBudget::EstimateBytes(const tCodecParams& params, double dSeconds)
{
    const tStreams streams = CountStreams(params, dSeconds);
    return std::llround(streams.dVideoBytes + streams.dAudioBytes + ContainerBytes(params.eOutputCodec, streams));
}

int32_t SizeBudget::LowestVideoBitrate() const
{
    return std::min(GetLowestVideoBitrate(m_Params.eOutputCodec), m_Params.iVideoBitrate);
}

int32_t SizeBudget::GetLowestVideoBitrate(enumOutputCodec eKind)
{
    return IsH263Kind(eKind) ? 16000 : 5000;
}

std::string SizeBudget::FormatSize(int64_t iBytes)
{
    char szText[48];
    if (iBytes < 1000)
        std::snprintf(szText, sizeof szText, "%lld bytes", static_cast<long long>(iBytes));
    else if (iBytes < iFirstMegabytes)
        std::snprintf(szText, sizeof szText, "%lld kB", static_cast<long long>((iBytes + 500) / 1000));
    else if (iBytes < iFirstGigabytes)
        std::snprintf(szText, sizeof szText, "%.1f MB", iBytes / 1e6);
    else
        std::snprintf(szText, sizeof szText, "%.2f GB", iBytes / 1e9);
    return szText;
}
