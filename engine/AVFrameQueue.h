#pragma once
// First-in-first-out store of decoded pictures; owns what it holds.

#include "engine/FFmpegPtr.h"
#include "engine/LinkedQueue.h"

class AVFrameQueue {
public:
    // Appends the frame; the queue owns it from now on. Always true.
    bool Put(FramePtr frame);
    // Puts the frame first, to be the next one taken.
    void PutFront(FramePtr frame) { m_Frames.PushFront(std::move(frame)); }
    // The oldest frame; the caller owns it. Throws when the queue is empty.
    FramePtr Get();
    // Frees every queued frame (its references to picture buffers go with it).
    void Flush();
    int Size() const { return m_Frames.Size(); }
    // The oldest frame, still queued; null when empty.
    const AVFrame* Front() const { return m_Frames.Empty() ? nullptr : m_Frames.Front().get(); }

private:
    LinkedQueue<FramePtr> m_Frames;
};
