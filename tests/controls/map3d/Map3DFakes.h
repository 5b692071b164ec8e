#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/map3d/Map3DData.h"

// A matrix of cols × rows values, given row by row, that logs every read and write in order
// ("get r c", "set r c v") and refuses the writes of the cells listed in `refused`.
class FakeMap3DMatrix : public controls::Map3DMatrix {
public:
    FakeMap3DMatrix(int cols, int rows, std::vector<double> rowMajor)
        : cols_(cols), rows_(rows), values(std::move(rowMajor)) {}

    int ColCount() const override { return cols_; }
    int RowCount() const override { return rows_; }
    bool GetData(double& value, int row, int col) override {
        log.push_back("get " + std::to_string(row) + " " + std::to_string(col));
        if (!inside(row, col))
            return false;
        value = values[std::size_t(row * cols_ + col)];
        return true;
    }
    bool SetData(double value, int row, int col) override {
        log.push_back("set " + std::to_string(row) + " " + std::to_string(col) + " " +
                      std::to_string(value));
        const bool refuse =
            std::find(refused.begin(), refused.end(), std::pair{row, col}) != refused.end();
        if (!inside(row, col) || refuse)
            return false;
        values[std::size_t(row * cols_ + col)] = value;
        return true;
    }

    void resize(int cols, int rows, std::vector<double> rowMajor) {
        cols_ = cols;
        rows_ = rows;
        values = std::move(rowMajor);
    }
    double at(int row, int col) const { return values[std::size_t(row * cols_ + col)]; }
    bool inside(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    // Reads outside the counts the log shows.
    int readsOutside() const {
        int count = 0;
        for (const std::string& entry : log) {
            int row = 0, col = 0;
            if (std::sscanf(entry.c_str(), "get %d %d", &row, &col) == 2 && !inside(row, col))
                ++count;
        }
        return count;
    }

    std::vector<std::pair<int, int>> refused;
    std::vector<std::string> log;

private:
    int cols_;
    int rows_;

public:
    // Declared after the counts, which the constructor takes first.
    std::vector<double> values;
};

// Breakpoints; out of range gives 0.0 and false.
class FakeMap3DVector : public controls::Map3DVector {
public:
    explicit FakeMap3DVector(std::vector<double> values) : values(std::move(values)) {}
    int ArrayDimension() const override { return int(values.size()); }
    bool GetData(double& value, int index) override {
        value = index >= 0 && index < int(values.size()) ? values[std::size_t(index)] : 0.0;
        return index >= 0 && index < int(values.size());
    }
    std::vector<double> values;
};
