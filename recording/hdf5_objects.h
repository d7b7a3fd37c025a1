// The few HDF5 objects an export is made of: text and number attributes, small fixed datasets, and
// datasets that grow a block of rows at a time. Every function reports failure as false.
#pragma once

#include <string>
#include <vector>

#include "hdf5_handle.h"

namespace tovanek::recording::hdf5 {

bool WriteTextAttribute(hid_t object, const char *name, const std::string &text);
bool WriteTextsAttribute(hid_t object, const char *name, const std::vector<std::string> &texts);
bool WriteNumberAttribute(hid_t object, const char *name, double value);
bool WriteNumbersAttribute(hid_t object, const char *name, const std::vector<double> &values);
bool WriteTextsDataset(hid_t parent, const char *name, const std::vector<std::string> &texts);
bool WriteNumbersDataset(hid_t parent, const char *name, const std::vector<double> &values);

// A float64 dataset, chunked and extendible along its first dimension: rows × `columns`, or a plain
// list when `columns` is 0.
class GrowingDataset {
public:
    // `rowsAtMost` bounds the chunks, whose every byte the file holds, so that a short span stays small.
    bool Create(hid_t parent, const char *name, hsize_t columns, hsize_t rowsAtMost);
    // Adds `count` rows of `columns` values each (one value each for a list) at the end.
    bool Append(const double *rows, hsize_t count);
    bool Close() { return dataset_.Close(); }

private:
    int Rank() const { return columns_ == 0 ? 1 : 2; }

    Hdf5Handle dataset_;
    hsize_t columns_ = 0;
    hsize_t rows_ = 0;
};

// Keeps HDF5 from printing its error stack and keeps, instead, the operating system's reason for the
// last failure (such as "No space left on device"), where HDF5 gives one; the previous handler comes
// back at the end.
class QuietErrors {
public:
    QuietErrors();
    ~QuietErrors();
    QuietErrors(const QuietErrors &) = delete;
    QuietErrors &operator=(const QuietErrors &) = delete;
    // Empty when no failure named a reason.
    const std::string &SystemReason() const { return reason_; }

private:
    static herr_t Keep(hid_t stack, void *self);

    H5E_auto2_t previous_ = nullptr;
    void *previousData_ = nullptr;
    std::string reason_;
};

}  // namespace tovanek::recording::hdf5
