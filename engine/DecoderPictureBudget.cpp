#include "engine/DecoderPictureBudget.h"

namespace {
// A conversion waits on the decoder's throughput: a 4K 10-bit picture takes 25 MB, nine threads
// hold 4K HEVC under 600 MB. Pictures left out before the decoder make each one wait longer
// there for its turn to show, so more threads buy little speed for 45 MB each.
constexpr double kConversionBudget = 230.0e6;
thread_local double tBudget = kConversionBudget;
thread_local bool tOnePictureAtATime = false;
} // namespace

DecoderPictureBudget::DecoderPictureBudget(double dBytes, bool bOnePictureAtATime)
    : m_dOuter(tBudget), m_bOuterOnePicture(tOnePictureAtATime)
{
    tBudget = dBytes;
    tOnePictureAtATime = bOnePictureAtATime;
}

DecoderPictureBudget::~DecoderPictureBudget()
{
    tBudget = m_dOuter;
    tOnePictureAtATime = m_bOuterOnePicture;
}

double DecoderPictureBudget::Current()
{
    return tBudget;
}

bool DecoderPictureBudget::IsOnePictureAtATime()
{
    return tOnePictureAtATime;
}
