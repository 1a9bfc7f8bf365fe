// Drops made in the test: DROPFILES blocks of any shape, good or bad, and a data object
// that offers one as CF_HDROP, as a program dragging files would.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace wwt {

using Block = std::vector<std::byte>;

// A DROPFILES header, `names` each ended by a null, and the null that ends the list.
Block dropFilesBlock(const std::vector<std::wstring>& names);
// The header's own fields, overwritten in a block made above.
void setNamesOffset(Block& block, DWORD offset);
void setWide(Block& block, BOOL wide);
// `block` in global memory, as WM_DROPFILES carries it.
HGLOBAL globalOf(const Block& block);

// Offers `block` as CF_HDROP in global memory (nothing at all without one). Each medium
// handed out is a copy; it counts as given back once ReleaseStgMedium has been called on it.
class DropData final : public IDataObject {
  public:
    explicit DropData(std::optional<Block> block) : block_(std::move(block)) {}
    ~DropData();
    DropData(const DropData&) = delete;
    DropData& operator=(const DropData&) = delete;
    int handedOut() const { return handedOut_; }
    int givenBack() const { return givenBack_.count; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    // Lives on the test's stack: references are not counted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

  private:
    // The medium's pUnkForRelease: ReleaseStgMedium calls Release on it instead of freeing.
    struct GivenBack final : IUnknown {
        int count = 0;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
            *object = IsEqualIID(id, IID_IUnknown) ? this : nullptr;
            return *object != nullptr ? S_OK : E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
        ULONG STDMETHODCALLTYPE Release() override {
            ++count;
            return 1;
        }
    };

    std::optional<Block> block_;
    std::vector<HGLOBAL> copies_;
    int handedOut_ = 0;
    GivenBack givenBack_;
};

}  // namespace wwt
