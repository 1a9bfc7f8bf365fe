#include "file_drop.h"

#include "dropped_file.h"
#include "gdi_handles.h"

namespace winapp {

FileDrop::FileDrop(HWND window, UINT arrived)
    : window_(window), target_(FileDropTarget::create(window, arrived)) {
    // OleInitialize fails on a thread that chose the multithreaded apartment.
    if (ole_.initialized() && SUCCEEDED(RegisterDragDrop(window_, target_.get()))) return;
    target_.reset();
    DragAcceptFiles(window_, TRUE);
}

FileDrop::~FileDrop() {
    if (target_) {
        RevokeDragDrop(window_);
    } else {
        DragAcceptFiles(window_, FALSE);
    }
}

std::optional<std::wstring> FileDrop::takeDropped() {
    return target_ ? target_->takeDropped() : std::nullopt;
}

std::optional<std::wstring> FileDrop::fromDropFilesMessage(HDROP drop) {
    if (target_ || drop == nullptr) return std::nullopt;
    // Given back only when it is memory of this process; a handle from elsewhere is not
    // ours to free.
    if (GlobalSize(drop) == 0) return std::nullopt;
    const UniqueDrop owned(drop);
    return droppedFile(static_cast<HGLOBAL>(drop));
}

}  // namespace winapp
