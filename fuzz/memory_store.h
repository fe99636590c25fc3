// A settings store in memory for the fuzz targets: values by name, the
// writes in order, a count of open readers, and saves that fail on request.
#pragma once
#include <map>
#include <string>
#include <vector>

struct MemoryStore {
    std::map<std::string, std::string> values; // name -> stored bytes
    std::vector<std::string> writes;           // names, in the order written
    int readersOpen = 0;
    bool savesFail = false; // every save fails and changes nothing
    int failedSaves = 0;
};

extern MemoryStore memoryStore;
