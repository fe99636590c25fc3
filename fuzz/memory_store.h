// A settings store in memory for the fuzz targets: values by name, the
// writes in order, and a count of open keys.
#pragma once
#include <map>
#include <string>
#include <vector>

struct MemoryStore {
    std::map<std::string, std::string> values; // name -> stored bytes
    std::vector<std::string> writes;           // names, in the order written
    int keysOpen = 0;
};

extern MemoryStore memoryStore;
