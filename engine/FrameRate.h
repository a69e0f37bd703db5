#pragma once
// Which of the frame rates a file reports is the one a player shows.

// True for a rate pictures can have; time bases posing as rates (1000, 90000) are not.
bool IsPlausibleFps(double dFps);
// From the stream's real (lowest exact) rate, its average rate and the rate the bitstream
// codes, each 0 when unknown: the real rate when the average agrees with it (exact values
// such as 30000/1001); the average where they differ (variable rates, field rates, time
// bases posing as rates); then the coded rate; 25 when nothing is plausible.
double PlayerFrameRate(double dReal, double dAverage, double dCoded);
