// tessaly-convert: one conversion from the command line, without any window.

#include "engine/CodecParams.h"
#include "engine/InputStream.h"
#include "engine/MediaError.h"
#include "engine/OutputKindRules.h"
#include "engine/QualityScale.h"
#include "engine/SizeBudget.h"
#include "pipeline/StreamEncoder.h"
#include "tools/InterruptSignals.h"
#include "utils/DurationText.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const szUsage =
    "usage: tessaly-convert [--kind K] [--size WxH] [--fps N] [--video-bitrate B] [--quality Q]\n"
    "                       [--audio-bitrate B] [--sample-rate HZ] [--channels N] [--no-audio]\n"
    "                       [--audio-track N (1 = the first audio track)]\n"
    "                       [--start S] [--end S] [--crop X,Y,W,H] [--fit fit|fill|stretch]\n"
    "                       [--max-size SIZE]\n"
    "                       [--quiet] [--overwrite] INPUT OUTPUT\n"
    "       tessaly-convert --help | --version\n";

const char* const szHelp =
    "Converts one video for small screens, without a window.\n"
    "\n"
    "  --kind K            output kind (default 3gp):\n"
    "                        3gp  3GPP: H.263 + AMR-NB        3g2  3GPP2: H.263 + AMR-NB\n"
    "                        mp4  MPEG-4 Part 2 + AAC         psp  the same for the PSP\n"
    "                        mov  QuickTime: MPEG-4 + AAC     swf  Flash: FLV1 + MP3\n"
    "                        flv  Flash video: FLV1 + MP3     mpg  MPEG-1 + MP2 program stream\n"
    "                        m2v  MPEG-2 + MP2 transport      vob  MPEG-2 + MP2 for DVD\n"
    "  --size WxH          picture size (default 176x144; 3GP: one of the H.263 sizes)\n"
    "  --fps N             frame rate (default 15; MPEG kinds 25)\n"
    "  --video-bitrate B   video bit rate in bit/s (default 128000)\n"
    "  --quality Q         0..20, more is more key frames (default 15)\n"
    "  --audio-bitrate B   audio bit rate in bit/s (default 12200; MPEG kinds 64000, Flash 32000)\n"
    "  --sample-rate HZ    audio sample rate (default 8000; MPEG kinds 48000, Flash 22050)\n"
    "  --channels N        audio channels (default 1)\n"
    "  --no-audio          no audio in the output\n"
    "  --audio-track N     the input's audio track, 1 = the first (default: the one it marks)\n"
    "  --start S, --end S  the range in seconds (default: the whole input)\n"
    "  --crop X,Y,W,H      the part of the picture to keep (default: all of it)\n"
    "  --fit fit|fill|stretch  how it fills the output picture (default fit: bars, own shape)\n"
    "  --max-size SIZE     the most the file may take, e.g. 300k or 1.5M (k = 1000 bytes, M = 1000 k,\n"
    "                      as file managers count; plain bytes without a letter): the video bit rate\n"
    "                      is lowered so that the file fits (default: no limit)\n"
    "  --quiet             no expected size and no progress bar (shown only on a terminal anyway)\n"
    "  -y, --overwrite     replace OUTPUT when it exists (without: an error, the file untouched)\n"
    "  --                  what follows is file names, even when it starts with -\n"
    "\n"
    "Exit status: 0 converted, 1 the conversion failed, 2 bad arguments or an existing OUTPUT,\n"
    "130/143 interrupted by SIGINT/SIGTERM (the output holds what was converted).\n";

struct tKindName {
    const char* szName;
    enumOutputCodec eCodec;
};
const tKindName KIND_NAMES[] = {
    {"3gp", OUTPUT_3GP}, {"3g2", OUTPUT_3G2}, {"mp4", OUTPUT_MP4}, {"psp", OUTPUT_PSP}, {"mov", OUTPUT_MOV},
    {"swf", OUTPUT_SWF}, {"flv", OUTPUT_FLV}, {"mpg", OUTPUT_MPG}, {"m2v", OUTPUT_M2V}, {"vob", OUTPUT_VOB},
};

