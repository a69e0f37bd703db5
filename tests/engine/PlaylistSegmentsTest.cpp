// A media playlist read from a later segment on keeps what that segment is read with: the setup
// and key in force, its byte range in full, its number.
#include "engine/LocalPlaylist.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
std::string WritePlaylist(const std::string& name, const std::string& text)
{
    const std::string path = TempOutputDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
} // namespace

TEST(PlaylistSegments, FromALaterSegmentKeepsWhatItIsReadWith)
{
    // As a writer of one file of fragmented MP4 lists it (ranges that go on from the one before),
    // with a second setup half way, a key, and Windows line ends.
    const std::string path = WritePlaylist("ranges.m3u8",
                                           "#EXTM3U\r\n#EXT-X-VERSION:7\r\n#EXT-X-TARGETDURATION:2\r\n"
                                           "#EXT-X-MEDIA-SEQUENCE:5\r\n"
                                           "#EXT-X-MAP:URI=\"all.mp4\",BYTERANGE=\"700@0\"\r\n"
                                           "#EXTINF:2.0,\r\n#EXT-X-BYTERANGE:1000@700\r\nall.mp4\r\n"
                                           "#EXT-X-KEY:METHOD=NONE\r\n"
                                           "#EXTINF:1.5,\r\n#EXT-X-BYTERANGE:800\r\nall.mp4\r\n"
                                           "#EXT-X-MAP:URI=\"other.mp4\"\r\n"
                                           "#EXTINF:2.5,\r\n#EXT-X-BYTERANGE:900\r\nall.mp4\r\n"
                                           "#EXTINF:2,\r\nlast.m4s\r\n#EXT-X-ENDLIST\r\n");
    const std::optional<PlaylistSegments> segments = PlaylistSegments::Read(path);
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->Starts(), (std::vector<double>{0.0, 2.0, 3.5, 6.0}));
    EXPECT_EQ(segments->From(2),
              "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:7\n"
              "#EXT-X-MAP:URI=\"all.mp4\",BYTERANGE=\"700@0\"\n#EXT-X-KEY:METHOD=NONE\n"
              "#EXT-X-MAP:URI=\"other.mp4\"\n#EXTINF:2.5,\n#EXT-X-BYTERANGE:900@2500\nall.mp4\n"
              "#EXTINF:2,\nlast.m4s\n#EXT-X-ENDLIST\n");
    // From the last segment: the setup in force is the second one.
    EXPECT_EQ(segments->From(3),
              "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:8\n"
              "#EXT-X-MAP:URI=\"other.mp4\"\n#EXT-X-KEY:METHOD=NONE\n#EXTINF:2,\nlast.m4s\n"
              "#EXT-X-ENDLIST\n");
}

TEST(PlaylistSegments, NoneForOtherFiles)
{
    const std::string master =
        WritePlaylist("master.m3u8",
                      "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\nlow.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2000000\n"
                      "high.m3u8\n");
    EXPECT_FALSE(PlaylistSegments::Read(master));
    EXPECT_FALSE(PlaylistSegments::Read(FixturePath("h264_aac_25.mp4")));
    EXPECT_FALSE(PlaylistSegments::Read(TempOutputDir() + "/missing.m3u8"));
}

TEST(PlaylistSegments, NumbersPastAnyFileAreNotCarried)
{
    // As a damaged playlist may say (under the sanitizers an overflow stops the test).
    const std::string numbered = WritePlaylist(
        "numbered.m3u8", "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:9223372036854775807\n#EXTINF:nan,\na.ts\n#EXTINF:-4,\nb.ts\n");
    const std::optional<PlaylistSegments> segments = PlaylistSegments::Read(numbered);
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->Starts(), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(segments->From(1),
              "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:9007199254740993\n#EXTINF:-4,\nb.ts\n#EXT-X-ENDLIST\n");
    const std::string ranged = WritePlaylist(
        "ranged.m3u8", "#EXTM3U\n#EXTINF:1,\n#EXT-X-BYTERANGE:9223372036854775807@9223372036854775807\nall.ts\n");
    EXPECT_FALSE(PlaylistSegments::Read(ranged));
}
