// The reference tables under tests/flight/data, read as rows of numbers.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quorvan::testing {

// The rows of numbers of a tab-separated file, skipping its comment lines (#) and its
// header line of column names.
inline std::vector<std::vector<double>> table_rows(const std::string& name) {
    std::ifstream file(std::string(QUORVAN_SOURCE_DIR) + "/tests/flight/data/" + name);
    std::vector<std::vector<double>> rows;
    std::string line;
    bool header = true;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        std::vector<double> row;
        for (double value; fields >> value;) row.push_back(value);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace quorvan::testing
