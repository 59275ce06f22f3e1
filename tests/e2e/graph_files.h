#pragma once
// The program's graph data and statistics files read back, and the statistics a statistics
// file should hold, for the end-to-end tests.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace reference {

// A graph data file: its lines split into numbers.
inline std::vector<std::vector<double>> numbers(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::vector<double> row;
        double v;
        while (w >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// The statistics block values "Minimum", "Average", "Maximum", "Standard deviation",
// "Median" of a statistics file, in file order per block.
inline std::vector<std::map<std::string, double>> statBlocks(const std::string& text) {
    std::vector<std::map<std::string, double>> blocks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("AXIS VALUES STATISTICS:") != std::string::npos) {
            blocks.emplace_back();
            continue;
        }
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || blocks.empty()) continue;
        blocks.back()[line.substr(0, colon)] = std::stod(line.substr(colon + 2));
    }
    return blocks;
}

// Minimum, average, maximum, sample standard deviation, median.
inline std::map<std::string, double> stats(std::vector<double> v) {
    std::map<std::string, double> s;
    const double n = static_cast<double>(v.size());
    double sum = 0;
    for (double x : v) sum += x;
    const double mean = sum / n;
    double sq = 0;
    for (double x : v) sq += (x - mean) * (x - mean);
    std::sort(v.begin(), v.end());
    s["Minimum"] = v.front();
    s["Maximum"] = v.back();
    s["Average"] = mean;
    s["Standard deviation"] = v.size() > 1 ? std::sqrt(sq / (n - 1)) : 0;
    s["Median"] = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

} // namespace reference
