/*
 * Keeps written buffers as a list of chunks and serves reads of any size across their borders.
 * Writes append at the tail; reads copy from the head, where m_iReadOffset marks how much is
 * already used. m_iSize is the sum of unread bytes, so every write, read and flush has to keep it
 * in step.
 */
#include "engine/DataQueue.h"

#include <cstring>
#include <new>
#include <utility>

bool DataQueue::Write(std::unique_ptr<char[]> data, long bytes)
{
    if (!data || bytes < 1)
        return false;
    m_Chunks.PushBack(Chunk{std::move(data), bytes});
    m_iSize += bytes;
    return true;
}

bool DataQueue::WriteCopy(const char* data, long bytes)
{
    if (!data || bytes < 1)
        return false;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[bytes]);
    if (!copy)
        return false;
    std::memcpy(copy.get(), data, static_cast<size_t>(bytes));
    return Write(std::move(copy), bytes);
}

bool DataQueue::WriteSilence(long bytes)
{
    if (bytes < 1)
        return false;
    m_Chunks.PushBack(Chunk{nullptr, bytes});
    m_iSize += bytes;
    return true;
}

void DataQueue::CopyFromHead(char* out, long bytes) const
{
    const Chunk& head = m_Chunks.Front();
    if (head.data)
        std::memcpy(out, head.data.get() + m_iReadOffset, static_cast<size_t>(bytes));
    else
        std::memset(out, 0, static_cast<size_t>(bytes));
}

bool DataQueue::Read(char* out, long bytes)
{
    if (m_iSize < bytes || !out || bytes < 1)
        return false;
    long iRemaining = bytes;
    while (true) {
        const long iAvailable = m_Chunks.Front().iLength - m_iReadOffset;
        // A chunk used up exactly goes the other way and is released, so the offset stays below
        // the head's length. With chunks of 4 and 6, reading 5 drops the first and leaves offset
        // 1, size 5.
        if (iAvailable > iRemaining) {
            CopyFromHead(out, iRemaining);
            m_iReadOffset += iRemaining;
            m_iSize -= iRemaining;
            return true;
        }
        CopyFromHead(out, iAvailable);
        out += iAvailable;
        iRemaining -= iAvailable;
        m_iSize -= iAvailable;
        ReleaseHead();
        // Tested before the next Front(), as the queue may now be empty.
        if (iRemaining <= 0)
            return true;
    }
}

void DataQueue::ReleaseHead()
{
    m_Chunks.PopFront();
    m_iReadOffset = 0;
}

void DataQueue::Flush()
{
    m_Chunks.Clear();
    m_iReadOffset = 0;
    m_iSize = 0;
}
