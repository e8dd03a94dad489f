/*
 * Escapes text for HTML and JSON and looks up the values that a rendering asks for. A list is kept
 * either as stored rows in lists_ or as a shared table in tables_, and setting it in one form
 * erases the other. SelectRow points at one row of either form, and FindText searches that row
 * before the scalars. The pointer does not own the row, so the setters that replace a list and
 * Clear reset it.
 */
#include "foundation/text_content.h"

namespace Oxlet {

namespace {

// The character reference standing for the byte, nullptr for a byte that
// stands for itself.
const char* HtmlEntity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
  }
}

}  // namespace

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const char* entity = HtmlEntity(c);
    if (entity != nullptr) {
      out += entity;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Runs of plain bytes go out in one write each: "a<b" gives the three writes "a", "&lt;" and "b".
void WriteHtmlEscaped(std::string_view text, OutputStream& out) {
  size_t plain = 0;  // start of the run of bytes not written yet
  for (size_t i = 0; i < text.size(); ++i) {
    const char* entity = HtmlEntity(text[i]);
    if (entity == nullptr) continue;
    if (i > plain) out.Write(text.data() + plain, i - plain);
    out.Write(entity, std::char_traits<char>::length(entity));
    plain = i + 1;
  }
  // The run after the last escaped byte, or the whole text if nothing needed escaping.
  if (text.size() > plain) out.Write(text.data() + plain, text.size() - plain);
}

std::string JsonEscape(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up compare as large values: not as control
    // characters below, and equal to 0xE2 where they are.
    auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      // Here continue goes to the next byte of the loop, past the checks below the switch.
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    // U+2028 and U+2029 end a line in older script parsers.
    if (byte == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // Together with the loop's own increment this passes all three bytes of the character.
      i += 2;
      continue;
    }
    if (byte < 0x20 || byte == '"' || byte == '<' || byte == '>' || byte == '&' || byte == '\'' || byte == 0x7F) {
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
      continue;
    }
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

// Row values are stored as not raw, so only scalars can carry markup.
TextContent::StoredRow TextContent::Store(const Row& row) {
  StoredRow stored;
  for (const auto& [name, text] : row) stored.emplace(name, Value{text, false});
  return stored;
}

void TextContent::SetVariable(const std::string& name, const std::string& value) {
  scalars_[name] = Value{value, false};
}

// Shares scalars_ with SetVariable: the later call for a name decides both its text and whether it
// is escaped.
void TextContent::SetRawVariable(const std::string& name, const std::string& value) {
  scalars_[name] = Value{value, true};
}

TextContent::StoredRow TextContent::Store(Row&& row) {
  StoredRow stored;
  // Map keys are const, so the names are copied and only the texts are moved.
  for (auto& [name, text] : row) stored.emplace(name, Value{std::move(text), false});
  return stored;
}

void TextContent::AddRow(const std::string& listName, const Row& row) {
  // A loop over this list may hold a pointer into it; appending never runs
  // while the list renders, since rendering only reads the content.
  tables_.erase(listName);
  // If the name stood for a table, the list starts anew with this row; the table's rows are not
  // carried over.
  lists_[listName].push_back(Store(row));
}

void TextContent::SetRows(const std::string& listName, const std::vector<Row>& rows) {
  // The new rows are built in full first, so an exception while copying leaves the old list in
  // place.
  std::vector<StoredRow> stored;
  stored.reserve(rows.size());
  for (const Row& row : rows) stored.push_back(Store(row));
  tables_.erase(listName);
  lists_[listName] = std::move(stored);
  ClearCurrentRow();
}

void TextContent::SetRows(const std::string& listName, std::vector<Row>&& rows) {
  std::vector<StoredRow> stored;
  stored.reserve(rows.size());
  for (Row& row : rows) stored.push_back(Store(std::move(row)));
  // Leaves the caller an empty vector instead of rows whose texts have been moved away.
  rows.clear();
  tables_.erase(listName);
  lists_[listName] = std::move(stored);
  ClearCurrentRow();
}

void TextContent::SetRowTable(const std::string& listName, std::shared_ptr<const RowTable> table) {
  lists_.erase(listName);
  // A null table is accepted and counts as a list without rows.
  tables_[listName] = std::move(table);
  ClearCurrentRow();
}

void TextContent::Clear() {
  scalars_.clear();
  lists_.clear();
  tables_.clear();
  ClearCurrentRow();
}

// A row value hides a scalar of the same name; a name that the row lacks falls through to the
// scalars. On failure the answer is false.
bool TextContent::FindText(const std::string& name, std::string_view& text, bool& raw) const {
  if (currentRow_ != nullptr) {
    auto found = currentRow_->find(name);
    if (found != currentRow_->end()) {
      text = found->second.text;
      raw = found->second.raw;
      return true;
    }
  }
  if (currentTable_ != nullptr && currentTable_->FindRowValue(currentTableRow_, name, text)) {
    // A table has no way to mark markup, so its values are reported as text to escape.
    raw = false;
    return true;
  }
  auto found = scalars_.find(name);
  if (found == scalars_.end()) return false;
  text = found->second.text;
  raw = found->second.raw;
  return true;
}

bool TextContent::FindValue(const std::string& name, std::string& value) const {
  std::string_view text;
  bool raw = false;
  if (!FindText(name, text, raw)) return false;
  // Copies the stored text unescaped and drops the raw flag; a caller that writes it into a page
  // needs FindText.
  value.assign(text);
  return true;
}

int TextContent::GetRowCount(const std::string& listName) const {
  auto found = lists_.find(listName);
  if (found != lists_.end()) return static_cast<int>(found->second.size());
  auto table = tables_.find(listName);
  return table == tables_.end() || !table->second ? 0 : static_cast<int>(table->second->GetRowCount());
}

bool TextContent::SelectRow(const std::string& listName, int index) {
  // Comes before the checks, so that a failed selection cannot leave a row of an earlier loop
  // current.
  ClearCurrentRow();
  if (index < 0) return false;
  auto found = lists_.find(listName);
  if (found != lists_.end()) {
    if (static_cast<size_t>(index) >= found->second.size()) return false;
    // Points into the vector, so it holds only while the list is neither replaced nor grown.
    currentRow_ = &found->second[static_cast<size_t>(index)];
    return true;
  }
  auto table = tables_.find(listName);
  if (table == tables_.end() || !table->second || static_cast<size_t>(index) >= table->second->GetRowCount()) {
    return false;
  }
  currentTable_ = table->second.get();
  currentTableRow_ = static_cast<size_t>(index);
  return true;
}

}  // namespace Oxlet
