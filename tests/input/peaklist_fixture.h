// Shared set-up of the peak-list tests: empty global lists, a folder of their own for
// written files, the log lines, and builders of small mzXML files. A test that creates a
// main window (which makes its data folder current) gets the folder and the run state
// back as they were.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/globals.h"
#include "model/settings.h"
#include "support/base64_encode.h"
#include "ui/host.h"
#include "ui/log.h"

class PeakListTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearGlobalLists();
    ScanCounter = 1;
    previousFolder_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("voskel-peaklists-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ui::AttachLogSink([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    ui::DetachLogSink();
    ClearGlobalLists();
    ResetRunState();
    std::filesystem::current_path(previousFolder_);
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Data(const std::string& name) {
    return std::string(VOSKEL_SOURCE_DIR) + "/tests/data/peaklists/" + name;
  }
  int Logged(const std::string& part) const {
    int n = 0;
    for (const auto& line : log_) n += line.find(part) != std::string::npos;
    return n;
  }
  std::string LogText() const {
    std::string all;
    for (const auto& line : log_) all += line + "\n";
    return all;
  }

  std::filesystem::path dir_, previousFolder_;
  std::vector<std::string> log_;
  ui::ScopedTestHost host_;
};

// Values in network byte order, 32- or 64-bit, as mzXML peak data holds them.
inline std::string BigEndianValues(const std::vector<double>& values, int precision) {
  std::string bytes;
  for (double v : values) {
    uint64_t bits = precision == 32 ? std::bit_cast<uint32_t>(static_cast<float>(v)) : std::bit_cast<uint64_t>(v);
    for (int b = precision / 8 - 1; b >= 0; --b) bytes += static_cast<char>((bits >> (8 * b)) & 0xFF);
  }
  return bytes;
}

inline std::string PeaksBase64(const std::vector<double>& mzIntensity, int precision) {
  return Base64(BigEndianValues(mzIntensity, precision));
}

inline std::string MzXML(const std::string& scans) {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<mzXML xmlns=\"http://sashimi.sourceforge.net/schema_revision/mzXML_3.2\">\n"
         " <msRun scanCount=\"3\">\n" +
         scans + " </msRun>\n</mzXML>\n";
}
