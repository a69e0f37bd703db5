#pragma once
// First-in-first-out store of demuxed packets; owns what it holds.

#include "engine/FFmpegPtr.h"
#include "engine/LinkedQueue.h"

class AVPacketQueue {
public:
    // Takes the packet over, leaving `packet` blank; a payload still owned by the demuxer is
    // copied first. False (and the packet untouched) when no memory can be had.
    bool Put(AVPacket& packet);
    // The oldest packet; the caller owns it. Throws when the queue is empty.
    PacketPtr Get();
    // Frees every queued packet with its payload.
    void Flush();
    int Size() const { return m_Packets.Size(); }
    // Shows each queued packet to `visit`, oldest first.
    template <typename Visit> void ForEach(Visit visit) const
    {
        m_Packets.ForEach([&visit](const PacketPtr& packet) { visit(static_cast<const AVPacket&>(*packet)); });
    }

private:
    LinkedQueue<PacketPtr> m_Packets;
};
