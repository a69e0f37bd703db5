/*
 * Holds the rules that judge a parameter record against the writer that has to open it. One test
 * walks a grid of records and compares the verdict of FindRefusedValue with a real attempt to
 * construct an OutputStream. The other pins the sample rates listed for several output kinds.
 */
#include "engine/OutputKindRules.h"
#include "engine/MediaError.h"
#include "engine/OutputStream.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Finds the answer by trying: the constructor either completes or throws MediaError. Another
// exception type passes through and fails the test.
bool Opens(const tCodecParams& params)
{
    const std::string path = TempOutputDir() + "/rules_probe";
    try {
        OutputStream output(path.c_str(), params);
        return true;
    } catch (const MediaError&) {
        return false;
    }
}
} // namespace

// The rules agree with the output writer itself: a record passes exactly when it opens.
TEST(OutputKindRules, ARecordPassesExactlyWhenTheWriterOpensIt)
{
    const enumOutputCodec kinds[] = {OUTPUT_MP4, OUTPUT_3GP, OUTPUT_3G2, OUTPUT_MPG, OUTPUT_M2V,
                                     OUTPUT_VOB, OUTPUT_PSP, OUTPUT_MOV, OUTPUT_SWF, OUTPUT_FLV};
    // 3GP takes the first size and refuses the second, so the grid reaches both sides of the size
    // rule.
    const struct {
        int iWidth, iHeight;
    } sizes[] = {{176, 144}, {320, 240}};
    // The grid has 10 * 2 * 3 * 6 * 4 * 3 * 2 = 8640 records, and each is tried on the writer.
    int iOpened = 0;
    int iRefused = 0;
    for (enumOutputCodec eKind : kinds)
        for (const auto& size : sizes)
            for (int iFps : {0, 15, 25})
                for (int iRate : {7000, 8000, 11025, 22050, 44100, 48000})
                    for (int iChannels : {1, 2, 3, 9})
                        for (int iAudioBitrate : {12200, 64000, 144000})
                            for (bool bAudio : {true, false}) {
                                const tCodecParams params{iAudioBitrate, iChannels,   iRate,        128000, 5,
                                                          iFps,          size.iWidth, size.iHeight, bAudio, eKind};
                                const std::string refused = FindRefusedValue(params);
                                const bool bOpens = Opens(params);
                                // An empty string means that no value is refused. EXPECT lets the
                                // grid run on, so one run names each mismatch.
                                EXPECT_EQ(refused.empty(), bOpens)
                                    << GetFileExtFromCodecID(eKind) << " " << size.iWidth << "x" << size.iHeight << " "
                                    << iFps << " fps " << iRate << " Hz " << iChannels << " ch " << iAudioBitrate
                                    << " bit/s" << (bAudio ? "" : " no audio") << ": '" << refused << "'";
                                (bOpens ? iOpened : iRefused)++;
                            }
    // Both answers occur for every rule the grid reaches.
    EXPECT_GT(iOpened, 100);
    // Agreement alone would also hold if every record were refused; the two counts rule that out.
    EXPECT_GT(iRefused, 100);
}

TEST(OutputKindRules, SampleRatesOfEachAudioCodec)
{
    EXPECT_EQ(GetAcceptedSampleRates(OUTPUT_FLV), (std::vector<int>{11025, 22050, 44100, 48000}));
    EXPECT_EQ(GetAcceptedSampleRates(OUTPUT_SWF), (std::vector<int>{11025, 22050, 44100}));
    EXPECT_EQ(GetAcceptedSampleRates(OUTPUT_VOB), (std::vector<int>{16000, 22050, 24000, 32000, 44100, 48000}));
    const std::vector<int> aac = GetAcceptedSampleRates(OUTPUT_MOV);
    EXPECT_EQ(aac.front(), 7350);
    EXPECT_EQ(aac.back(), 96000);
    // An empty list comes back both for this kind and for a number past the ten kinds, so it does
    // not tell the two apart.
    EXPECT_TRUE(GetAcceptedSampleRates(OUTPUT_3G2).empty());
    EXPECT_TRUE(GetAcceptedSampleRates(static_cast<enumOutputCodec>(10)).empty());
}
