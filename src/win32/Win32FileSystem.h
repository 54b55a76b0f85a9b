#pragma once
#include "platform/FileSystem.h"

namespace km::win32 {

// Files through the wide-character file functions; paths arrive as UTF-8.
class Win32FileSystem : public IFileSystem {
public:
    std::string ProgramFolder() const override;
    bool FileExists(const std::string& path) const override;
    bool FolderExists(const std::string& path) const override;
    std::vector<std::string> ListFiles(const std::string& folder,
                                       const std::string& extension) const override;
    std::optional<std::string> ReadFile(const std::string& path) const override;
    // The temporary file is new, of a unique name beside `path` ending in ".tmp"; it never outlives the
    // call. Neither it nor a link at `path` is ever written through.
    bool WriteFile(const std::string& path, const std::string& bytes) override;
    // As WriteFile of the source's bytes.
    bool CopyFile(const std::string& from, const std::string& to) override;
    bool DeleteFile(const std::string& path) override;
};

} // namespace km::win32
