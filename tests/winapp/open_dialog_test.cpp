// The system's open dialog as the window sets it up: where it starts, the name in its box,
// the places, the filter and the options, read back from a real dialog that is never shown.
#include "open_dialog.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "com_objects.h"
#include "support/test_support.h"
#include "teamfile/win32/wide_text.h"

namespace {

using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;
using winapp::ComPtr;

TEST(OpenDialogSetup, StartsWhereTheNameOrTheSearchPoints) {
    const std::vector<std::string> found = {"D:\\Games\\Team", "E:\\Other"};
    const std::vector<std::string> none;
    struct Case {
        const char* name;
        std::wstring initialName;
        const std::vector<std::string>& found;
        std::string folder, fileName;
        bool showHidden;
    };
    const Case cases[] = {
        {"the bare name goes into the first folder found", L"WG.WWP", found, "D:\\Games\\Team",
         "WG.WWP", false},
        {"the bare name with nothing found stays bare", L"WG.WWP", none, "", "WG.WWP", false},
        {"a file chosen before keeps its own folder", L"C:\\Mine\\WG.WWP", found, "C:\\Mine",
         "WG.WWP", false},
        {"a folder in a Wine prefix shows hidden folders",
         L"Z:\\home\\ann\\.wine\\drive_c\\Game\\WG.WWP", none,
         "Z:\\home\\ann\\.wine\\drive_c\\Game", "WG.WWP", true},
    };
    for (const Case& c : cases) {
        const winapp::OpenDialogSetup setup = winapp::openDialogSetup(c.initialName, c.found);
        EXPECT_EQ(setup.folder, c.folder) << c.name;
        EXPECT_EQ(setup.fileName, c.fileName) << c.name;
        EXPECT_EQ(setup.places, c.found) << c.name;
        EXPECT_EQ(setup.showHidden, c.showHidden) << c.name;
    }
}

// A folder with letters outside ASCII, short enough for the shell, which takes no path
// past the classic limit (a TempDir's is longer on purpose).
class ShortFolder {
  public:
    explicit ShortFolder(const std::string& below) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        top_ = utf8FromWide(temp) + std::string(rmtest::kWindowsTempFolderName) + "\\od" +
               std::to_string(GetCurrentProcessId());
        path_ = top_ + "\\" + below;
        rmtest::makeFolders(path_);
    }
    ~ShortFolder() {
        // Emptied from the deepest folder up; each is empty by then.
        for (std::string folder = path_; folder.size() >= top_.size();
             folder = folder.substr(0, folder.find_last_of('\\'))) {
            RemoveDirectoryW(wideFromUtf8(folder).c_str());
        }
    }
    ShortFolder(const ShortFolder&) = delete;
    ShortFolder& operator=(const ShortFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string top_, path_;
};

// A real dialog, configured and read back without being shown.
class ConfiguredDialog : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr,
                                                  CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog)));
    }

    std::wstring fileName() const {
        PWSTR name = nullptr;
        if (FAILED(dialog->GetFileName(&name)) || name == nullptr) return L"(none)";
        const std::unique_ptr<wchar_t, winapp::CoTaskMemDeleter> owned(name);
        return name;
    }

    std::string folder() const {
        ComPtr<IShellItem> item;
        if (FAILED(dialog->GetFolder(&item)) || !item) return "(none)";
        PWSTR path = nullptr;
        if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return "(no path)";
        const std::unique_ptr<wchar_t, winapp::CoTaskMemDeleter> owned(path);
        return utf8FromWide(path);
    }

    winapp::ComApartment apartment;
    ComPtr<IFileOpenDialog> dialog;
};

TEST_F(ConfiguredDialog, StartsInTheFolderWithTheName) {
    const ShortFolder short_("Found \xC3\xA9");
    const std::string& found = short_.path();
    const winapp::OpenDialogSetup setup = winapp::openDialogSetup(L"WG.WWP", {found});
    ASSERT_HRESULT_SUCCEEDED(winapp::configureOpenDialog(*dialog.Get(), setup, L"*.WWP"));
    EXPECT_EQ(folder(), found);
    EXPECT_EQ(fileName(), L"WG.WWP");
    FILEOPENDIALOGOPTIONS options = 0;
    ASSERT_HRESULT_SUCCEEDED(dialog->GetOptions(&options));
    // A name that does not exist may be typed, and the answer is a file-system path.
    EXPECT_EQ(options & (FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST), 0u) << std::hex << options;
    EXPECT_NE(options & FOS_FORCEFILESYSTEM, 0u) << std::hex << options;
    EXPECT_EQ(options & FOS_FORCESHOWHIDDEN, 0u) << std::hex << options;
}

TEST_F(ConfiguredDialog, HiddenFoldersShownInsideOne) {
    const ShortFolder short_(".wine\\drive_c\\Game");
    const std::string& prefix = short_.path();
    const winapp::OpenDialogSetup setup =
        winapp::openDialogSetup(wideFromUtf8(prefix + "\\WG.WWP"), {});
    ASSERT_HRESULT_SUCCEEDED(winapp::configureOpenDialog(*dialog.Get(), setup, L"*.WWP"));
    EXPECT_EQ(folder(), prefix);
    FILEOPENDIALOGOPTIONS options = 0;
    ASSERT_HRESULT_SUCCEEDED(dialog->GetOptions(&options));
    EXPECT_NE(options & FOS_FORCESHOWHIDDEN, 0u) << std::hex << options;
}

// A folder the shell cannot start in (gone since it was chosen, or past its length limit):
// the whole path stays in the name box, so that opening it opens that file or says "File
// not found", never some other file of the same name.
TEST_F(ConfiguredDialog, FolderOutOfReachLeavesTheWholePath) {
    rmtest::TempDir dir;
    rmtest::makeFolders(dir.path() + "\\Long");
    for (const std::string& path : {dir.path() + "\\Gone\\WG.WWP", dir.path() + "\\Long\\WG.WWP"}) {
        ComPtr<IFileOpenDialog> fresh;
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr,
                                                  CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&fresh)));
        dialog = fresh;
        const winapp::OpenDialogSetup setup = winapp::openDialogSetup(wideFromUtf8(path), {});
        ASSERT_HRESULT_SUCCEEDED(winapp::configureOpenDialog(*dialog.Get(), setup, L"*.WWP"));
        EXPECT_EQ(fileName(), wideFromUtf8(path));
    }
}

}  // namespace
