// COM on the window's thread, for the shell's dialogs and the accessibility properties: the
// apartment for as long as an object needs it, and the objects owned through ComPtr.
#pragma once

#include <objbase.h>
#include <wrl/client.h>

namespace winapp {

using Microsoft::WRL::ComPtr;

// COM on this thread while it lives. Where the thread has it already (OLE for drag and
// drop, a caller's apartment) this only counts one more use; a thread already in the
// multithreaded apartment keeps it (RPC_E_CHANGED_MODE), and what needs the other kind
// then fails on its own and falls back.
class ComApartment {
  public:
    ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_;  // S_FALSE included: every success is balanced by CoUninitialize
};

// Text the system allocated with CoTaskMemAlloc, freed with CoTaskMemFree.
struct CoTaskMemDeleter {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};

}  // namespace winapp
