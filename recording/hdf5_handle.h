// Owns one HDF5 identifier (file, group, dataset, dataspace, type, attribute, property list) and closes it.
#pragma once

#include <hdf5.h>
#include <utility>

namespace tovanek::recording {

class Hdf5Handle {
public:
    using Closer = herr_t (*)(hid_t);

    Hdf5Handle() = default;
    // Takes `id` as an HDF5 call returned it; a negative id (the call failed) owns nothing.
    Hdf5Handle(hid_t id, Closer closer) : id_(id), closer_(closer) {}
    ~Hdf5Handle() { Close(); }
    Hdf5Handle(Hdf5Handle &&other) noexcept
        : id_(std::exchange(other.id_, H5I_INVALID_HID)), closer_(other.closer_) {}
    Hdf5Handle &operator=(Hdf5Handle &&other) noexcept {
        if (this != &other) {
            Close();
            id_ = std::exchange(other.id_, H5I_INVALID_HID);
            closer_ = other.closer_;
        }
        return *this;
    }
    Hdf5Handle(const Hdf5Handle &) = delete;
    Hdf5Handle &operator=(const Hdf5Handle &) = delete;

    bool Valid() const { return id_ >= 0; }
    hid_t Id() const { return id_; }
    // False when closing failed: for a file, the last of its data may not have been written.
    bool Close() {
        if (id_ < 0) return true;
        const herr_t status = closer_(std::exchange(id_, H5I_INVALID_HID));
        return status >= 0;
    }

private:
    hid_t id_ = H5I_INVALID_HID;
    Closer closer_ = nullptr;
};

}  // namespace tovanek::recording
