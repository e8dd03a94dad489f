#include "window/mount_view.h"

#include "foundation/localization_table.h"
#include "foundation/string_utils.h"
#include "foundation/text_conversion.h"
#include "window/resource.h"

namespace Oxlet {

namespace {

constexpr DWORD kOfflineAttribute = 0x1000;

}  // namespace

CMountView::~CMountView() {
  if (m_hWnd != nullptr) ClearRows();
}

HWND CMountView::Create(HWND parent) {
  constexpr DWORD kStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | LBS_NOTIFY |
                           LBS_HASSTRINGS | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT;
  return CWindowImpl::Create(parent, RECT{0, 0, 100, 100}, nullptr, kStyle, WS_EX_CLIENTEDGE,
                             wtl::MenuOrId(IDC_MOUNT_LIST));
}

int CMountView::IconOfAttributes(DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kOfflineAttribute)) return kMissingIcon;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kFolderIcon : kFileIcon;
}

int CMountView::AddMountRow(const std::string& name, const std::wstring& localPath) {
  const std::wstring text = FormatWide(name.size() + localPath.size() + 64, Translate("%s\n%s"),
                                       Utf8ToWide(name).c_str(), localPath.c_str());
  return AddRow(text, IconOfAttributes(::GetFileAttributesW(localPath.c_str())));
}

int CMountView::Attach(int answer, int icon) {
  if (answer == LB_ERR || answer == LB_ERRSPACE) return answer;
  RowRecord* record = Record(answer);
  if (record == nullptr) {
    record = new RowRecord;
    SetItemDataPtr(answer, record);
  }
  record->icon = icon;
  return answer;
}

int CMountView::AddRow(const std::wstring& text, int icon) { return Attach(AddString(text.c_str()), icon); }

int CMountView::InsertRow(int index, const std::wstring& text, int icon) {
  return Attach(InsertString(index, text.c_str()), icon);
}

int CMountView::DeleteRow(int index) {
  delete Record(index);
  SetItemDataPtr(index, nullptr);
  return DeleteString(index);
}

void CMountView::ClearRows() {
  for (int index = GetCount() - 1; index >= 0; --index) {
    delete Record(index);
    SetItemDataPtr(index, nullptr);
  }
  ResetContent();
}

CMountView::RowRecord* CMountView::Record(int index) const {
  const DWORD_PTR data = GetItemData(index);
  if (data == static_cast<DWORD_PTR>(LB_ERR)) return nullptr;
  return reinterpret_cast<RowRecord*>(data);
}

std::wstring CMountView::GetRowName(int index) const {
  std::wstring text;
  if (GetText(index, text) == LB_ERR) return {};
  const size_t feed = text.find(L'\n');
  return feed == std::wstring::npos ? std::wstring() : text.substr(0, feed);
}

std::wstring CMountView::GetRowPath(int index) const {
  std::wstring text;
  if (GetText(index, text) == LB_ERR) return {};
  const size_t feed = text.find(L'\n');
  return feed == std::wstring::npos ? text : text.substr(feed + 1);
}

int CMountView::GetRowIcon(int index) const {
  const RowRecord* record = Record(index);
  return record != nullptr ? record->icon : -1;
}

std::vector<int> CMountView::GetSelectedRows() const { return GetSelItems(); }

void CMountView::SelectAll() {
  const int count = GetCount();
  if (count > 0) SelItemRange(TRUE, 0, count - 1);
}

LRESULT CMountView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  ClearRows();
  bHandled = FALSE;
  return 0;
}

}  // namespace Oxlet
