/*
 * Implements the OLE drop target. DragEnter reads the data object's CF_HDROP once and keeps
 * whether it names exactly one file in oneFileOver_. DragOver answers from that flag alone. Drop
 * reads the data again, keeps the path in dropped_ and posts the window's message, and takeDropped
 * then hands the path out once. The object starts with one reference, held by the Owner that
 * create returns.
 */
#include "drop_target.h"

#include <shellapi.h>

#include <utility>

#include "dropped_file.h"

namespace winapp {

namespace {

// A copy where the source allows one and exactly one file is dragged; nothing otherwise.
DWORD effectFor(bool oneFile, DWORD allowed) {
    // For example, a source allowing COPY|MOVE with one file gets COPY. The same source with no
    // file or several gets NONE, and so does a source allowing only MOVE.
    return oneFile && (allowed & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// A medium the data object handed over, given back however it was filled.
class OwnedMedium {
  public:
    OwnedMedium() = default;
    // medium_{} starts with tymed 0, which is TYMED_NULL, so a GetData that failed leaves nothing
    // to release.
    ~OwnedMedium() {
        if (medium_.tymed != TYMED_NULL) ReleaseStgMedium(&medium_);
    }
    OwnedMedium(const OwnedMedium&) = delete;
    OwnedMedium& operator=(const OwnedMedium&) = delete;
    STGMEDIUM* get() { return &medium_; }

  private:
    STGMEDIUM medium_{};
};

}  // namespace

std::optional<std::wstring> droppedFile(IDataObject& data) {
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    OwnedMedium medium;
    if (FAILED(data.GetData(&format, medium.get()))) return std::nullopt;
    // Only global memory can be read as a DROPFILES block; any other medium is still released by
    // OwnedMedium on return.
    if (medium.get()->tymed != TYMED_HGLOBAL) return std::nullopt;
    // The medium is released only after this read returns, so the memory stays valid while it is
    // locked and copied.
    return droppedFile(medium.get()->hGlobal);
}

FileDropTarget::Owner FileDropTarget::create(HWND window, UINT arrived) {
    return Owner(new FileDropTarget(window, arrived));
}

std::optional<std::wstring> FileDropTarget::takeDropped() {
    // The exchange empties dropped_, so a second call without a new drop returns nothing.
    return std::exchange(dropped_, std::nullopt);
}

HRESULT FileDropTarget::QueryInterface(REFIID id, void** object) {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FileDropTarget::AddRef() {
    return ++references_;
}

ULONG FileDropTarget::Release() {
    const ULONG left = --references_;
    // The destructor is private, so reaching zero here is the only way the object is destroyed.
    if (left == 0) delete this;
    return left;
}

HRESULT FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    try {
        // DragOver has no data object, so this flag is all it has to go on until DragLeave or Drop
        // clears it.
        oneFileOver_ = data != nullptr && droppedFile(*data).has_value();
        *effect = effectFor(oneFileOver_, *effect);
        return S_OK;
    } catch (...) {
        oneFileOver_ = false;
        *effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

HRESULT FileDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = effectFor(oneFileOver_, *effect);
    return S_OK;
}

HRESULT FileDropTarget::DragLeave() {
    oneFileOver_ = false;
    return S_OK;
}

HRESULT FileDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    oneFileOver_ = false;
    try {
        // Read again: what was dragged in is not necessarily what is let go.
        std::optional<std::wstring> file = data != nullptr ? droppedFile(*data) : std::nullopt;
        *effect = effectFor(file.has_value(), *effect);
        // Refusing is not an error: the source sees DROPEFFECT_NONE and S_OK.
        if (*effect == DROPEFFECT_NONE) return S_OK;
        dropped_ = std::move(file);
        // dropped_ is set before the post, so the window's handler for arrived_ finds it through
        // takeDropped.
        PostMessageW(window_, arrived_, 0, 0);
        return S_OK;
    } catch (...) {
        *effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

}  // namespace winapp
