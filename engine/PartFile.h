#pragma once
// An output written as NAME.part in NAME's folder and renamed to NAME only once it is finished
// and on disk: a conversion that does not finish leaves no broken file under NAME, and a file
// already there stays as it was. After a crash only the .part file is left, plainly incomplete.

#include <string>

class PartFile {
public:
    // Refuses a name that could not be replaced (a folder, a file not writable) before anything
    // is written: throws MediaError with "Can't create output stream with this parameters.".
    explicit PartFile(const std::string& path);
    // Removes the .part file unless it was committed.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Where the output is written meanwhile.
    const std::string& PartPath() const { return m_partPath; }
    // Flushes the closed .part file to disk and gives it the final name; throws MediaError with
    // the system's reason when either fails (the .part file then goes).
    void Commit();

private:
    std::string m_path;
    std::string m_partPath;
    bool m_bCommitted = false;
};
