#pragma once
// The H.263 level a coded stream keeps, and the mark of it in a 3GP or 3G2 file.

#include <cstdint>
#include <string>
#include <vector>

struct tCodedPicture {
    int64_t iPts; // in pictures: time base 1/fps
    int64_t iBits;
};

// The most bits one picture of this size may take (BPPmaxKb x 1024): 8 KB up to QCIF, 32 KB up
// to CIF, 64 KB up to 4CIF, 128 KB above.
int64_t H263MaxPictureBits(int iWidth, int iHeight);

// The lowest of the levels 10-70 (profile 0) whose picture size, picture rate, bit rate and
// buffer the stream keeps, each picture within its format's limit; 70 when none holds it
// (16CIF lies beyond every level).
int H263Level(int iWidth, int iHeight, int iFps, const std::vector<tCodedPicture>& pictures);

// Writes iLevel into every d263 box of the file (moov/trak/mdia/minf/stbl/stsd/s263/d263).
// False when the file has none or cannot be written.
bool SetD263Level(const std::string& path, int iLevel);
