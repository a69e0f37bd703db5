/*
 * Checks a conversion's settings against the rules of its output kind and words the first refusal
 * as a message. FindRefusedValue looks the kind up in a fixed table, and the family found there
 * decides the path: 3GP kinds end in Check3GP, the others go through the frame rate and sound
 * checks and, with audio enabled, CheckAudio. Sample rates and channel counts come from the
 * encoder's own lists, narrowed for Flash, while MP2 bit rates are listed here. WithSilentTrack
 * runs the same check to decide whether a record's audio values can stay.
 */
#include "engine/OutputKindRules.h"

#include "engine/FFMpegEncoder.h"

#include <algorithm>
#include <iterator>

const std::vector<int> MPEG_FRAME_RATES = {24, 25, 30, 50, 60};

namespace {
enum enumFamily { FAMILY_3GP, FAMILY_MP4, FAMILY_MPEG, FAMILY_FLASH };

// szShortName is also the key AudioEncoder passes to GetPinnedAudioCodec, so it decides whose
// rates and channel counts are checked.
struct tKind {
    enumOutputCodec eKind;
    enumFamily eFamily;
    const char* szShortName; // the container the kind's opener writes
    const char* szAudioName; // with its article, for the messages
};
// A kind without a row here is refused as not an output kind.
const tKind KINDS[] = {
    {OUTPUT_MP4, FAMILY_MP4, "mp4", "an AAC"},     {OUTPUT_3GP, FAMILY_3GP, "3gp", "an AMR-NB"},
    {OUTPUT_3G2, FAMILY_3GP, "3g2", "an AMR-NB"},  {OUTPUT_MPG, FAMILY_MPEG, "mpeg", "an MP2"},
    {OUTPUT_M2V, FAMILY_MPEG, "mpegts", "an MP2"}, {OUTPUT_VOB, FAMILY_MPEG, "dvd", "an MP2"},
    {OUTPUT_PSP, FAMILY_MP4, "psp", "an AAC"},     {OUTPUT_MOV, FAMILY_MP4, "mov", "an AAC"},
    {OUTPUT_SWF, FAMILY_FLASH, "swf", "an MP3"},   {OUTPUT_FLV, FAMILY_FLASH, "flv", "an MP3"},
};

// The MP3 rates the SWF muxer stores; FLV also stores 48000 Hz (marked as 44100).
const std::vector<int> SWF_SAMPLE_RATES = {11025, 22050, 44100};
const std::vector<int> FLV_SAMPLE_RATES = {11025, 22050, 44100, 48000};
// Layer II bit rates: MPEG-1 at 32000 Hz and above, MPEG-2 (half rates) below.
const std::vector<int> MP2_BITRATES = {32000,  48000,  56000,  64000,  80000,  96000,  112000,
                                       128000, 160000, 192000, 224000, 256000, 320000, 384000};
const std::vector<int> MP2_LOW_RATE_BITRATES = {8000,  16000, 24000, 32000,  40000,  48000,  56000,
                                                64000, 80000, 96000, 112000, 128000, 144000, 160000};

const tKind* FindKind(enumOutputCodec eKind)
{
    for (const tKind& kind : KINDS)
        if (kind.eKind == eKind)
            return &kind;
    return nullptr;
}

bool Contains(const std::vector<int>& values, int iValue)
{
    return std::find(values.begin(), values.end(), iValue) != values.end();
}

// "24, 25, 30, 50 or 60"
std::string ListOf(const std::vector<std::string>& values)
{
    std::string text;
    // The separator goes before each value except the first, so a single value stands alone and an
    // empty list gives an empty text.
    for (size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + values[i];
    return text;
}

std::string ListOf(const std::vector<int>& values)
{
    std::vector<std::string> texts;
    std::transform(values.begin(), values.end(), std::back_inserter(texts), [](int i) { return std::to_string(i); });
    return ListOf(texts);
}

const AVCodec* AudioEncoder(const tKind& kind)
{
    // Null when libavcodec has no such encoder; both users of the result test for that.
    return avcodec_find_encoder(GetPinnedAudioCodec(kind.szShortName));
}

// The counts whose default layout the encoder takes, as the output writer sets it.
std::vector<int> AcceptedChannelCounts(const AVCodec* pCodec)
{
    // Without a list of layouts (AAC) the encoder takes up to eight channels.
    if (!pCodec || !pCodec->ch_layouts)
        return {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> counts;
    for (int iChannels = 1; iChannels <= 8; ++iChannels) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, iChannels);
        // The list ends with an entry of 0 channels. Only default layouts are compared, so an
        // encoder listing mono and stereo gives {1, 2}.
        for (const AVChannelLayout* p = pCodec->ch_layouts; p->nb_channels; ++p)
            if (av_channel_layout_compare(&layout, p) == 0) {
                counts.push_back(iChannels);
                // Leaves only the inner loop: a count is added once at most, and the layout is
                // still released below.
                break;
            }
        av_channel_layout_uninit(&layout);
    }
    return counts;
}

std::string CheckAudio(const tKind& kind, const tCodecParams& params)
{
    const std::vector<int> rates = GetAcceptedSampleRates(kind.eKind);
    if (!Contains(rates, params.iAudioSampleRate)) {
        // Flash kinds are named by container because the muxer's list narrows the encoder's: 32000
        // Hz is an MP3 rate, yet a SWF file refuses it.
        const std::string name = kind.eFamily == FAMILY_FLASH
            ? (kind.eKind == OUTPUT_FLV ? "an FLV audio" : "a SWF audio")
            : kind.szAudioName;
        return std::to_string(params.iAudioSampleRate) + " Hz is not " + name + " sample rate: use " + ListOf(rates);
    }
    const std::vector<int> counts = AcceptedChannelCounts(AudioEncoder(kind));
    if (!Contains(counts, params.iAudioChannels))
        return std::to_string(params.iAudioChannels) + " channels is not " + kind.szAudioName + " channel count: use " +
            ListOf(counts);
    // A bit rate of 0 passes unchecked.
    if (kind.eFamily == FAMILY_MPEG && params.iAudioBitrate != 0) {
        // The sample rate picks the table: 192000 bit/s passes at 44100 Hz but is refused at 22050
        // Hz, where 160000 is the highest.
        const bool bLowRate = params.iAudioSampleRate < 32000;
        const std::vector<int>& bitrates = bLowRate ? MP2_LOW_RATE_BITRATES : MP2_BITRATES;
        if (!Contains(bitrates, params.iAudioBitrate))
            return std::to_string(params.iAudioBitrate) + " bit/s is not an MP2 bit rate at " +
                std::to_string(params.iAudioSampleRate) + " Hz: use " + ListOf(bitrates);
    }
    return {};
}

std::string Check3GP(const tCodecParams& params)
{
    // These are the conversions Open3GP makes before it opens the file, fed with the same fields;
    // here only their success counts and the converted values are dropped.
    tVideoParamsMP4 video{params.iVideoBitrate, params.iWidth, params.iHeight, params.iFps, params.iGopSize};
    tVideoParams3GP video3gp{};
    if (!ConvertAndPrepareVideoParams3GP(video, video3gp)) {
        std::vector<std::string> sizes;
        for (int i = 0; i < iCount3gpResolutions; ++i)
            sizes.push_back(std::to_string(piVIdeoWidth[i]) + "x" + std::to_string(piVIdeoHeight[i]));
        return std::to_string(params.iWidth) + "x" + std::to_string(params.iHeight) +
            " is not an H.263 picture size: use " + ListOf(sizes);
    }
    // Looked up even without audio: the writer needs a valid mode either way.
    tAudioParamsMP4 audio{params.iAudioBitrate, params.iAudioSampleRate, params.iAudioChannels};
    enumAudioBitrate3GP eMode = AMR_475;
    if (!ConvertAndPrepareAudioParams3GP(audio, eMode))
        return std::to_string(params.iAudioBitrate) + " bit/s is not an AMR-NB bit rate: use " +
            ListOf(std::vector<int>(piAudioBitrates3gp, piAudioBitrates3gp + iCount3gpAudioBitrates));
    return {};
}
} // namespace

