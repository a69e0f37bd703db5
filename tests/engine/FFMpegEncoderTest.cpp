#include "FFMpegEncoder.h"
