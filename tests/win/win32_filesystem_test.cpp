/*
 * Exercises Win32FileSystem against the real disk, with each test working in its own TempFolder.
 * Files are addressed by UTF-8 strings from TempFolder::Path, while the checks look at the same
 * files through the folder's wide Root and Names, so a path conversion that named a different file
 * would show up. Writes must replace a file byte for byte, and when they cannot replace it they
 * must fail without leaving a second file or touching the old one. Reads, copies, deletes,
 * listings and existence checks are tried on files, folders and missing paths.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "AdapterTestSupport.h"
#include "hook/HookLibraryName.h"
#include "win32/Win32FileSystem.h"

namespace km::win32 {
namespace {

using test::TempFolder;

class FileSystemTest : public ::testing::Test {
protected:
    // True when any name in the folder contains ".tmp", e.g. "keymesh.xml.tmp". The match is
    // case-sensitive.
    bool HasTemporaryFile() const {
        for (const auto& name : folder.Names()) {
            if (name.find(L".tmp") != std::wstring::npos) {
                return true;
            }
        }
        return false;
    }

    TempFolder folder;
    Win32FileSystem files;
};

TEST_F(FileSystemTest, WriteReplacesAnExistingFileWithTheExactBytesAndLeavesNoTemporaryFile) {
    const std::string path = folder.Path(L"keymesh.xml");
    // Line ends, a NUL and a high byte must all survive: no text-mode translation, no C-string cut.
    const std::string bytes("<a>\r\nline\n\0\xff end", 17);
    // Writes longer content first, so a write that kept the old file's tail would fail the
    // comparison.
    ASSERT_TRUE(files.WriteFile(path, "old content that is longer than the new one"));
    ASSERT_TRUE(files.WriteFile(path, bytes));

    EXPECT_EQ(files.ReadFile(path), bytes);
    // A listing with only the target shows that no temporary file remained after the replacement.
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"keymesh.xml"});
}

TEST_F(FileSystemTest, EmptyContentMakesAnEmptyFileNotAFailure) {
    const std::string path = folder.Path(L"empty.log");
    ASSERT_TRUE(files.WriteFile(path, ""));
    // An empty file reads as an empty string, not as std::nullopt.
    EXPECT_EQ(files.ReadFile(path), std::optional<std::string>(""));
}

TEST_F(FileSystemTest, WriteThatCannotReplaceTheTargetFailsAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        // Makes the target unreplaceable; returns what undoes it at the end.
        std::function<std::function<void()>(const std::filesystem::path&)> block;
        // Tells whether a file is written before blocking and must still hold "old" afterwards.
        bool oldFileToKeep;
    };
    const Case cases[] = {
        {"a folder of that name",
         [](const std::filesystem::path& target) {
             // A folder at the target path blocks the write; no old file exists in this case.
             std::filesystem::create_directory(target);
             return std::function<void()>([] {});
         },
         false},
        {"a file open without sharing",
         [](const std::filesystem::path& target) {
             // A share mode of 0 makes the handle exclusive, so every other open or replace of the
             // file fails until the undo closes it.
             HANDLE h = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             return std::function<void()>([h] { CloseHandle(h); });
         },
         true},
        {"a read-only file",
         [](const std::filesystem::path& target) {
             SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
             return std::function<void()>(
                 [target] { SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL); });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so one case's leftovers cannot affect the next.
        TempFolder scratch;
        const auto target = scratch.Root / L"keymesh.xml";
        const std::string path = scratch.Path(L"keymesh.xml");
        if (c.oldFileToKeep) {
            ASSERT_TRUE(files.WriteFile(path, "old"));
        }
        const auto unblock = c.block(target);

        EXPECT_FALSE(files.WriteFile(path, "new"));
        // After the failed write the only entry is the blocked target itself, whether that is a
        // file or a folder.
        EXPECT_EQ(scratch.Names(), std::vector<std::wstring>{L"keymesh.xml"}) << "temporary file left over";

        // Unblocks before reading back, because the exclusively opened file cannot be read while
        // the handle is held.
        unblock();
        if (c.oldFileToKeep) {
            EXPECT_EQ(files.ReadFile(path), std::optional<std::string>("old"));
        }
    }
}

TEST_F(FileSystemTest, WriteIntoAMissingFolderFailsWithoutLeavingAnything) {
    // The write must not create the missing folder, so the test folder stays empty.
    EXPECT_FALSE(files.WriteFile(folder.Path(L"missing\\keymesh.xml"), "new"));
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(FileSystemTest, NonAsciiPathsNameTheSameFileOnDisk) {
    std::filesystem::create_directory(folder.Root / L"Grüße");
    const std::string path = folder.Path(L"Grüße\\Ünïcödé €.xml");
    const std::string copy = folder.Path(L"Grüße\\Kopie ß.xml");

    ASSERT_TRUE(files.WriteFile(path, "data"));
    EXPECT_TRUE(std::filesystem::exists(folder.Root / L"Grüße" / L"Ünïcödé €.xml"));
    EXPECT_TRUE(files.FileExists(path));
    EXPECT_EQ(files.ReadFile(path), std::optional<std::string>("data"));
    ASSERT_TRUE(files.CopyFile(path, copy));
    EXPECT_TRUE(std::filesystem::exists(folder.Root / L"Grüße" / L"Kopie ß.xml"));
    EXPECT_TRUE(files.DeleteFile(path));
    EXPECT_FALSE(std::filesystem::exists(folder.Root / L"Grüße" / L"Ünïcödé €.xml"));
}

TEST_F(FileSystemTest, FileExistsOnlyForFiles) {
    ASSERT_TRUE(files.WriteFile(folder.Path(L"file.txt"), "x"));
    std::filesystem::create_directory(folder.Root / L"folder");
    // The last case puts a NUL after an existing file's name. It must count as not existing rather
    // than being cut at the NUL into that file's path.
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {folder.Path(L"file.txt"), true},
        {folder.Path(L"folder"), false},
        {folder.Path(L"missing.txt"), false},
        {"", false},
        {std::string(folder.Path(L"file.txt") + '\0' + "x"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.FileExists(c.path), c.exists) << c.path;
    }
}

TEST_F(FileSystemTest, ListsTheFilesOfOneExtensionAndTellsFoldersFromFiles) {
    std::filesystem::create_directory(folder.Root / L"lang");
    // A folder whose name ends in ".lng" must not be listed as a file.
    std::filesystem::create_directory(folder.Root / L"lang" / L"Dir.lng");
    // File names are compared as Windows compares them, without regard to letter case.
    for (const wchar_t* name :
         {L"Deutsch.lng", L"Fran\u00e7ais.lng", L"notes.txt", L"old.lngx", L"POLSKI.LNG", L"Svenska.Lng"})
        ASSERT_TRUE(files.WriteFile(folder.Path(std::wstring(L"lang\\") + name), "[Keymesh]"));
    // Matching ignores letter case and requires the name to end in the extension, so "old.lngx"
    // and the folder are left out. Names come back as UTF-8 (ç as C3 A7) and are sorted because
    // the listing order is not fixed.
    auto names = files.ListFiles(folder.Path(L"lang"), ".lng");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Deutsch.lng",
                                               "Fran\xc3\xa7"
                                               "ais.lng",
                                               "POLSKI.LNG", "Svenska.Lng"}));
    EXPECT_TRUE(files.FolderExists(folder.Path(L"lang")));
    EXPECT_FALSE(files.FolderExists(folder.Path(L"lang\\Deutsch.lng")));
    EXPECT_FALSE(files.FolderExists(folder.Path(L"missing")));
    // A missing folder gives an empty list, not a failure.
    EXPECT_TRUE(files.ListFiles(folder.Path(L"missing"), ".lng").empty());
}

TEST_F(FileSystemTest, ReadOfAMissingFileOrAFolderGivesNothing) {
    EXPECT_EQ(files.ReadFile(folder.Path(L"missing.txt")), std::nullopt);
    // Reading the test folder itself gives std::nullopt, like a missing file.
    EXPECT_EQ(files.ReadFile(win32::WideToUtf8(folder.Root.wstring())), std::nullopt);
}

TEST_F(FileSystemTest, CopyReplacesTheTargetAndFailsForAMissingSource) {
    const std::string from = folder.Path(L"a.txt");
    const std::string to = folder.Path(L"b.txt");
    ASSERT_TRUE(files.WriteFile(from, "source"));
    ASSERT_TRUE(files.WriteFile(to, "target"));

    EXPECT_TRUE(files.CopyFile(from, to));
    EXPECT_EQ(files.ReadFile(to), std::optional<std::string>("source"));

    // A failed copy leaves the existing target unchanged.
    EXPECT_FALSE(files.CopyFile(folder.Path(L"missing.txt"), to));
    EXPECT_EQ(files.ReadFile(to), std::optional<std::string>("source"));
}

TEST_F(FileSystemTest, DeleteRemovesAFileOnceAndRefusesFolders) {
    const std::string path = folder.Path(L"a.txt");
    ASSERT_TRUE(files.WriteFile(path, "x"));
    std::filesystem::create_directory(folder.Root / L"folder");

    EXPECT_TRUE(files.DeleteFile(path));
    EXPECT_FALSE(files.FileExists(path));
    // A second delete of the same file fails, and a folder is refused and left in place.
    EXPECT_FALSE(files.DeleteFile(path));
    EXPECT_FALSE(files.DeleteFile(folder.Path(L"folder")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Root / L"folder"));
}

TEST(FileSystem, ProgramFolderIsTheFolderOfTheRunningProgramWithATrailingBackslash) {
    Win32FileSystem files;
    const std::string folder = files.ProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The trailing backslash lets the file names below be appended directly.
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(files.FileExists(folder + "keymesh_wintests.exe"));
    EXPECT_TRUE(files.FileExists(folder + KEYMESH_HOOK_FILE));
}

} // namespace
} // namespace km::win32