bool IsStandardMpegFrameRate(int iFps)
{
    return Contains(MPEG_FRAME_RATES, iFps);
}

std::vector<int> GetAcceptedSampleRates(enumOutputCodec eKind)
{
    const tKind* pKind = FindKind(eKind);
    // An unknown kind gives an empty list too, so empty alone does not mean 3GP.
    if (!pKind || pKind->eFamily == FAMILY_3GP)
        return {};
    std::vector<int> rates;
    const AVCodec* pCodec = AudioEncoder(*pKind);
    // The encoder's list ends with a 0; a missing encoder or a missing list leaves the result
    // empty.
    for (const int* p = pCodec ? pCodec->supported_samplerates : nullptr; p && *p; ++p)
        if (pKind->eFamily != FAMILY_FLASH ||
            Contains(pKind->eKind == OUTPUT_FLV ? FLV_SAMPLE_RATES : SWF_SAMPLE_RATES, *p))
            rates.push_back(*p);
    // The encoder may list its rates in another order, and the refusal message shows them as they
    // stand here.
    std::sort(rates.begin(), rates.end());
    return rates;
}

std::string FindRefusedValue(const tCodecParams& params)
{
    const tKind* pKind = FindKind(params.eOutputCodec);
    if (!pKind)
        return "kind " + std::to_string(params.eOutputCodec) + " is not an output kind";
    // Comes before the family branches so that it covers 3GP kinds as well, which return just
    // below.
    if (params.iFps < 1)
        return std::to_string(params.iFps) + " fps is not a frame rate: use 1 or more";
    // Must return here: GetAcceptedSampleRates is empty for these kinds, so CheckAudio would
    // refuse whatever rate they have.
    if (pKind->eFamily == FAMILY_3GP)
        return Check3GP(params);
    if (pKind->eFamily == FAMILY_MPEG && !IsStandardMpegFrameRate(params.iFps))
        return std::to_string(params.iFps) + " fps is not an MPEG frame rate: use " + ListOf(MPEG_FRAME_RATES);
    // The PSP muxer writes one video and one audio stream, never video alone.
    if (IsSoundNeeded(params.eOutputCodec) && !params.bAudioEnabled)
        return "a PSP file without audio is not possible: PSP files need one audio stream";
    // Without audio the record's audio fields are not looked at, so odd values in them do no harm.
    return params.bAudioEnabled ? CheckAudio(*pKind, params) : std::string();
}

bool IsSoundNeeded(enumOutputCodec eKind)
{
    return eKind == OUTPUT_PSP;
}

tCodecParams WithSilentTrack(tCodecParams params)
{
    // Set before the check, since FindRefusedValue skips the audio values while audio is off and
    // refuses a PSP record outright.
    params.bAudioEnabled = true;
    // Any refusal leads to the fixed values, even one about the picture, such as 15 fps for an
    // MPEG kind.
    if (!FindRefusedValue(params).empty()) {
        params.iAudioSampleRate = 44100;
        params.iAudioChannels = 1;
        // 32000 bit/s is in MP2_BITRATES, the table that applies at 44100 Hz, so the fixed values
        // suit the MPEG kinds too.
        params.iAudioBitrate = 32000;
    }
    return params;
}
