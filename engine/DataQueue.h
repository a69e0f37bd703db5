#pragma once
// A run of bytes written in chunks and read back in any size asked for.

#include "engine/LinkedQueue.h"

#include <memory>

class DataQueue {
public:
    // Appends `data`, which the queue then owns; false for null data or bytes < 1.
    bool Write(std::unique_ptr<char[]> data, long bytes);
    // Appends a copy of the bytes; false for null data, bytes < 1 or no memory.
    bool WriteCopy(const char* data, long bytes);
    // Appends that many bytes of zeros without storing them; false for bytes < 1.
    bool WriteSilence(long bytes);
    // Moves exactly `bytes` bytes to `out`; false and nothing read when fewer are held.
    bool Read(char* out, long bytes);
    void Flush();
    long Size() const { return m_iSize; }

private:
    struct Chunk {
        std::unique_ptr<char[]> data; // null: silence
        long iLength = 0;
    };
    void CopyFromHead(char* out, long bytes) const;
    void ReleaseHead();

    LinkedQueue<Chunk> m_Chunks;
    long m_iSize = 0;
    long m_iReadOffset = 0;
};
