/*
 * Checks 3GP parameters against fixed tables and turns them into table positions, which serve as
 * the resolution number and the AMR enum value. The picture tables also grade the starting bit
 * rate, and a separate table maps output kinds to extensions.
 */
#include "engine/CodecParams.h"

const int32_t piAudioBitrates3gp[iCount3gpAudioBitrates] = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
const int32_t piVIdeoWidth[iCount3gpResolutions] = {128, 176, 352, 704, 1408};
const int32_t piVIdeoHeight[iCount3gpResolutions] = {96, 144, 288, 576, 1152};

namespace {
// Indexed by enumOutputCodec, so the order must follow the enum.
const char* const FILE_EXTENSIONS[] = {"mp4", "3gp", "3g2", "mpg", "m2v", "vob", "psp", "mov", "swf", "flv"};

int FindIndex(const int32_t* piTable, int iCount, int32_t iValue)
{
    for (int i = 0; i < iCount; ++i)
        if (piTable[i] == iValue)
            return i;
    return -1;
}
} // namespace

bool ConvertAndPrepareVideoParams3GP(tVideoParamsMP4& in, tVideoParams3GP& out)
{
    if (in.iFps > 15)
        in.iFps = 15;
    // These three are filled in even when the size is then refused.
    out.iBitrate = in.iBitrate;
    out.iFps = in.iFps;
    out.iGopSize = in.iGopSize;
    const int iWidthIndex = FindIndex(piVIdeoWidth, iCount3gpResolutions, in.iWidth);
    const int iHeightIndex = FindIndex(piVIdeoHeight, iCount3gpResolutions, in.iHeight);
    // Both sides must match the same entry: 176x288 finds 1 and 2 and is refused.
    if (iWidthIndex < 0 || iHeightIndex < 0 || iWidthIndex != iHeightIndex)
        return false;
    out.iResolution = iWidthIndex;
    return true;
}

bool ConvertAndPrepareAudioParams3GP(tAudioParamsMP4& in, enumAudioBitrate3GP& out)
{
    in.iSampleRate = 8000;
    in.iChannels = 1;
    const int iIndex = FindIndex(piAudioBitrates3gp, iCount3gpAudioBitrates, in.iBitrate);
    if (iIndex < 0)
        return false;
    out = static_cast<enumAudioBitrate3GP>(iIndex);
    return true;
}

int32_t GetPhoneVideoBitrate(int32_t iWidth, int32_t iHeight)
{
    static const int32_t piBitrates[] = {64000, 128000, 384000};
    // Sides are not swapped: 144x176 is too high for 176x144 and gets 384000.
    for (int i = 0; i < 3; ++i)
        if (iWidth <= piVIdeoWidth[i] && iHeight <= piVIdeoHeight[i])
            return piBitrates[i];
    return 1024000;
}

std::string GetFileExtFromCodecID(enumOutputCodec eCodec)
{
    if (eCodec < OUTPUT_MP4 || eCodec > OUTPUT_FLV)
        return {};
    return FILE_EXTENSIONS[eCodec];
}
