/*
 * Feeds the shared page with the audio rates and format labels of the MP4 family and translates
 * between label positions and codec ids.
 */
#include "settings/CodecParamPageMP4.h"

#include "settings/AudioSettingsTable.h"

CodecParamPageMP4::CodecParamPageMP4(tCodecParams& params, wxWindow* parent) : CodecParamPageGeneral(params, parent)
{
    static const int32_t iSampleRates[] = {48000, 44100, 32000, 24000, 22050, 11025};
    static const int32_t iCountSampleRates = WXSIZEOF(iSampleRates);
    static const int32_t iBitRates[] = {320000, 288000, 256000, 224000, 192000, 160000,
                                        128000, 96000,  64000,  32000,  16000};
    static const int32_t iCountBitRates = WXSIZEOF(iBitRates);
    // Entries pair by position with iSampleRates. A rate added there needs an entry in both
    // maximum arrays, because the language fills a missing one with 0 and gives no error.
    static const int32_t iMaxStereoBitrates[iCountSampleRates] = {0, 0, 0, 1, 2, 6};
    static const int32_t iMaxMonoBitrates[iCountSampleRates] = {1, 2, 4, 6, 6, 8};
    const wxString formats[] = {"mp4 format", "psp format", "mov format"};

    CreatePanels(MakeAudioTable(iCountSampleRates, iSampleRates, iCountBitRates, iBitRates, iMaxStereoBitrates,
                                iMaxMonoBitrates),
                 WXSIZEOF(formats), formats);
}

CodecParamPageMP4::~CodecParamPageMP4() = default;

enumOutputCodec CodecParamPageMP4::GetCodecIdFromIndex(int index) const
{
    // The case numbers follow the order of the labels passed to CreatePanels; 0 and unknown
    // positions give OUTPUT_MP4.
    switch (index) {
    case 1:
        return OUTPUT_PSP;
    case 2:
        return OUTPUT_MOV;
    default:
        return OUTPUT_MP4;
    }
}

int CodecParamPageMP4::GetIndexFromCodecId(enumOutputCodec kind) const
{
    switch (kind) {
    case OUTPUT_PSP:
        return 1;
    case OUTPUT_MOV:
        return 2;
    default:
        return 0;
    }
}
