#pragma once
// First-in-first-out store of decoded pictures; owns what it holds.

#include "FFmpegPtr.h"

#include <memory>

class AVFrameQueue {
public:
    AVFrameQueue() = default;
    AVFrameQueue(const AVFrameQueue&) = delete;
    AVFrameQueue& operator=(const AVFrameQueue&) = delete;
    ~AVFrameQueue();

    // Appends the frame; the queue owns it from now on. Always true.
    bool Put(FramePtr frame);
    // The oldest frame; the caller owns it. Throws when the queue is empty.
    FramePtr Get();
    // Frees every queued frame (its references to picture buffers go with it).
    void Flush();
    int Size() const { return m_iCount; }
    // The oldest frame, still queued; null when empty.
    const AVFrame* Front() const { return m_pHead ? m_pHead->frame.get() : nullptr; }

private:
    struct Node {
        FramePtr frame;
        std::unique_ptr<Node> pNext;
    };
    std::unique_ptr<Node> m_pHead;
    Node* m_pTail = nullptr;
    int m_iCount = 0;
};
