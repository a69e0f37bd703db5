#include "engine/ScaleFilters.h"

#include <cstring>
#include <type_traits>

extern "C" {
#include <libavutil/pixdesc.h>
}

bool IsHighDynamicRange(const AVFrame& picture)
{
    // Some decoders (ProRes) copy the byte from the stream unchecked: read as a number, it may
    // be none of the enumeration's values.
    std::underlying_type_t<AVColorTransferCharacteristic> iTransfer = 0;
    std::memcpy(&iTransfer, &picture.color_trc, sizeof iTransfer);
    return iTransfer == AVCOL_TRC_SMPTE2084 || iTransfer == AVCOL_TRC_ARIB_STD_B67;
}

std::string ScaleFilters(int iWidth, int iHeight, const std::string& flags, AVPixelFormat eFormat, bool bHdr)
{
    const AVPixFmtDescriptor* pDescriptor = av_pix_fmt_desc_get(eFormat);
    const std::string size = std::to_string(iWidth) + ":" + std::to_string(iHeight);
    std::string filters;
    if (bHdr) {
        // Tone-mapped on the small picture, where it costs next to nothing: scaled first in its
        // own colours at 16 bits with all of its chroma, then turned into light (SDR white being
        // 100 cd/m2) in BT.709 primaries, the highlights rolled off (hable, hues kept) and
        // coded as BT.601 video.
        filters += "scale=" + size + ":flags=" + flags +
            ":out_range=tv,format=yuv444p16le,"
            "zscale=t=linear:p=bt709:npl=100,format=gbrpf32le,tonemap=hable:desat=0,"
            "zscale=t=bt709:m=170m:r=tv,format=yuv444p16le,";
    }
    filters += "scale=" + size + ":flags=" + flags;
    // The output codecs mean BT.601 and limited range; RGB has neither.
    if (pDescriptor && !(pDescriptor->flags & AV_PIX_FMT_FLAG_RGB))
        filters += ":out_color_matrix=bt601:out_range=tv";
    return filters + ",format=" + (pDescriptor ? pDescriptor->name : "none") + ",";
}

ScaledRows RowsToScale(const AVFrame& picture, bool bFieldsWoven)
{
    if (!bFieldsWoven || !picture.interlaced_frame)
        return ScaledRows::All;
    return picture.top_field_first ? ScaledRows::TopField : ScaledRows::BottomField;
}

std::string RowsFilter(ScaledRows rows, int iHeight)
{
    if (rows == ScaledRows::All || iHeight < 2)
        return std::string();
    return rows == ScaledRows::TopField ? "field=top," : "field=bottom,";
}
