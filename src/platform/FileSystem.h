#pragma once
#include <optional>
#include <string>
#include <vector>

// <windows.h> defines CopyFile and DeleteFile as macros, which would rename these operations in a file
// that includes both; include <windows.h> first, then this header.
#undef CopyFile
#undef DeleteFile

namespace km {

// Files and folders. Paths are UTF-8; a relative path is relative to the current directory.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The folder of the running program, ending with a path separator.
    virtual std::string ProgramFolder() const = 0;
    virtual bool FileExists(const std::string& path) const = 0;
    virtual bool FolderExists(const std::string& path) const = 0;
    // Names (without folder) of the files in `folder` whose name ends with `extension` (".lng") in any
    // letter case, as the system compares file names, in the order the file system returns them.
    virtual std::vector<std::string> ListFiles(const std::string& folder,
                                               const std::string& extension) const = 0;
    // The file's bytes, or nothing when it cannot be read.
    virtual std::optional<std::string> ReadFile(const std::string& path) const = 0;
    // Writes the bytes to a temporary file beside the target, then replaces the target with it, so
    // that a failure never leaves a half-written file. False when anything failed; the old file stays.
    // A link at the target or under a temporary name is replaced, never written through.
    virtual bool WriteFile(const std::string& path, const std::string& bytes) = 0;
    // Copies, replacing an existing target the way WriteFile does.
    virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
};

} // namespace km
