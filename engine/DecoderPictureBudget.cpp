#include "engine/DecoderPictureBudget.h"

namespace {
// A conversion waits on the decoder's throughput: a 4K 10-bit picture takes 25 MB, eleven
// threads decode it fastest.
constexpr double kConversionBudget = 280.0e6;
thread_local double tBudget = kConversionBudget;
} // namespace

DecoderPictureBudget::DecoderPictureBudget(double dBytes) : m_dOuter(tBudget)
{
    tBudget = dBytes;
}

DecoderPictureBudget::~DecoderPictureBudget()
{
    tBudget = m_dOuter;
}

double DecoderPictureBudget::Current()
{
    return tBudget;
}