struct tFitName {
    const char* szName;
    enumPictureFit eFit;
};
const tFitName FIT_NAMES[] = {{"fit", PICTURE_FIT}, {"fill", PICTURE_FILL}, {"stretch", PICTURE_STRETCH}};

// What each kind starts with where the user gave no value: rates its encoders take.
struct tKindDefaults {
    enumOutputCodec eCodec;
    int iFps;
    int iSampleRate;
    int iAudioBitrate;
};
// A kind without a row here keeps the values of kDefaultCodecParams.
const tKindDefaults KIND_DEFAULTS[] = {
    {OUTPUT_MPG, 25, 48000, 64000}, {OUTPUT_M2V, 25, 48000, 64000}, {OUTPUT_VOB, 25, 48000, 64000},
    {OUTPUT_SWF, 15, 22050, 32000}, {OUTPUT_FLV, 15, 22050, 32000},
};

// The command line as ParseArguments understood it. The Given flags tell a value the user typed
// from a starting value that happens to be equal, so that the defaults of the kind replace only
// the latter.
struct tOptions {
    tCodecParams params = kDefaultCodecParams;
    bool bFpsGiven = false;
    bool bSampleRateGiven = false;
    bool bAudioBitrateGiven = false;
    double dStart = 0.0;
    // Zero or less stands for the end of the input, as PlanSize reads it.
    double dEnd = 0.0;
    bool bCrop = false;
    // In the order x, y, width, height; read only when bCrop is set.
    int piCrop[4] = {0, 0, 0, 0};
    bool bQuiet = false;
    bool bOverwrite = false;
    bool bHelp = false;
    bool bVersion = false;
    int iAudioTrack = 0; // 0: as the input marks it
    std::string input;
    std::string output;
};

