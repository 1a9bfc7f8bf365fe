// The file the user chose in one of the shell's file dialogs, once its Show succeeded.
#pragma once

#include <shobjidl.h>

#include <memory>
#include <string>

#include "com_objects.h"

namespace winapp {

inline HRESULT chosenPath(IFileDialog& dialog, std::wstring& chosen) {
    ComPtr<IShellItem> item;
    HRESULT result = dialog.GetResult(&item);
    PWSTR path = nullptr;
    if (SUCCEEDED(result)) result = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
    if (FAILED(result)) return result;
    const std::unique_ptr<wchar_t, CoTaskMemDeleter> owned(path);
    chosen = path;
    return S_OK;
}

}  // namespace winapp
