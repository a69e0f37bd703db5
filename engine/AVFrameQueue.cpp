/*
 * Passes frames in and out of a linked queue by moving their owning pointers, without copying
 * pictures.
 */
#include "engine/AVFrameQueue.h"

#include "engine/MediaError.h"

bool AVFrameQueue::Put(FramePtr frame)
{
    m_Frames.PushBack(std::move(frame));
    return true;
}

FramePtr AVFrameQueue::Get()
{
    if (m_Frames.Empty())
        throw MediaError("Can't get packet from queue: queue is empty.");
    return m_Frames.PopFront();
}

void AVFrameQueue::Flush()
{
    m_Frames.Clear();
}
