#pragma once
// The output parameter record, its output kinds and the 3GP conversion rules.

#include "engine/QualityScale.h"

#include <cstdint>
#include <string>

enum enumOutputCodec : int32_t {
    OUTPUT_MP4 = 0,
    OUTPUT_3GP = 1,
    OUTPUT_3G2 = 2,
    OUTPUT_MPG = 3,
    OUTPUT_M2V = 4,
    OUTPUT_VOB = 5,
    OUTPUT_PSP = 6,
    OUTPUT_MOV = 7,
    OUTPUT_SWF = 8,
    OUTPUT_FLV = 9,
};

// How the crop rectangle becomes the output picture: whole and in its own shape with black bars
// (fit), the output's shape cut from its middle (fill), or stretched to the output (stretch).
enum enumPictureFit : int32_t {
    PICTURE_FIT = 0,
    PICTURE_FILL = 1,
    PICTURE_STRETCH = 2,
};

struct tCodecParams {
    int32_t iAudioBitrate;
    int32_t iAudioChannels;
    int32_t iAudioSampleRate;
    int32_t iVideoBitrate;
    int32_t iGopSize;
    int32_t iFps;
    int32_t iWidth;
    int32_t iHeight;
    bool bAudioEnabled;
    enumOutputCodec eOutputCodec;
    enumPictureFit ePictureFit = PICTURE_FIT;
    // The most bytes the output file may take; 0 for no limit.
    int64_t iSizeLimit = 0;
};

// What a new conversion starts with before an input or the user says otherwise: a 3GP file
// every phone plays (QCIF, 15 fps, AMR-NB at its highest rate, mono 8 kHz).
constexpr tCodecParams DefaultCodecParams()
{
    tCodecParams params{};
    params.iAudioBitrate = 12200;
    params.iAudioChannels = 1;
    params.iAudioSampleRate = 8000;
    params.iVideoBitrate = 128000;
    params.iGopSize = iDefaultGopSize;
    params.iFps = 15;
    params.iWidth = 176;
    params.iHeight = 144;
    params.bAudioEnabled = true;
    params.eOutputCodec = OUTPUT_3GP;
    return params;
}
inline constexpr tCodecParams kDefaultCodecParams = DefaultCodecParams();

struct tAudioParamsMP4 {
    int32_t iBitrate;
    int32_t iSampleRate;
    int32_t iChannels;
};

struct tVideoParamsMP4 {
    int32_t iBitrate;
    int32_t iWidth;
    int32_t iHeight;
    int32_t iFps;
    int32_t iGopSize;
};

struct tVideoParams3GP {
    int32_t iBitrate;
    int32_t iResolution;
    int32_t iFps;
    int32_t iGopSize;
};

enum enumAudioBitrate3GP : int32_t {
    AMR_475 = 0,
    AMR_515,
    AMR_590,
    AMR_670,
    AMR_740,
    AMR_795,
    AMR_1020,
    AMR_1220,
};

enum enum3GPVersion : int32_t {
    VERSION_3GP = 0,
    VERSION_3G2 = 1,
};

enum enumMpegFormat : int32_t {
    MPEG_FORMAT_PS = 0,
    MPEG_FORMAT_TS = 1,
    MPEG_FORMAT_DVD = 2,
};

constexpr int iCount3gpAudioBitrates = 8;
constexpr int iCount3gpResolutions = 5;
extern const int32_t piAudioBitrates3gp[iCount3gpAudioBitrates];
extern const int32_t piVIdeoWidth[iCount3gpResolutions];
extern const int32_t piVIdeoHeight[iCount3gpResolutions];

// Lowers in.iFps to 15 when above; false when the size is not one of the five H.263 sizes.
bool ConvertAndPrepareVideoParams3GP(tVideoParamsMP4& in, tVideoParams3GP& out);
// Forces in to 8000 Hz mono; false (out untouched) when the bit rate is not an AMR-NB mode.
bool ConvertAndPrepareAudioParams3GP(tAudioParamsMP4& in, enumAudioBitrate3GP& out);
// The bit rate a picture of this size starts at, in bit/s: 64000 up to sub-QCIF, 128000 up to
// QCIF, 384000 up to CIF (each side at most that size's), 1024000 above.
int32_t GetPhoneVideoBitrate(int32_t iWidth, int32_t iHeight);
// The file extension of a kind, without the dot; empty outside 0-9.
std::string GetFileExtFromCodecID(enumOutputCodec eCodec);
