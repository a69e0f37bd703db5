#include "FrameProcessingEngine.h"

namespace {

// Nearest-neighbour scaling, the toolkit's normal image-scaling quality.
const int SCALE_FLAGS = SWS_POINT;

bool HasGeometry(const AVFrame& frame, const ConvertParams& params)
{
    return (frame.width == 0 || frame.width == params.iSrcWidth) &&
           (frame.height == 0 || frame.height == params.iSrcHeight) &&
           (frame.format < 0 || frame.format == params.eSrcFormat);
}

} // namespace

FrameProcessingEngine::FrameProcessingEngine(const ConvertParams& params)
    : m_params(params),
      m_pConverter(std::make_unique<AVFrameConverter>(params, SCALE_FLAGS)),
      m_iOutputSize(m_pConverter->outputBufferSize())
{
}

FrameProcessingEngine::~FrameProcessingEngine() = default;

FramePtr FrameProcessingEngine::ProcessFrame(const AVFrame* frame)
{
    if (!frame)
        throw "Pointer to frame is zero.";
    if (!HasGeometry(*frame, m_params))
        throw "Can't convert input frame to RGB colorspace.";

    // A header of our own over the decoder's planes, which the hook may narrow.
    FramePtr pPicture(av_frame_alloc());
    if (!pPicture)
        throw "Can't create new AVFrame.";
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        pPicture->data[i] = frame->data[i];
        pPicture->linesize[i] = frame->linesize[i];
    }
    pPicture->width = m_params.iSrcWidth;
    pPicture->height = m_params.iSrcHeight;
    pPicture->format = m_params.eSrcFormat;
    PreProcessFrame(*pPicture);

    AVFrameConverter& converter = ConverterFor(*pPicture);
    FramePtr pResult =
        converter.convertTo(pPicture.get(), OutputPicture(), m_iOutputSize + AVFrameConverter::BUFFER_SLACK);
    if (!pResult)
        throw "Can't convert from RGB colorspace to output colorspace.";
    return pResult;
}

void FrameProcessingEngine::PreProcessFrame(AVFrame&)
{
}

AVFrameConverter& FrameProcessingEngine::ConverterFor(const AVFrame& picture)
{
    const ConvertParams& current = m_pConverter->params();
    if (current.iSrcWidth != picture.width || current.iSrcHeight != picture.height) {
        ConvertParams params = m_params;
        params.iSrcWidth = picture.width;
        params.iSrcHeight = picture.height;
        m_pConverter = std::make_unique<AVFrameConverter>(params, SCALE_FLAGS);
    }
    return *m_pConverter;
}

uint8_t* FrameProcessingEngine::OutputPicture()
{
    if (!m_pOutputPicture) {
        m_pOutputPicture.reset(static_cast<uint8_t*>(av_malloc(m_iOutputSize + AVFrameConverter::BUFFER_SLACK)));
        if (!m_pOutputPicture)
            throw "Can't allocate memory for new AVFrame.";
    }
    return m_pOutputPicture.get();
}
