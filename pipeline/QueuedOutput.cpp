#include "pipeline/QueuedOutput.h"

#include "engine/OutputStream.h"
#include "pipeline/FrameProcessingEngine.h"

#include <cstdint>
#include <vector>

namespace {
// Decoded frames queued at most, the one being made into a picture included: a 4K 10-bit
// frame is 25 MB, and the decoder has many more in flight to keep its threads busy.
constexpr int kMaxFrames = 1;
// Output pictures waiting to be encoded at most.
constexpr int kMaxPictures = 4;
// Pieces of work waiting at most; sound and repeats are small.
constexpr size_t kMaxWaiting = 16;

std::shared_ptr<AVFrame> Shared(FramePtr frame)
{
    return std::shared_ptr<AVFrame>(frame.release(), FrameDeleter());
}
} // namespace

QueuedOutput::QueuedOutput(OutputStream& output, FrameProcessingEngine& engine)
    : m_output(output), m_engine(engine), m_writer(kMaxPictures, kMaxWaiting), m_pictureMaker(kMaxFrames, kMaxWaiting)
{
}

void QueuedOutput::WritePicture(FramePtr frame, int iCount)
{
    MakePicture(std::move(frame));
    WriteMadePicture(iCount);
}

void QueuedOutput::MakePicture(FramePtr frame)
{
    const auto makePicture = [this, pFrame = Shared(std::move(frame))]() mutable {
        m_writer.Put([this, pPicture = MakeOutputPicture(std::move(pFrame))] { m_pMadePicture = pPicture; }, 1);
    };
    m_pictureMaker.Put(makePicture, 1);
}

void QueuedOutput::WriteMadePicture(int iCount)
{
    PassToWriter([this, iCount] {
        if (iCount > 0)
            m_pPicture = m_pMadePicture;
        m_pMadePicture.reset();
        WriteCurrentPicture(iCount);
    });
}

void QueuedOutput::RepeatPicture(int iCount)
{
    if (iCount > 0)
        PassToWriter([this, iCount] { WriteCurrentPicture(iCount); });
}

void QueuedOutput::WriteAudio(const void* data, int iBytes)
{
    if (iBytes <= 0)
        return;
    const uint8_t* pBytes = static_cast<const uint8_t*>(data);
    PassToWriter([this, samples = std::vector<uint8_t>(pBytes, pBytes + iBytes)] {
        m_output.WriteNextAudioFrame(samples.data(), static_cast<int>(samples.size()));
    });
}

void QueuedOutput::Flush()
{
    m_pictureMaker.Flush();
    m_writer.Flush();
}

void QueuedOutput::PassToWriter(std::function<void()> work)
{
    m_pictureMaker.Put([this, work = std::move(work)] { m_writer.Put(work); });
}

std::shared_ptr<AVFrame> QueuedOutput::MakeOutputPicture(std::shared_ptr<AVFrame> pFrame)
{
    std::shared_ptr<AVFrame> pPicture = Shared(m_engine.ProcessFrame(pFrame.get()));
    pFrame.reset();
    pPicture->pts = AV_NOPTS_VALUE;
    return pPicture;
}

void QueuedOutput::WriteCurrentPicture(int iCount)
{
    for (int i = 0; i < iCount; ++i)
        m_output.WriteNextVideoFrame(m_pPicture.get());
}
