#pragma once
// First-in-first-out store of demuxed packets; owns what it holds.

#include "FFmpegPtr.h"

#include <memory>

class AVPacketQueue {
public:
    AVPacketQueue() = default;
    AVPacketQueue(const AVPacketQueue&) = delete;
    AVPacketQueue& operator=(const AVPacketQueue&) = delete;
    ~AVPacketQueue();

    // Takes the packet over, leaving `packet` blank; a payload still owned by the demuxer is
    // copied first. False (and the packet untouched) when no memory can be had.
    bool Put(AVPacket& packet);
    // The oldest packet; the caller owns it. Throws when the queue is empty.
    PacketPtr Get();
    // Frees every queued packet with its payload.
    void Flush();
    int Size() const { return m_iCount; }
    // Shows each queued packet to `visit`, oldest first.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const Node* pNode = m_pHead.get(); pNode; pNode = pNode->pNext.get())
            visit(static_cast<const AVPacket&>(*pNode->packet));
    }

private:
    struct Node {
        PacketPtr packet;
        std::unique_ptr<Node> pNext;
    };
    std::unique_ptr<Node> m_pHead;
    Node* m_pTail = nullptr;
    int m_iCount = 0;
};
