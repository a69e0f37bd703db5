/*
 * Feeds the shared page with the audio rates and format labels of the Flash family and translates
 * between label positions and codec ids.
 */
#include "settings/CodecParamPageSWF.h"

#include "settings/AudioSettingsTable.h"

CodecParamPageSWF::CodecParamPageSWF(tCodecParams& params, wxWindow* parent) : CodecParamPageGeneral(params, parent)
{
    static const int32_t iSampleRates[] = {44100, 22050, 11025};
    static const int32_t iCountSampleRates = WXSIZEOF(iSampleRates);
    static const int32_t iBitRates[] = {320000, 288000, 256000, 224000, 192000, 160000,
                                        128000, 96000,  64000,  32000,  16000};
    static const int32_t iCountBitRates = WXSIZEOF(iBitRates);
    // Read by position against iSampleRates: 44100 pairs with 0 here and with 2 in the mono array.
    static const int32_t iMaxStereoBitrates[iCountSampleRates] = {0, 2, 6};
    static const int32_t iMaxMonoBitrates[iCountSampleRates] = {2, 6, 8};
    // Reordering these labels means changing both mapping methods below, which take flv to be
    // index 1.
    const wxString formats[] = {"swf format", "flv format"};

    CreatePanels(MakeAudioTable(iCountSampleRates, iSampleRates, iCountBitRates, iBitRates, iMaxStereoBitrates,
                                iMaxMonoBitrates),
                 WXSIZEOF(formats), formats);
}

CodecParamPageSWF::~CodecParamPageSWF() = default;

enumOutputCodec CodecParamPageSWF::GetCodecIdFromIndex(int index) const
{
    return index == 1 ? OUTPUT_FLV : OUTPUT_SWF;
}

int CodecParamPageSWF::GetIndexFromCodecId(enumOutputCodec kind) const
{
    // Formats of other families share index 0 with OUTPUT_SWF, and CreatePanels then writes
    // OUTPUT_SWF to the record.
    return kind == OUTPUT_FLV ? 1 : 0;
}
