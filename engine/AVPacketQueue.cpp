#include "AVPacketQueue.h"

AVPacketQueue::~AVPacketQueue()
{
    Flush();
}

bool AVPacketQueue::Put(AVPacket& packet)
{
    if (av_packet_make_refcounted(&packet) < 0)
        return false;
    auto pNode = std::make_unique<Node>();
    pNode->packet.reset(av_packet_alloc());
    if (!pNode->packet)
        return false;
    av_packet_move_ref(pNode->packet.get(), &packet);

    Node* pNew = pNode.get();
    if (m_pTail)
        m_pTail->pNext = std::move(pNode);
    else
        m_pHead = std::move(pNode);
    m_pTail = pNew;
    ++m_iCount;
    return true;
}

PacketPtr AVPacketQueue::Get()
{
    if (!m_pHead)
        throw "Can't get packet from queue: queue is empty.";
    PacketPtr packet = std::move(m_pHead->packet);
    m_pHead = std::move(m_pHead->pNext);
    if (!m_pHead)
        m_pTail = nullptr;
    --m_iCount;
    return packet;
}

void AVPacketQueue::Flush()
{
    // Unlinked one by one: a long chain must not free itself recursively.
    while (m_pHead)
        m_pHead = std::move(m_pHead->pNext);
    m_pTail = nullptr;
    m_iCount = 0;
}
