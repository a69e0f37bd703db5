#pragma once
// The settings page of SWF and FLV: FLV1 video with MP3 audio.

#include "settings/CodecParamPageGeneral.h"

class CodecParamPageSWF : public CodecParamPageGeneral {
public:
    // Normalises params to what the page can express.
    CodecParamPageSWF(tCodecParams& params, wxWindow* parent);
    ~CodecParamPageSWF() override;

    enumOutputCodec GetCodecIdFromIndex(int index) const override;
    int GetIndexFromCodecId(enumOutputCodec kind) const override;
};
