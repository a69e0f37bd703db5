#pragma once
// The settings page of MP4, PSP and MOV: MPEG-4 video with AAC audio.

#include "settings/CodecParamPageGeneral.h"

class CodecParamPageMP4 : public CodecParamPageGeneral {
public:
    // Normalises params to what the page can express.
    CodecParamPageMP4(tCodecParams& params, wxWindow* parent);
    ~CodecParamPageMP4() override;

    enumOutputCodec GetCodecIdFromIndex(int index) const override;
    int GetIndexFromCodecId(enumOutputCodec kind) const override;
};
