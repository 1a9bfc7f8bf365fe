// What the window shows and does while a file is dragged over it: a copy for exactly one
// team file, nothing for anything else, and on the drop the file is kept for the window
// to open once the drag is over.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <memory>
#include <optional>
#include <string>

namespace winapp {

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};

class FileDropTarget final : public IDropTarget {
  public:
    using Owner = std::unique_ptr<FileDropTarget, ComRelease>;
    // After a drop, `arrived` is posted to `window`. The file is opened then, not inside
    // Drop: the program that dragged it waits for Drop to return, and opening may ask
    // the user about typed changes.
    static Owner create(HWND window, UINT arrived);
    // The file last dropped, once.
    std::optional<std::wstring> takeDropped();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDropTarget: every one answers E_UNEXPECTED rather than let an exception out.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at,
                                   DWORD* effect) override;

  private:
    FileDropTarget(HWND window, UINT arrived) : window_(window), arrived_(arrived) {}
    ~FileDropTarget() = default;
    ULONG references_ = 1;
    HWND window_;
    UINT arrived_;
    bool oneFileOver_ = false;
    std::optional<std::wstring> dropped_;
};

// The one file `data` carries as CF_HDROP; nothing when it carries none or not one.
std::optional<std::wstring> droppedFile(IDataObject& data);

}  // namespace winapp
