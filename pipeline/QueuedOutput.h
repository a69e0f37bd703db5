#pragma once
// The output side of a conversion on threads of its own: one makes decoded frames into output
// pictures, the next encodes pictures and sound and writes the file. The caller queues the
// work, in the order it is to be written, and goes on decoding; short queues keep what waits
// (and the memory it holds) small.

#include "engine/FFmpegPtr.h"
#include "pipeline/WorkerThread.h"

#include <memory>

class OutputStream;
class FrameProcessingEngine;

class QueuedOutput {
public:
    // Both stay the caller's and must outlive this; nothing else may use them meanwhile.
    QueuedOutput(OutputStream& output, FrameProcessingEngine& engine);
    // What is still queued is dropped.
    ~QueuedOutput() = default;
    QueuedOutput(const QueuedOutput&) = delete;
    QueuedOutput& operator=(const QueuedOutput&) = delete;

    // The output picture of a decoded frame, written iCount times (it may be repeated later).
    // Each call waits while the queue is full, and throws the first failure (MediaError)
    // once there was one: nothing more is written then.
    void WritePicture(FramePtr frame, int iCount);
    // The output picture of a decoded frame, made before it is known how often it is written:
    // the decoded frame is let go sooner. WriteMadePicture then writes it.
    void MakePicture(FramePtr frame);
    // The picture made last by MakePicture, iCount times; 0 drops it.
    void WriteMadePicture(int iCount);
    // The last picture again, iCount times.
    void RepeatPicture(int iCount);
    // Interleaved signed 16-bit samples, copied.
    void WriteAudio(const void* data, int iBytes);
    // Waits until everything queued is written; throws the first failure.
    void Flush();

private:
    // Work for the writer, passed on by the picture maker in its turn.
    void PassToWriter(std::function<void()> work);
    // On the writer's thread: the picture on the output, iCount times.
    void WriteCurrentPicture(int iCount);
    // On the picture maker's thread: the output picture of a decoded frame, which it lets go.
    std::shared_ptr<AVFrame> MakeOutputPicture(std::shared_ptr<AVFrame> pFrame);

    OutputStream& m_output;
    FrameProcessingEngine& m_engine;
    std::shared_ptr<AVFrame> m_pPicture; // the writer's: the picture on the output now
    std::shared_ptr<AVFrame> m_pMadePicture; // the writer's: made, not yet written
    // The writer before the picture maker, which passes work on to it: it stops last.
    WorkerThread m_writer;
    WorkerThread m_pictureMaker;
};
