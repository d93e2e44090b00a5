// Ephemeris data folders of the tests' own: copies of some of the Debian data
// files and files written for a case, in a temporary folder, and the variable
// that points the library at one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qsez::test {

inline constexpr const char* kDebianData = "/usr/share/libswe/ephe";

class DataFolder {
public:
    explicit DataFolder(const std::vector<std::string>& debianFiles = {})
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "qsez-ephe-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        for (const std::string& file : debianFiles) fs::copy_file(fs::path(kDebianData) / file, path_ / file);
    }
    ~DataFolder() { std::filesystem::remove_all(path_); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    void Write(const std::string& file, const std::string& text) const
    {
        std::ofstream out(path_ / file, std::ios::binary);
        out << text;
        if (!out.flush()) throw std::runtime_error("cannot write " + (path_ / file).string());
    }

    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Sets SE_EPHE_PATH for its lifetime. The library reads it when the data
// path is set, which every calculation does.
class EphePathVariable {
public:
    explicit EphePathVariable(const std::string& folders) { setenv("SE_EPHE_PATH", folders.c_str(), 1); }
    ~EphePathVariable() { unsetenv("SE_EPHE_PATH"); }
    EphePathVariable(const EphePathVariable&) = delete;
    EphePathVariable& operator=(const EphePathVariable&) = delete;
};

}  // namespace qsez::test
