/*
 * Maps the name of the demuxer that opened an input to an enum value through a fixed table, with
 * Other for whatever the table lacks.
 */
#include "engine/InputContainer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>

InputContainer ContainerOf(const AVFormatContext& context)
{
    // The demuxers' own names; a demuxer for several containers names them all.
    static const struct {
        const char* szDemuxer;
        InputContainer eContainer;
    } kDemuxers[] = {
        {"avi", InputContainer::Avi},
        {"ogg", InputContainer::Ogg},
        {"matroska,webm", InputContainer::Matroska},
        {"mov,mp4,m4a,3gp,3g2,mj2", InputContainer::QuickTime},
        {"mxf", InputContainer::Mxf},
        {"mpegts", InputContainer::MpegStream},
        {"mpeg", InputContainer::MpegStream},
        {"hls", InputContainer::Playlist},
        {"dash", InputContainer::Manifest},
    };
    // A context without an input format has no name for the loop to compare.
    if (!context.iformat)
        return InputContainer::Other;
    // Names must match in full, so "mpeg" doesn't catch "mpegts" and "mp4" alone finds nothing.
    for (const auto& demuxer : kDemuxers)
        if (std::strcmp(context.iformat->name, demuxer.szDemuxer) == 0)
            return demuxer.eContainer;
    return InputContainer::Other;
}
