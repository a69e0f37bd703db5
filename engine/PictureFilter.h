#pragma once
// A chain of libavfilter picture filters (crop, turn, scale with colour details, pad,
// format), fed one picture at a time.

#include "engine/FFmpegPtr.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <memory>
#include <string>

// What the filters are given: the pictures' stored size, format and pixel shape.
struct tFilterInput {
    int iWidth;
    int iHeight;
    AVPixelFormat eFormat;
    AVRational sampleAspect;
};

class PictureFilter {
public:
    // chain: filters as libavfilter writes them ("crop=...,scale=..."). Throws
    // "Can't initialize converting context." when libavfilter refuses it.
    PictureFilter(const tFilterInput& input, const std::string& chain);
    PictureFilter(const PictureFilter&) = delete;
    PictureFilter& operator=(const PictureFilter&) = delete;

    // The filtered picture of one input picture (read only; it may be a bare header over
    // planes that are not its own). Null when the filters refuse it.
    FramePtr Filter(const AVFrame& picture);

private:
    struct GraphDeleter {
        void operator()(AVFilterGraph* p) const { avfilter_graph_free(&p); }
    };

    std::unique_ptr<AVFilterGraph, GraphDeleter> m_pGraph;
    AVFilterContext* m_pSource = nullptr; // owned by the graph
    AVFilterContext* m_pSink = nullptr; // owned by the graph
    FramePtr m_pInput;
};
