/*
 * Exercises three media queues from the caller's side: raw bytes whose reads may span several
 * writes, packets whose payloads change owner, and frames handed in as owning pointers. Each test
 * works on a fresh queue, takes data out in the order it went in and checks the size along the
 * way. The byte queue reports a refusal by returning false, while taking from an empty packet or
 * frame queue throws, which ThrownText turns into a comparable string.
 */
#include "engine/AVFrameQueue.h"
#include "engine/AVPacketQueue.h"
#include "engine/DataQueue.h"

#include "tests/support/ThrownText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {
// Fills the chunk with a count that starts at first and wraps every 256 bytes, so the expected
// byte at offset n is (first + n) cast to char.
std::unique_ptr<char[]> NewChunk(long bytes, char first)
{
    auto p = std::make_unique<char[]>(bytes);
    std::iota(p.get(), p.get() + bytes, first);
    return p;
}

} // namespace

TEST(DataQueue, ReadsAcrossChunksAndKeepsTheRest)
{
    DataQueue queue;
    ASSERT_TRUE(queue.Write(NewChunk(4608, 0), 4608));
    ASSERT_TRUE(queue.Write(NewChunk(4608, 100), 4608));
    std::vector<char> out(8192);
    ASSERT_TRUE(queue.Read(out.data(), 8192));
    // 4608 + 4608 - 8192 leaves 1024 bytes, all of them in the second chunk.
    EXPECT_EQ(1024, queue.Size());
    EXPECT_EQ(static_cast<char>(4607), out[4607]);
    // Had the first chunk's count gone on, this byte would be 0, so 100 marks the seam.
    EXPECT_EQ(static_cast<char>(100), out[4608]);
    // The second chunk is read from offset 3584 on.
    ASSERT_TRUE(queue.Read(out.data(), 1024));
    EXPECT_EQ(static_cast<char>(100 + 3584), out[0]);
    EXPECT_EQ(0, queue.Size());
    EXPECT_FALSE(queue.Read(out.data(), 1));
}

TEST(DataQueue, ReadIsAllOrNothing)
{
    DataQueue queue;
    // The temporary vector dies with this statement, so the queue needs its own copy of the bytes.
    ASSERT_TRUE(queue.WriteCopy(std::vector<char>(8000, 7).data(), 8000));
    std::vector<char> out(8192, 0);
    EXPECT_FALSE(queue.Read(out.data(), 8192));
    EXPECT_EQ(8000, queue.Size());
    // The queued bytes are all 7, so the 0 shows that the refused read left the start of the
    // buffer alone.
    EXPECT_EQ(0, out[0]);
    EXPECT_FALSE(queue.Read(nullptr, 10));
    EXPECT_FALSE(queue.Read(out.data(), 0));
    // A read ending on a chunk boundary empties the queue; writing afterwards starts afresh.
    ASSERT_TRUE(queue.Read(out.data(), 8000));
    EXPECT_EQ(7, out[7999]);
    ASSERT_TRUE(queue.WriteCopy("abc", 3));
    ASSERT_TRUE(queue.Read(out.data(), 3));
    EXPECT_EQ(0, std::memcmp(out.data(), "abc", 3));
}

TEST(DataQueue, RefusesEmptyWrites)
{
    DataQueue queue;
    EXPECT_FALSE(queue.Write(nullptr, 10));
    EXPECT_FALSE(queue.WriteCopy(nullptr, 10));
    char byte = 1;
    EXPECT_FALSE(queue.WriteCopy(&byte, 0));
    EXPECT_FALSE(queue.WriteCopy(&byte, -5));
    EXPECT_EQ(0, queue.Size());
    queue.Write(NewChunk(10, 0), 10);
    queue.Flush();
    EXPECT_EQ(0, queue.Size());
}

TEST(AVPacketQueue, KeepsOrderAndOwnsPayloads)
{
    AVPacketQueue queue;
    // A payload that still belongs to someone else is copied on the way in.
    uint8_t borrowed[16] = {1, 2, 3};
    AVPacket* pBorrowed = av_packet_alloc();
    pBorrowed->data = borrowed;
    pBorrowed->size = sizeof borrowed;
    pBorrowed->pts = 1;
    ASSERT_TRUE(queue.Put(*pBorrowed));
    // Put leaves the caller's packet without a payload, so freeing the packet afterwards does not
    // touch what is queued.
    EXPECT_EQ(nullptr, pBorrowed->data);
    av_packet_free(&pBorrowed);
    // Changing the source after Put must not show in the packet read back, which still starts with
    // 1.
    borrowed[0] = 99;

    for (int64_t pts = 2; pts <= 4; ++pts) {
        PacketPtr packet(av_packet_alloc());
        ASSERT_EQ(0, av_new_packet(packet.get(), 1000));
        packet->pts = pts;
        ASSERT_TRUE(queue.Put(*packet));
    }
    EXPECT_EQ(4, queue.Size());
    const PacketPtr first = queue.Get();
    EXPECT_EQ(1, first->pts);
    EXPECT_EQ(1, first->data[0]);
    EXPECT_EQ(2, queue.Get()->pts);
    EXPECT_EQ(2, queue.Size());
    // Flushing frees the remaining payloads (the sanitizer build checks that nothing leaks).
    queue.Flush();
    EXPECT_EQ(0, queue.Size());
    EXPECT_EQ("Can't get packet from queue: queue is empty.", ThrownText([&] { queue.Get(); }));
}

TEST(AVFrameQueue, KeepsOrderAndThrowsThePacketMessageWhenEmpty)
{
    AVFrameQueue queue;
    EXPECT_EQ("Can't get packet from queue: queue is empty.", ThrownText([&] { queue.Get(); }));
    for (int64_t pts = 0; pts < 3; ++pts) {
        FramePtr frame(av_frame_alloc());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = 64;
        frame->height = 48;
        // FFmpeg needs format, width and height set before it can size the buffers; alignment 0
        // lets it choose one.
        ASSERT_EQ(0, av_frame_get_buffer(frame.get(), 0));
        frame->pts = pts;
        ASSERT_TRUE(queue.Put(std::move(frame)));
    }
    EXPECT_EQ(3, queue.Size());
    EXPECT_EQ(0, queue.Get()->pts);
    EXPECT_EQ(1, queue.Get()->pts);
    queue.Flush();
    EXPECT_EQ(0, queue.Size());
}