// A mistake in the arguments. It does not derive from std::exception, so main's first handler has
// to name it; there it leads to the usage text and exit status 2, where a failed conversion gives
// 1.
class UsageError {
public:
    explicit UsageError(std::string text) : m_text(std::move(text)) {}
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

int ParseInt(const std::string& option, const char* szValue)
{
    char* pEnd = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value left there would refuse a
    // good number.
    errno = 0;
    const long lValue = std::strtol(szValue, &pEnd, 10);
    // Empty text needs its own test: strtol stops at the terminator at once, which would pass for
    // a complete 0. The second test refuses leftovers, as in "12x", and the range test stops
    // values that fit a 64-bit long but not an int.
    if (*szValue == '\0' || *pEnd != '\0' || errno != 0 || lValue < INT32_MIN || lValue > INT32_MAX)
        throw UsageError(option + " wants a whole number, not '" + szValue + "'");
    return static_cast<int>(lValue);
}

double ParseSeconds(const std::string& option, const char* szValue)
{
    char* pEnd = nullptr;
    const double dValue = std::strtod(szValue, &pEnd);
    // strtod also accepts "inf" and "nan", and turns 1e999 into infinity; isfinite refuses these.
    // Negative seconds pass.
    if (*szValue == '\0' || *pEnd != '\0' || !std::isfinite(dValue))
        throw UsageError(option + " wants seconds, not '" + szValue + "'");
    return dValue;
}

// "176x144" or "10,20,100,50": count whole numbers separated by one character.
void ParseInts(const std::string& option, const char* szValue, char cSeparator, int* piOut, int iCount)
{
    std::string rest = szValue;
    for (int i = 0; i < iCount; ++i) {
        // The last number takes all that is left, so a surplus part is not dropped in silence:
        // "176x144x2" hands "144x2" to ParseInt, which refuses it. An empty part, as in "176x",
        // fails there too.
        const size_t pos = (i + 1 < iCount) ? rest.find(cSeparator) : std::string::npos;
        if (i + 1 < iCount && pos == std::string::npos)
            throw UsageError(option + ": malformed value '" + szValue + "'");
        piOut[i] = ParseInt(option, rest.substr(0, pos).c_str());
        rest = pos == std::string::npos ? std::string() : rest.substr(pos + 1);
    }
}

// "300k", "300kB", "1.5M", "2G" or bytes; a size file managers would show the same way.
int64_t ParseSize(const std::string& option, const char* szValue)
{
    char* pEnd = nullptr;
    const double dValue = std::strtod(szValue, &pEnd);
    // All the text after the number has to equal one of the units, case included: "1.5M" leaves
    // "M" and gives 1500000, while "1.5m" or "300k " is refused.
    const std::string unit = pEnd;
    const std::pair<const char*, double> units[] = {{"", 1.0},   {"B", 1.0}, {"k", 1e3},  {"K", 1e3}, {"kB", 1e3},
                                                    {"KB", 1e3}, {"M", 1e6}, {"MB", 1e6}, {"G", 1e9}, {"GB", 1e9}};
    // The lower bound of one byte keeps 0 from coming out, since a limit of 0 means no limit to
    // the code that reads it. The upper bound keeps the rounded result well inside 64 bits.
    if (pEnd != szValue && std::isfinite(dValue))
        for (const auto& [szUnit, dFactor] : units)
            if (unit == szUnit && dValue * dFactor >= 1.0 && dValue * dFactor <= 1e15)
                return std::llround(dValue * dFactor);
    throw UsageError(option + " wants a size such as 300k or 1.5M, not '" + szValue + "'");
}

enumOutputCodec ParseKind(const char* szValue)
{
    for (const tKindName& kind : KIND_NAMES)
        if (std::strcmp(kind.szName, szValue) == 0)
            return kind.eCodec;
    throw UsageError(std::string("unknown --kind '") + szValue + "'");
}

enumPictureFit ParseFit(const char* szValue)
{
    for (const tFitName& fit : FIT_NAMES)
        if (std::strcmp(fit.szName, szValue) == 0)
            return fit.eFit;
    throw UsageError(std::string("unknown --fit '") + szValue + "'");
}

// Reads the arguments in one pass, options and file names in any order, then fills in the defaults
// of the chosen kind. A repeated option overwrites the earlier value. Numbers are checked here for
// their form; whether the output can take them is left to CheckParameters.
tOptions ParseArguments(int argc, char** argv)
{
    tOptions options;
    std::string positional[2];
    int iPositional = 0;
    bool bOptionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument are shorter than two characters and count as file
        // names. The length test also comes before arg[0] is looked at.
        if (bOptionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (iPositional >= 2)
                throw UsageError("too many file names");
            positional[iPositional++] = arg;
            continue;
        }
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken as it stands, even with a leading "-", which lets "--start -5" through. A
        // second call for the same option would swallow the argument after it.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--kind") {
            options.params.eOutputCodec = ParseKind(value());
        } else if (arg == "--size") {
            int piSize[2];
            ParseInts(arg, value(), 'x', piSize, 2);
            options.params.iWidth = piSize[0];
            options.params.iHeight = piSize[1];
        } else if (arg == "--fps") {
            options.params.iFps = ParseInt(arg, value());
            options.bFpsGiven = true;
        } else if (arg == "--video-bitrate") {
            options.params.iVideoBitrate = ParseInt(arg, value());
        } else if (arg == "--quality") {
            const int iQuality = ParseInt(arg, value());
            if (iQuality < 0 || iQuality > iMaxQuality)
                throw UsageError("--quality must lie in 0..20");
            // Quality is not kept as such: it survives only as the distance between key frames.
            options.params.iGopSize = GopSizeFromQuality(iQuality);
        } else if (arg == "--audio-bitrate") {
            options.params.iAudioBitrate = ParseInt(arg, value());
            options.bAudioBitrateGiven = true;
        } else if (arg == "--sample-rate") {
            options.params.iAudioSampleRate = ParseInt(arg, value());
            options.bSampleRateGiven = true;
        } else if (arg == "--channels") {
            options.params.iAudioChannels = ParseInt(arg, value());
        } else if (arg == "--audio-track") {
            // Kept in a variable because the error message quotes it, and value() can be called
            // only once here.
            const char* szValue = value();
            options.iAudioTrack = ParseInt(arg, szValue);
            // 0 is refused because iAudioTrack uses it for "none chosen".
            if (options.iAudioTrack < 1)
                throw UsageError(arg + " wants a track number from 1, not '" + szValue + "'");
        } else if (arg == "--no-audio") {
            options.params.bAudioEnabled = false;
        } else if (arg == "--start") {
            options.dStart = ParseSeconds(arg, value());
        } else if (arg == "--end") {
            options.dEnd = ParseSeconds(arg, value());
        } else if (arg == "--crop") {
            ParseInts(arg, value(), ',', options.piCrop, 4);
            options.bCrop = true;
        } else if (arg == "--fit") {
            options.params.ePictureFit = ParseFit(value());
        } else if (arg == "--max-size") {
            options.params.iSizeLimit = ParseSize(arg, value());
        } else if (arg == "--quiet") {
            options.bQuiet = true;
        } else if (arg == "--overwrite" || arg == "-y") {
            options.bOverwrite = true;
        } else if (arg == "--help" || arg == "-h") {
            options.bHelp = true;
        } else if (arg == "--version") {
            options.bVersion = true;
        } else if (arg == "--") {
            bOptionsEnded = true;
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    // Comes before the count of file names, so that --help works alone. The whole line has been
    // read by now, so an unknown option is still an error beside --help.
    if (options.bHelp || options.bVersion)
        return options;
    if (iPositional != 2)
        throw UsageError("INPUT and OUTPUT are needed");
    // Done after the loop because --kind may follow the options it affects. With "--fps 10 --kind
    // mpg" the rate stays 10, while the sample rate becomes 48000 and the audio bit rate 64000.
    for (const tKindDefaults& defaults : KIND_DEFAULTS) {
        if (defaults.eCodec != options.params.eOutputCodec)
            continue;
        if (!options.bFpsGiven)
            options.params.iFps = defaults.iFps;
        if (!options.bSampleRateGiven)
            options.params.iAudioSampleRate = defaults.iSampleRate;
        if (!options.bAudioBitrateGiven)
            options.params.iAudioBitrate = defaults.iAudioBitrate;
    }
    options.input = positional[0];
    options.output = positional[1];
    return options;
}

// Writing the output over the input would destroy it before it is read.
void CheckDistinctFiles(const std::string& input, const std::string& output)
{
    struct stat in {};
    struct stat out {};
    // Equal names are enough by themselves. Otherwise device and inode decide, and as stat follows
    // symbolic links, this finds a link to the input or a second hard link under another name. An
    // output that does not exist yet makes stat fail and passes.
    if (input == output ||
        (stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino))
        throw MediaError("input and output are the same file");
}

// The crop rectangle in input pixels; the whole picture unless one was asked for.
tPictureRect CropRectangle(const tOptions& options)
{
    // The input is opened here just for its picture size and is closed again on return.
    const InputStream probe(options.input.c_str(), false, false);
    const tMediaInfo info = probe.GetInfo();
    // Runs with or without --crop, so an input without pictures is refused here, before an encoder
    // is made.
    if (info.iWidth <= 0 || info.iHeight <= 0)
        throw MediaError("Input stream not contain video.", probe.GetVideoProblem(), options.input);
    if (!options.bCrop)
        return tPictureRect{0, 0, info.iWidth, info.iHeight};
    const tPictureRect crop{options.piCrop[0], options.piCrop[1], options.piCrop[2], options.piCrop[3]};
    // The edges are compared by subtraction because x + width could overflow for huge arguments;
    // the tests for at least 1 come first and keep the subtraction in range. In a 320x240 picture,
    // 300,0,40,240 is refused as 300 > 320 - 40.
    if (crop.width < 1 || crop.height < 1 || crop.x < 0 || crop.y < 0 || crop.x > info.iWidth - crop.width ||
        crop.y > info.iHeight - crop.height)
        throw MediaError("the crop rectangle does not lie inside the " + std::to_string(info.iWidth) + "x" +
                         std::to_string(info.iHeight) + " picture");
    return crop;
}

// A missing audio track is an error here; the conversion would quietly leave the audio out.
void CheckAudioTrack(const tOptions& options)
{
    // The object is a temporary, gone at the end of the statement: opening the input with this
    // track number is the whole check. With --no-audio the number does not matter and is not
    // looked at.
    if (options.iAudioTrack > 0 && options.params.bAudioEnabled)
        InputStream(options.input.c_str(), false, false, options.iAudioTrack);
}

// One line on stderr, drawn over itself with a carriage return. The destructor ends that line if
// it was ever drawn, also when an exception leaves the conversion loop, so the error message
// starts on a line of its own.
class ProgressBar {
public:
    explicit ProgressBar(bool bShown) : m_bShown(bShown) {}
    ~ProgressBar()
    {
        if (m_bDrawn)
            std::fputs("\n", stderr);
    }

