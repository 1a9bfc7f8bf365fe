/*
 * Builds DROPFILES blocks for the tests, well formed or not, and offers one through DropData's
 * IDataObject. dropFilesBlock writes a header whose names start right after it, and setNamesOffset
 * and setWide then rewrite single header fields to make malformed blocks. Each GetData call copies
 * the block into fresh global memory and records that copy for the destructor. It also points
 * pUnkForRelease at givenBack_, so ReleaseStgMedium counts a return instead of freeing the memory.
 */
#include "drop_data.h"

#include <shlobj.h>

#include <cstring>

namespace wwt {

namespace {

bool offersDrop(const FORMATETC* format) {
    return format != nullptr && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) != 0;
}

// memcpy means the vector's byte storage needs no DROPFILES alignment; the block must hold at
// least a whole header, as dropFilesBlock's always do.
DROPFILES headerOf(const Block& block) {
    DROPFILES header;
    std::memcpy(&header, block.data(), sizeof header);
    return header;
}

void setHeader(Block& block, const DROPFILES& header) {
    std::memcpy(block.data(), &header, sizeof header);
}

}  // namespace

Block dropFilesBlock(const std::vector<std::wstring>& names) {
    std::wstring list;
    // For names {"A", "B"} the list is "A\0B\0\0": each name's null, then the list's own. An empty
    // list is a single null.
    for (const auto& name : names) list.append(name).push_back(L'\0');
    list.push_back(L'\0');
    Block block(sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    DROPFILES header{};
    // pFiles counts from the block's start, so this puts the names directly after the header.
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    setHeader(block, header);
    std::memcpy(block.data() + sizeof header, list.data(), list.size() * sizeof(wchar_t));
    return block;
}

void setNamesOffset(Block& block, DWORD offset) {
    DROPFILES header = headerOf(block);
    header.pFiles = offset;
    setHeader(block, header);
}

void setWide(Block& block, BOOL wide) {
    DROPFILES header = headerOf(block);
    header.fWide = wide;
    setHeader(block, header);
}

HGLOBAL globalOf(const Block& block) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(GlobalLock(memory), block.data(), block.size());
    GlobalUnlock(memory);
    return memory;
}

// Every copy is freed here, released or not, because GivenBack's Release only counts.
DropData::~DropData() {
    for (HGLOBAL copy : copies_) GlobalFree(copy);
}

HRESULT DropData::QueryInterface(REFIID id, void** object) {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT DropData::GetData(FORMATETC* format, STGMEDIUM* medium) {
    // Without a block, or for anything but CF_HDROP in global memory, nothing is handed out and no
    // copy is made.
    if (!offersDrop(format) || !block_) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = globalOf(*block_);
    medium->pUnkForRelease = &givenBack_;
    copies_.push_back(medium->hGlobal);
    ++handedOut_;
    return S_OK;
}

HRESULT DropData::QueryGetData(FORMATETC* format) {
    return offersDrop(format) && block_ ? S_OK : DV_E_FORMATETC;
}

HRESULT DropData::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT DropData::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    // Only reading with a block has a format to list, and that list has one entry.
    if (direction != DATADIR_GET || !block_) return E_NOTIMPL;
    FORMATETC drop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &drop, formats);
}

}  // namespace wwt
