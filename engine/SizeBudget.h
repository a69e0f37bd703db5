#pragma once
// What an output takes on disk, its bit rates over the range plus what its container adds, and
// the video bit rate that keeps it within the record's size limit: the audio keeps its rate,
// the video gets what is left.

#include "engine/CodecParams.h"

#include <cstdint>
#include <string>

class SizeBudget {
public:
    // The share of the limit a limited file is planned to fill: the rate control keeps the
    // average close, the rest is room for what the estimate cannot know of the pictures.
    static constexpr double dPlannedShare = 0.93;

    // params as the conversion gets them; dSeconds the length of the range it converts.
    SizeBudget(const tCodecParams& params, double dSeconds);

    const tCodecParams& GetParams() const { return m_Params; }
    double GetSeconds() const { return m_dSeconds; }
    // False when even the lowest video rate makes a file over the limit.
    bool Fits() const { return m_bFits; }
    // The video rate to convert with: the record's own, lowered where the limit needs it.
    int32_t GetVideoBitrate() const { return m_iVideoBitrate; }
    // The pictures from one key frame to the next: the record's own, more where the rate left
    // is too low for key frames that often.
    int32_t GetGopSize() const { return m_iGopSize; }
    // The record to convert with: its rate and key-frame interval as above.
    tCodecParams GetConversionParams() const;
    // The size expected at that rate.
    int64_t GetExpectedBytes() const;
    // The smallest limit the range fits in, rounded up to what FormatSize shows.
    int64_t GetSmallestLimit() const;
    // Empty when it fits; else which limit is too small and what would do, e.g.
    // "The size limit of 30 kB is too small for 60.0 s: at least 95 kB is needed."
    std::string GetRefusal() const;

    // The bytes of an output of params over dSeconds, at the record's video rate.
    static int64_t EstimateBytes(const tCodecParams& params, double dSeconds);
    // The lowest video rate the settings offer for the kind, in bit/s.
    static int32_t GetLowestVideoBitrate(enumOutputCodec eKind);
    // As file managers show sizes (1 kB = 1000 bytes): "950 bytes", "295 kB", "1.5 MB", "2.25 GB".
    static std::string FormatSize(int64_t iBytes);

private:
    // The kind's lowest, or the record's own where that is lower still.
    int32_t LowestVideoBitrate() const;
    // The key-frame interval at which key frames take no more than their share of the rate.
    int32_t GopSizeFor(int32_t iVideoBitrate) const;

    tCodecParams m_Params;
    double m_dSeconds;
    int32_t m_iVideoBitrate;
    int32_t m_iGopSize;
    bool m_bFits = true;
};
