#include "AVFrameQueue.h"

AVFrameQueue::~AVFrameQueue()
{
    Flush();
}

bool AVFrameQueue::Put(FramePtr frame)
{
    auto pNode = std::make_unique<Node>();
    pNode->frame = std::move(frame);

    Node* pNew = pNode.get();
    if (m_pTail)
        m_pTail->pNext = std::move(pNode);
    else
        m_pHead = std::move(pNode);
    m_pTail = pNew;
    ++m_iCount;
    return true;
}

FramePtr AVFrameQueue::Get()
{
    if (!m_pHead)
        throw "Can't get packet from queue: queue is empty.";
    FramePtr frame = std::move(m_pHead->frame);
    m_pHead = std::move(m_pHead->pNext);
    if (!m_pHead)
        m_pTail = nullptr;
    --m_iCount;
    return frame;
}

void AVFrameQueue::Flush()
{
    // Unlinked one by one: a long chain must not free itself recursively.
    while (m_pHead)
        m_pHead = std::move(m_pHead->pNext);
    m_pTail = nullptr;
    m_iCount = 0;
}
