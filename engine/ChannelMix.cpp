/*
 * Gives the resampler an averaging matrix when the input channels have no known places and must
 * change in number.
 */
#include "engine/ChannelMix.h"

#include <vector>

int MixUnplacedChannels(SwrContext* pContext, const AVChannelLayout& input, const AVChannelLayout& output)
{
    if (input.order != AV_CHANNEL_ORDER_UNSPEC || input.nb_channels == output.nb_channels || input.nb_channels < 1)
        return 0;
    // Six channels into two give twelve weights of 1/6.
    const std::vector<double> matrix(size_t(input.nb_channels) * output.nb_channels, 1.0 / input.nb_channels);
    return swr_set_matrix(pContext, matrix.data(), input.nb_channels);
}
