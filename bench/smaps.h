#pragma once
// A process's memory from the kernel's summary of its mappings
// (/proc/PID/smaps_rollup): resident, proportional and private (clean and
// dirty), in MB.
#include <fstream>
#include <map>
#include <sstream>
#include <string>

struct SmapsMemory {
    bool read = false;  // the summary was there to read
    double rss = 0, pss = 0, uss = 0;
};

inline SmapsMemory readSmapsRollup(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, double> kb;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        double value = 0;
        if (fields >> key >> value)  // the first line, the address range, has no value
            kb[key] = value;
    }
    SmapsMemory m;
    m.read = kb.count("Rss:") > 0;
    m.rss = kb["Rss:"] / 1024;
    m.pss = kb["Pss:"] / 1024;
    m.uss = (kb["Private_Clean:"] + kb["Private_Dirty:"]) / 1024;
    return m;
}