    // Redraws at most ten times a second.
    void Update(int iProgress, double dElapsed)
    {
        if (!m_bShown || dElapsed - m_dLastDrawn < 0.1)
            return;
        m_dLastDrawn = dElapsed;
        m_bDrawn = true;
        const int iPermille = iProgress < 0 ? 0 : (iProgress > 1000 ? 1000 : iProgress);
        const int iWidth = 40;
        // With 525 of 1000 done, 525 * 40 / 1000 fills 21 of the 40 places and the text says 52%.
        const int iFilled = iPermille * iWidth / 1000;
        // Assumes that the rest goes at the average speed so far: 250 of 1000 after 10 s leaves 10
        // * 750 / 250 = 30 s. At 0 there is no speed to go by, and the test avoids a division by
        // zero.
        const double dRemained = iPermille > 0 ? dElapsed * (1000 - iPermille) / iPermille : 0.0;
        // The time is padded to 16 characters so that a shorter text wipes out the longer one it
        // replaces.
        std::fprintf(stderr, "\r[%s%s] %3d%%  remaining %-16s", std::string(iFilled, '#').c_str(),
                     std::string(iWidth - iFilled, '.').c_str(), iPermille / 10,
                     msToString(static_cast<long long>(dRemained * 1000)).c_str());
        std::fflush(stderr);
    }

private:
    bool m_bShown;
    bool m_bDrawn = false;
    // Starts below zero so that an update at 0 s is already drawn.
    double m_dLastDrawn = -1.0;
};

// A file cut short converts what it holds; the user is told how much that is.
void ReportCutShort(const std::string& input)
{
    const InputStream probe(input.c_str(), false, false);
    if (probe.IsCutShort())
        std::fprintf(stderr,
                     "tessaly-convert: note: the input is cut short: it holds %.2f s of the %.2f s it announces\n",
                     probe.GetDuration(), probe.GetClaimedDuration());
}

// Says which value the output cannot take, where the writer would only say that it failed.
void CheckParameters(const tCodecParams& params)
{
    // An empty text means that no value was refused.
    const std::string refused = FindRefusedValue(params);
    if (!refused.empty())
        throw MediaError(refused);
}

// The size of the range converted: its length, and its audio if the input has any.
SizeBudget PlanSize(const tOptions& options)
{
    // Opened with the chosen track, unlike the other probes for size and length, so that the
    // question about audio below is put to the same choice the encoder gets.
    const InputStream probe(options.input.c_str(), false, false, options.iAudioTrack);
    const double dDuration = probe.GetDuration();
    const double dStart = std::max(options.dStart, 0.0);
    // An end of zero or less, or past the input, becomes the input's own end. For a 60 s input,
    // --start 50 --end 90 plans 10 s.
    const double dEnd = options.dEnd <= 0.0 || options.dEnd >= dDuration ? dDuration : options.dEnd;
    tCodecParams params = options.params;
    // Changes a copy: the options keep what the user asked for, while the budget sees audio only
    // if it is both wanted and there.
    params.bAudioEnabled = params.bAudioEnabled && probe.IsAudioPresent();
    // An end before the start gives a length of 0 instead of a negative one.
    return SizeBudget(params, std::max(dEnd - dStart, 0.0));
}

// Before the first picture: the size to expect and the rates and length it follows.
void ReportExpectedSize(const SizeBudget& budget)
{
    const tCodecParams& params = budget.GetParams();
    // Without a length there is no size to foretell, so nothing is printed.
    if (budget.GetSeconds() <= 0.0)
        return;
    std::string limit;
    if (params.iSizeLimit > 0)
        limit = ", limit " + SizeBudget::FormatSize(params.iSizeLimit);
    // A kind that needs sound gets silence where there is none.
    char szAudio[32] = "no audio";
    if (!params.bAudioEnabled && IsSoundNeeded(params.eOutputCodec))
        std::snprintf(szAudio, sizeof szAudio, "silent audio");
    if (params.bAudioEnabled)
        std::snprintf(szAudio, sizeof szAudio, "audio %.1f kbit/s", params.iAudioBitrate / 1000.0);
    std::fprintf(stderr, "expected size: about %s%s (video %.1f kbit/s, %s, %.2f s)\n",
                 SizeBudget::FormatSize(budget.GetExpectedBytes()).c_str(), limit.c_str(),
                 budget.GetVideoBitrate() / 1000.0, szAudio, budget.GetSeconds());
    std::fflush(stdout);
}

// The encoders have a floor: pictures full of detail take more than a low rate, whatever is asked.
void ReportOverLimit(const std::string& output, const tCodecParams& params)
{
    struct stat written {};
    // Silent when no limit was set, when the file cannot be looked at, or when it fits; a file of
    // exactly the limit fits.
    if (params.iSizeLimit <= 0 || stat(output.c_str(), &written) != 0 || written.st_size <= params.iSizeLimit)
        return;
    // The rate shown is the one the conversion ran with: Convert passes the budget's parameters,
    // not the user's own.
    std::fprintf(stderr,
                 "tessaly-convert: note: the file is %s, over the limit of %s: its pictures took more than the "
                 "%.1f kbit/s left for them; a smaller picture, a lower frame rate or fewer key frames take less\n",
                 SizeBudget::FormatSize(written.st_size).c_str(), SizeBudget::FormatSize(params.iSizeLimit).c_str(),
                 params.iVideoBitrate / 1000.0);
}

// Runs the conversion and returns the exit status: 0, or 128 plus the signal when interrupted.
// Failures leave as exceptions for main to print. The parameters, the crop and the size budget are
// settled before the encoder gets the output's name, so a refusal there comes before any encoding.
int Convert(const tOptions& options)
{
    using Clock = std::chrono::steady_clock;
    CheckParameters(options.params);
    // The clock starts before the probes, so the time reported at the end includes them and the
    // finishing of the file.
    const auto start = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    const tPictureRect crop = CropRectangle(options);
    ReportCutShort(options.input);
    const SizeBudget budget = PlanSize(options);
    // A limit that cannot be met ends the run here, with the budget's own explanation.
    if (!budget.Fits())
        throw MediaError(budget.GetRefusal());
    const tCodecParams params = budget.GetConversionParams();
    long long llFrames = 0;
    double dVideo = 0.0;
    double dAudio = 0.0;
    {
        // Declared before the encoder and therefore destroyed after it: a first signal during
        // Finish still only sets the flag and does not cut the file short. The block ends before
        // the results are reported, which gives the signals their former handling back.
        const InterruptSignals interrupt;
        StreamEncoder encoder(options.input.c_str(), options.output.c_str(), params, crop, options.dStart, options.dEnd,
                              options.iAudioTrack);
        // Waits until the encoder exists, so that no size is announced for a conversion that could
        // not start.
        if (!options.bQuiet)
            ReportExpectedSize(budget);
        ProgressBar bar(!options.bQuiet && isatty(STDERR_FILENO));
        // The flag is looked at between two steps, so a signal takes effect once the running
        // Encode call has returned. Leaving the loop early goes on to Finish just like reaching
        // the end.
        while (!encoder.IsEnded() && !InterruptSignals::Received()) {
            encoder.Encode();
            bar.Update(encoder.GetProgress(), elapsed());
        }
        // Copied out because the reports below need them after the encoder is gone.
        llFrames = encoder.GetOutputFrames();
        dVideo = encoder.GetVideoSeconds();
        dAudio = encoder.GetAudioSeconds();
        // Nothing is reported before the file is complete on disk, under its name.
        encoder.Finish();
        if (encoder.IsIndexLeftAtEnd())
            std::fprintf(stderr,
                         "tessaly-convert: note: the disk has no room to move the index to the front: "
                         "the file plays only once all of it has arrived\n");
    }
    // Interrupted: what was converted is a finished file, as after a Cancel.
    if (const int iSignal = InterruptSignals::Received()) {
        // The flag is static and outlives the InterruptSignals object, so it can still be read
        // here. This also comes before the test for zero frames: an interruption before the first
        // picture is reported as an interruption, not as a failure.
        std::fprintf(stderr, "tessaly-convert: interrupted: %lld frames, %.2f s of video written\n", llFrames, dVideo);
        // The shell's convention for a program ended by a signal: SIGINT is 2 and gives 130,
        // SIGTERM is 15 and gives 143.
        return 128 + iSignal;
    }
    // A session without pictures leaves no file.
    if (llFrames == 0)
        throw MediaError("the input gave no picture to convert: nothing was written");
    const double dWall = elapsed();
    // 60 s of video in 12 s of wall time reads as 5.0x realtime.
    std::printf("%lld frames, %.2f s of video, %.2f s of audio in %.2f s wall (%.1fx realtime)\n", llFrames, dVideo,
                dAudio, dWall, dWall > 0 ? dVideo / dWall : 0.0);
    ReportOverLimit(options.output, params);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The libraries' own diagnostics are not ours to print: failures surface as our own messages.
    av_log_set_level(AV_LOG_QUIET);
    // Declared outside the try block because the code after it needs the result.
    tOptions options;
    try {
        options = ParseArguments(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tessaly-convert: %s\n%s", error.Text().c_str(), szUsage);
        return 2;
    }
    // Help that was asked for goes to stdout, whereas the usage text after a mistake goes to
    // stderr. With both --help and --version, help wins.
    if (options.bHelp) {
        std::printf("%s\n%s", szUsage, szHelp);
        return 0;
    }
    if (options.bVersion) {
        std::printf("tessaly-convert %s\n", TESSALY_VERSION);
        return 0;
    }

    try {
        // Comes before the test for an existing output, because --overwrite must not lift it:
        // agreeing to replace the output is no consent to lose the input.
        CheckDistinctFiles(options.input, options.output);
        // A file the user did not say may go is never replaced.
        struct stat existing {};
        // lstat does not follow links, so a symbolic link whose target is missing counts as
        // existing too.
        if (!options.bOverwrite && lstat(options.output.c_str(), &existing) == 0) {
            std::fprintf(stderr, "tessaly-convert: %s exists: add --overwrite (or -y) to replace it\n",
                         options.output.c_str());
            return 2;
        }
        CheckAudioTrack(options);
        return Convert(options);
    } catch (const std::exception& error) {
        // Falls through to the status 1 below.
        std::fprintf(stderr, "tessaly-convert: %s\n", DescribeError(error).c_str());
    }
    return 1;
}
