#include "engine/PictureFilter.h"

#include "engine/MediaError.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/cpu.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace {
const char* const szCantInit = "Can't initialize converting context.";
// Threads sharing the rows of one picture (scaling, tone mapping, turning). Scaling 1080p down
// on one thread held back conversions on a busy machine: with four, 1080p H.264 converted in
// 0.72 of the time on 15 busy processors (0.97 on idle ones); eight gain nothing more, and on
// two processors two change nothing.
constexpr int kRowThreads = 4;

// One filter in the graph, set up from its options as libavfilter writes them.
AVFilterContext* CreateFilter(AVFilterGraph* pGraph, const char* szFilter, const char* szName, const std::string& args)
{
    AVFilterContext* pContext = nullptr;
    const AVFilter* pFilter = avfilter_get_by_name(szFilter);
    if (!pFilter || avfilter_graph_create_filter(&pContext, pFilter, szName, args.c_str(), nullptr, pGraph) < 0)
        return nullptr;
    return pContext;
}
} // namespace

PictureFilter::PictureFilter(const tFilterInput& input, const std::string& chain)
    : m_pGraph(avfilter_graph_alloc()), m_pInput(av_frame_alloc())
{
    if (!m_pGraph || !m_pInput || input.iWidth <= 0 || input.iHeight <= 0 || !av_pix_fmt_desc_get(input.eFormat))
        throw MediaError(szCantInit);
    m_pGraph->nb_threads = std::clamp(av_cpu_count(), 1, kRowThreads);
    const AVRational sar =
        input.sampleAspect.num > 0 && input.sampleAspect.den > 0 ? input.sampleAspect : AVRational{1, 1};
    const std::string args = "video_size=" + std::to_string(input.iWidth) + "x" + std::to_string(input.iHeight) +
        ":pix_fmt=" + std::to_string(input.eFormat) + ":time_base=1/25:pixel_aspect=" + std::to_string(sar.num) + "/" +
        std::to_string(sar.den);
    m_pSource = CreateFilter(m_pGraph.get(), "buffer", "in", args);
    m_pSink = CreateFilter(m_pGraph.get(), "buffersink", "out", "");
    if (!m_pSource || !m_pSink)
        throw MediaError(szCantInit);

    AVFilterInOut* pOutputs = avfilter_inout_alloc();
    AVFilterInOut* pInputs = avfilter_inout_alloc();
    bool bParsed = false;
    if (pOutputs && pInputs) {
        pOutputs->name = av_strdup("in");
        pOutputs->filter_ctx = m_pSource;
        pInputs->name = av_strdup("out");
        pInputs->filter_ctx = m_pSink;
        bParsed = avfilter_graph_parse_ptr(m_pGraph.get(), chain.empty() ? "null" : chain.c_str(), &pInputs, &pOutputs,
                                           nullptr) >= 0;
    }
    avfilter_inout_free(&pInputs);
    avfilter_inout_free(&pOutputs);
    if (!bParsed || avfilter_graph_config(m_pGraph.get(), nullptr) < 0)
        throw MediaError(szCantInit);
}

FramePtr PictureFilter::Filter(const AVFrame& picture)
{
    // A reference when the picture has buffers of its own, else a copy the source makes.
    if (av_frame_ref(m_pInput.get(), &picture) < 0)
        return nullptr;
    m_pInput->pts = 0;
    const int iSent = av_buffersrc_add_frame_flags(m_pSource, m_pInput.get(), 0);
    // The frame must be blank again for the next av_frame_ref, even when the source refused it.
    av_frame_unref(m_pInput.get());
    if (iSent < 0)
        return nullptr;
    FramePtr result(av_frame_alloc());
    // Null too when the chain holds the picture back instead of giving one at once.
    if (!result || av_buffersink_get_frame(m_pSink, result.get()) < 0)
        return nullptr;
    return result;
}
