#pragma once
// Looking into packets without decoding them, for pictures that may be left out: those of H.264
// and HEVC that no other picture refers to, and every picture of a codec that codes each on its own.

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavcodec/packet.h>
}

class DisposablePictures {
public:
    // Of a codec it does not look into: no packet is disposable.
    DisposablePictures() = default;
    // From the decoder's codec and extradata (avcC/hvcC records or start-code parameter sets).
    DisposablePictures(AVCodecID codec, const uint8_t* extradata, int size);

    // Whether a packet holds one picture no other picture refers to, and nothing else that
    // counts (no parameter sets, no prefix SEI): leaving it out changes no other picture.
    bool IsDisposable(const uint8_t* data, int size) const;
    // The same of a whole packet, which may also carry what the decoder keeps for later pictures
    // beside its data (a palette, new parameters).
    bool IsDisposable(const AVPacket& packet) const;
    // Bytes of the length before each NAL unit: 1 to 4 for length-prefixed (MP4, Matroska)
    // streams, 0 for start codes.
    int NalLengthSize() const { return m_iNalLengthSize; }

private:
    bool IsDisposableH264(const uint8_t* data, int size) const;
    bool IsDisposableHevc(const uint8_t* data, int size) const;

    AVCodecID m_eCodec = AV_CODEC_ID_NONE;
    // Each picture is coded on its own (JPEG, ProRes, DNxHD, DV...): no picture refers to another.
    bool m_bIntraOnly = false;
    int m_iNalLengthSize = 0;
    // HEVC: the highest sub-layer of the stream, whose non-reference pictures no picture refers
    // to (those of lower ones may serve higher ones); -1 when the parameter sets do not tell.
    int m_iTopTemporalId = -1;
};
