#pragma once
// The top-level boxes of an ISO base media (MP4, MOV, 3GP) file, read without FFmpeg.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Box types in file order ("ftyp", "moov", "mdat", ...). A box that runs past the end of the
// file, or a size that cannot be, ends the list with "(cut)".
inline std::vector<std::string> TopLevelBoxes(const std::string& path)
{
    std::vector<std::string> types;
    std::ifstream file(path, std::ios::binary);
    file.seekg(0, std::ios::end);
    const uint64_t llFileSize = static_cast<uint64_t>(file.tellg());
    uint64_t llPos = 0;
    while (llPos + 8 <= llFileSize) {
        unsigned char header[16];
        file.seekg(static_cast<std::streamoff>(llPos));
        file.read(reinterpret_cast<char*>(header), 8);
        uint64_t llSize = uint64_t{header[0]} << 24 | uint64_t{header[1]} << 16 | uint64_t{header[2]} << 8 | header[3];
        uint64_t llHeader = 8;
        if (llSize == 1) { // a 64-bit size follows the type
            file.read(reinterpret_cast<char*>(header + 8), 8);
            llSize = 0;
            for (int i = 8; i < 16; ++i)
                llSize = llSize << 8 | header[i];
            llHeader = 16;
        } else if (llSize == 0) { // the box runs to the end of the file
            llSize = llFileSize - llPos;
        }
        if (!file || llSize < llHeader || llPos + llSize > llFileSize) {
            types.push_back("(cut)");
            break;
        }
        types.emplace_back(reinterpret_cast<const char*>(header + 4), 4);
        llPos += llSize;
    }
    return types;
}
