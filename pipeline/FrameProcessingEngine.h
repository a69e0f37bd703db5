#pragma once
// Turns decoded input pictures into output pictures: the source picture, narrowed by the
// subclass's hook, is scaled to the output size and converted to the output pixel format.

#include "AVFrameConverter.h"

#include <memory>

class FrameProcessingEngine {
public:
    // Throws "Can't initialize converting context." when the formats or sizes are refused.
    explicit FrameProcessingEngine(const ConvertParams& params);
    virtual ~FrameProcessingEngine();
    FrameProcessingEngine(const FrameProcessingEngine&) = delete;
    FrameProcessingEngine& operator=(const FrameProcessingEngine&) = delete;

    // frame: a decoded picture in the source size and format; only read, stays the caller's.
    // Returns a header over the engine's picture buffer (destination size and format); the
    // caller frees the header, the picture stays valid until the next call or the engine's
    // end. Never returns null; throws const char* on failure and stays usable afterwards.
    FramePtr ProcessFrame(const AVFrame* frame);

protected:
    // Narrows the full-size source picture before scaling. It may re-point the header at a
    // part of its planes; the pixels belong to the decoder and must not be written.
    // The base keeps the whole picture. Throws const char* on failure.
    virtual void PreProcessFrame(AVFrame& picture);

private:
    struct AvFreeDeleter {
        void operator()(uint8_t* p) const { av_free(p); }
    };

    AVFrameConverter& ConverterFor(const AVFrame& picture);
    uint8_t* OutputPicture();

    ConvertParams m_params;
    // Pre-processed source size -> destination; replaced when that size changes.
    std::unique_ptr<AVFrameConverter> m_pConverter;
    std::unique_ptr<uint8_t, AvFreeDeleter> m_pOutputPicture; // allocated once, then reused
    int m_iOutputSize;
};
