#include "DataQueue.h"

#include <cstring>
#include <new>

DataQueue::~DataQueue()
{
    Flush();
}

bool DataQueue::Write(char* data, long bytes)
{
    if (!data || bytes < 1)
        return false;
    auto pChunk = std::make_unique<Chunk>();
    pChunk->data.reset(data);
    pChunk->iLength = bytes;

    Chunk* pNew = pChunk.get();
    if (m_pTail)
        m_pTail->pNext = std::move(pChunk);
    else
        m_pHead = std::move(pChunk);
    m_pTail = pNew;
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
    return Write(copy.release(), bytes);
}

bool DataQueue::Read(char* out, long bytes)
{
    if (m_iSize < bytes || !out || bytes < 1)
        return false;
    long iRemaining = bytes;
    while (true) {
        const long iAvailable = m_pHead->iLength - m_iReadOffset;
        if (iAvailable > iRemaining) {
            std::memcpy(out, m_pHead->data.get() + m_iReadOffset, static_cast<size_t>(iRemaining));
            m_iReadOffset += iRemaining;
            m_iSize -= iRemaining;
            return true;
        }
        std::memcpy(out, m_pHead->data.get() + m_iReadOffset, static_cast<size_t>(iAvailable));
        out += iAvailable;
        iRemaining -= iAvailable;
        m_iSize -= iAvailable;
        ReleaseHead();
        if (iRemaining <= 0)
            return true;
    }
}

void DataQueue::ReleaseHead()
{
    m_pHead = std::move(m_pHead->pNext);
    if (!m_pHead)
        m_pTail = nullptr;
    m_iReadOffset = 0;
}

void DataQueue::Flush()
{
    while (m_pHead)
        ReleaseHead();
    m_iSize = 0;
}
