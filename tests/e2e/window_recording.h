// The window's recording as a test drives it: the folder it records into, the files made and the status line.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "panel/panel_registry.h"
#include "temp_folder.h"

class WindowRecording : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TOVANEK_DAQ_IIO", "0", 1);
        ASSERT_FALSE(folder.Path().empty());
        // These tests read the window's files as text: CSV, the format the CSV box chooses.
        acquisitionState.recording.csv = true;
    }

    static void RecordInto(const std::string &path) {
        std::snprintf(acquisitionState.recording.folder, sizeof acquisitionState.recording.folder, "%s", path.c_str());
    }

    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto &entry : std::filesystem::directory_iterator(folder.Path())) files.push_back(entry.path());
        return files;
    }

    static std::string StatusText() {
        return tovanek::ui::FindControlAs<QLabel>(acquisitionState.panelHandle, PANEL_RECORD_STATUS)
            ->text()
            .toStdString();
    }

    TempFolder folder;
};
