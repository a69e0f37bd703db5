#pragma once
// The containers whose demuxers keep rules of their own, which the input follows: how they
// count times and lengths, and how they can be moved about.

struct AVFormatContext;

enum class InputContainer {
    Other,
    Avi, // times counted from the frames, by rules of its own
    Ogg, // each stream tells its own end
    Matroska, // Matroska and WebM: indexed by the picture's key frames; a length counted from 0
    QuickTime, // MOV, MP4, 3GP and their kin: a length counted from 0
    Mxf, // MXF: its header tells where its footer, which holds the index, starts
    MpegStream, // MPEG program and transport streams: read packet by packet from any byte
    Playlist, // HLS: segments listed in a playlist, which a seek may lose its place in
    Manifest, // DASH: segments listed in a manifest, whose times count from 0
};

InputContainer ContainerOf(const AVFormatContext& context);
