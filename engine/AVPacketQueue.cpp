/*
 * Keeps each queued packet in an AVPacket of its own, filled by moving references.
 */
#include "engine/AVPacketQueue.h"

#include "engine/MediaError.h"

bool AVPacketQueue::Put(AVPacket& packet)
{
    if (av_packet_make_refcounted(&packet) < 0)
        return false;
    // Allocated before the move, so a failure leaves the payload with the caller.
    PacketPtr owned(av_packet_alloc());
    if (!owned)
        return false;
    av_packet_move_ref(owned.get(), &packet);
    m_Packets.PushBack(std::move(owned));
    return true;
}

PacketPtr AVPacketQueue::Get()
{
    if (m_Packets.Empty())
        throw MediaError("Can't get packet from queue: queue is empty.");
    return m_Packets.PopFront();
}

void AVPacketQueue::Flush()
{
    m_Packets.Clear();
}
