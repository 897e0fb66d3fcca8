#pragma once
// The wave sounds the program plays, recorded instead of heard: every call as
// it was made, the resource number of each (the program's WAVE resources
// 101 to 118), and the names a test gave those numbers. Records from its
// construction until it is destroyed; the real output holds again after.
#include <QByteArray>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing.h"

namespace testsupport {

class SoundRecorder {
public:
    explicit SoundRecorder(std::map<int, std::string> names = {});
    ~SoundRecorder();
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // The WAVE resource number of the memory image a call played; -1 for any
    // other call (a file, a stop, bytes of no resource).
    static int waveId(const platform::SoundCall& call);

    // Forgets what was recorded so far.
    void clear();

    std::vector<platform::SoundCall> calls;  // every call, in order
    std::vector<int> ids;                    // each call's waveId
    std::vector<std::string> heard;          // each call's name, "other" when it has none
    bool answer = true;                      // what each call returns to the program
    std::function<void(int id)> onSound;     // told of each call once it is recorded

private:
    std::map<int, std::string> names_;
};

}  // namespace testsupport
