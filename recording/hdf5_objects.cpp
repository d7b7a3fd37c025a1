// HDF5 objects for the export: texts are variable-length UTF-8, numbers little-endian float64, so that
// every tool reads them the same on any machine.
#include "hdf5_objects.h"

#include <algorithm>

namespace tovanek::recording::hdf5 {

namespace {

// A chunk of a growing dataset holds about this many bytes: small enough for HDF5's default chunk
// cache, large enough that a long recording needs few chunks.
constexpr hsize_t kChunkBytes = 256 * 1024;

// The predefined string type cannot be changed, so a copy is adjusted. With H5T_VARIABLE each
// element in memory is a `const char *`, which is why callers pass arrays of pointers and not the
// characters themselves. A failed step returns an empty handle, which PutAttribute and PutDataset
// turn into false.
Hdf5Handle TextType() {
    Hdf5Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    if (!type.Valid() || H5Tset_size(type.Id(), H5T_VARIABLE) < 0 || H5Tset_cset(type.Id(), H5T_CSET_UTF8) < 0)
        return {};
    return type;
}

Hdf5Handle ScalarSpace() { return Hdf5Handle(H5Screate(H5S_SCALAR), H5Sclose); }

// The null maximum fixes the size at `count`. Zero is allowed and gives a list without elements.
Hdf5Handle ListSpace(size_t count) {
    const hsize_t size = count;
    return Hdf5Handle(H5Screate_simple(1, &size, nullptr), H5Sclose);
}

// The pointers borrow from `texts`, so they hold only while that vector lives unchanged; callers
// keep both until the write has returned.
std::vector<const char *> Pointers(const std::vector<std::string> &texts) {
    std::vector<const char *> pointers;
    for (const std::string &text : texts) pointers.push_back(text.c_str());
    return pointers;
}

// Type and space arrive unchecked from their makers, so a failure there is caught here. The
// attribute is closed explicitly because the destructor would discard a failed close.
bool PutAttribute(hid_t object, const char *name, const Hdf5Handle &type, const Hdf5Handle &space, const void *data) {
    if (!type.Valid() || !space.Valid()) return false;
    Hdf5Handle attribute(H5Acreate2(object, name, type.Id(), space.Id(), H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    return attribute.Valid() && H5Awrite(attribute.Id(), type.Id(), data) >= 0 && attribute.Close();
}

// HDF5 refuses to write an empty selection from no buffer, so an empty dataset is only created.
bool PutDataset(hid_t parent, const char *name, const Hdf5Handle &type, size_t count, const void *data) {
    const Hdf5Handle space = ListSpace(count);
    if (!type.Valid() || !space.Valid()) return false;
    Hdf5Handle dataset(H5Dcreate2(parent, name, type.Id(), space.Id(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                       H5Dclose);
    if (!dataset.Valid()) return false;
    if (count > 0 && H5Dwrite(dataset.Id(), type.Id(), H5S_ALL, H5S_ALL, H5P_DEFAULT, data) < 0) return false;
    // An explicit close lets its failure reach the caller; the destructor would drop the result.
    return dataset.Close();
}

// A copy, because HDF5 refuses to close its predefined types, and the handle closes what it holds.
Hdf5Handle NumberType() { return Hdf5Handle(H5Tcopy(H5T_IEEE_F64LE), H5Tclose); }

// The operating system's text that HDF5's lowest layer puts in its description of a failed call.
herr_t TakeReason(unsigned, const H5E_error2_t *entry, void *found) {
    // `found` is the string that QuietErrors::Keep hands to H5Ewalk2.
    std::string &reason = *static_cast<std::string *>(found);
    // Returning 0 lets the walk go on, so this test is what keeps the first reason found from
    // being replaced by a later entry.
    if (!reason.empty() || entry->desc == nullptr) return 0;
    const std::string description = entry->desc;
    const std::string key = "error message = '";
    const size_t start = description.find(key);
    if (start == std::string::npos) return 0;
    // The reason lies between the quotes. With the 17-character key at 30 and the closing quote at
    // 70, 70 - 30 - 17 leaves the 23 characters of "No space left on device". Without a closing
    // quote, the rest of the description is taken.
    const size_t end = description.find('\'', start + key.size());
    reason = description.substr(start + key.size(), end == std::string::npos ? end : end - start - key.size());
    return 0;
}

}  // namespace

// The data is the address of the pointer, since one variable-length element is itself a pointer.
bool WriteTextAttribute(hid_t object, const char *name, const std::string &text) {
    const char *pointer = text.c_str();
    return PutAttribute(object, name, TextType(), ScalarSpace(), &pointer);
}

bool WriteTextsAttribute(hid_t object, const char *name, const std::vector<std::string> &texts) {
    const std::vector<const char *> pointers = Pointers(texts);
    return PutAttribute(object, name, TextType(), ListSpace(texts.size()), pointers.data());
}

bool WriteNumberAttribute(hid_t object, const char *name, double value) {
    return PutAttribute(object, name, NumberType(), ScalarSpace(), &value);
}

bool WriteNumbersAttribute(hid_t object, const char *name, const std::vector<double> &values) {
    return PutAttribute(object, name, NumberType(), ListSpace(values.size()), values.data());
}

bool WriteTextsDataset(hid_t parent, const char *name, const std::vector<std::string> &texts) {
    const std::vector<const char *> pointers = Pointers(texts);
    return PutDataset(parent, name, TextType(), texts.size(), pointers.data());
}

bool WriteNumbersDataset(hid_t parent, const char *name, const std::vector<double> &values) {
    return PutDataset(parent, name, NumberType(), values.size(), values.data());
}

bool GrowingDataset::Create(hid_t parent, const char *name, hsize_t columns, hsize_t rowsAtMost) {
    // Set before anything else, because Rank() depends on it. For a list the rank is 1, and HDF5
    // then ignores the second entry of the arrays below.
    columns_ = columns;
    const hsize_t empty[2] = {0, columns};
    const hsize_t unlimited[2] = {H5S_UNLIMITED, columns};
    // With 8 columns a row takes 64 bytes, so a chunk holds 262144 / 64 = 4096 rows, or 100 if the
    // span has at most 100. A list (0 columns) counts as one value per row, giving 32768.
    const hsize_t rowsInChunk = std::min(rowsAtMost, kChunkBytes / (8 * std::max<hsize_t>(1, columns)));
    // HDF5 refuses a chunk dimension of zero, which `rowsAtMost` of 0 or very wide rows would
    // give.
    const hsize_t chunk[2] = {std::max<hsize_t>(1, rowsInChunk), columns};
    Hdf5Handle space(H5Screate_simple(Rank(), empty, unlimited), H5Sclose);
    Hdf5Handle properties(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
    // A dataset with an unlimited dimension must be chunked, so creation cannot go on without this
    // property.
    if (!space.Valid() || !properties.Valid() || H5Pset_chunk(properties.Id(), Rank(), chunk) < 0) return false;
    dataset_ = Hdf5Handle(
        H5Dcreate2(parent, name, H5T_IEEE_F64LE, space.Id(), H5P_DEFAULT, properties.Id(), H5P_DEFAULT), H5Dclose);
    return dataset_.Valid();
}

// Enlarges the dataset, then writes into the new rows only. With 100 rows of 8 columns stored and
// 50 to add, the extent becomes 150 × 8 and the selection starts at row 100. `rows` must hold the
// values row after row without gaps.
bool GrowingDataset::Append(const double *rows, hsize_t count) {
    if (count == 0) return true;
    const hsize_t start[2] = {rows_, 0};
    const hsize_t size[2] = {count, columns_};
    const hsize_t extent[2] = {rows_ + count, columns_};
    if (H5Dset_extent(dataset_.Id(), extent) < 0) return false;
    // Taken after the extent has grown: the space is a snapshot, and an older one would not
    // contain the rows selected below.
    Hdf5Handle fileSpace(H5Dget_space(dataset_.Id()), H5Sclose);
    Hdf5Handle memorySpace(H5Screate_simple(Rank(), size, nullptr), H5Sclose);
    if (!fileSpace.Valid() || !memorySpace.Valid() ||
        H5Sselect_hyperslab(fileSpace.Id(), H5S_SELECT_SET, start, nullptr, size, nullptr) < 0 ||
        H5Dwrite(dataset_.Id(), H5T_NATIVE_DOUBLE, memorySpace.Id(), fileSpace.Id(), H5P_DEFAULT, rows) < 0)
        return false;
    // Advanced only after a successful write, so it counts the rows really written.
    rows_ += count;
    return true;
}

// HDF5 keeps `this` as the handler's data, so the object must stay at its address until the
// destructor runs. Nested objects must end in reverse order for the right handler to come back.
QuietErrors::QuietErrors() {
    H5Eget_auto2(H5E_DEFAULT, &previous_, &previousData_);
    H5Eset_auto2(H5E_DEFAULT, &QuietErrors::Keep, this);
}

QuietErrors::~QuietErrors() { H5Eset_auto2(H5E_DEFAULT, previous_, previousData_); }

// Walks from the API call down to the innermost function. A failure without a reason leaves the
// earlier one in place.
herr_t QuietErrors::Keep(hid_t stack, void *self) {
    std::string reason;
    H5Ewalk2(stack, H5E_WALK_DOWNWARD, TakeReason, &reason);
    if (!reason.empty()) static_cast<QuietErrors *>(self)->reason_ = reason;
    return 0;
}

}  // namespace tovanek::recording::hdf5
