// TextContent: the values of one template rendering, scalar variables and
// named lists of rows. Names carry their leading "$" ("$title", "$files").
//
// Values are escaped when they are written into the page: in HTML with
// HtmlEscape, inside a script element (or a template parsed as script) with
// JsonEscape. Markup that the server builds itself goes in through
// SetRawVariable and is written as it stands.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/output_stream.h"

namespace Oxlet {

// & < > " ' as character references.
std::string HtmlEscape(std::string_view text);
// The same text written straight to the stream, without a copy.
void WriteHtmlEscaped(std::string_view text, OutputStream& out);
// The content of a JSON string (no quotes around it): backslash and control
// characters escaped, and " < > & ' and U+2028/U+2029 as \u escapes, so that
// the text can end neither a quoted literal, a script element nor an
// attribute.
std::string JsonEscape(std::string_view text);

// A list whose rows another object holds (the rows of a listing, say): the
// rendering reads each value from it as a view, without copies. Its values
// are escaped when rendered, like those of stored rows.
class RowTable {
 public:
  virtual ~RowTable() = default;
  virtual size_t GetRowCount() const = 0;
  // The named value of a row; false when the row has no value of that name.
  virtual bool FindRowValue(size_t row, std::string_view name, std::string_view& text) const = 0;
};

class TextContent {
 public:
  using Row = std::map<std::string, std::string>;

  // One stored value and whether it is markup to be written unescaped.
  struct Value {
    std::string text;
    bool raw = false;
  };

  TextContent() = default;
  virtual ~TextContent() = default;

  // Sets or replaces a scalar; escaped when rendered.
  void SetVariable(const std::string& name, const std::string& value);
  // Sets or replaces a scalar holding markup; rendered as it stands.
  void SetRawVariable(const std::string& name, const std::string& value);
  // Appends a copy of the row to the list, creating the list on first use;
  // its values are escaped when rendered.
  void AddRow(const std::string& listName, const Row& row);
  // Replaces the list with the rows.
  void SetRows(const std::string& listName, const std::vector<Row>& rows);
  // The same, taking the rows' texts over instead of copying them.
  void SetRows(const std::string& listName, std::vector<Row>&& rows);
  // Replaces the list with the rows of the table, which the content holds
  // until the list is replaced or cleared.
  void SetRowTable(const std::string& listName, std::shared_ptr<const RowTable> table);
  void Clear();

  // The current row first (while a loop renders), then the scalars.
  bool FindValue(const std::string& name, std::string& value) const;
  // The same as a view of the stored text (valid while the content is
  // unchanged) and whether it is markup to be written unescaped.
  bool FindText(const std::string& name, std::string_view& text, bool& raw) const;
  // 0 for a list that does not exist.
  int GetRowCount(const std::string& listName) const;
  // Makes the row current; for a missing list clears the current row and
  // answers false.
  bool SelectRow(const std::string& listName, int index);
  void ClearCurrentRow() {
    currentRow_ = nullptr;
    currentTable_ = nullptr;
  }

 private:
  using StoredRow = std::map<std::string, Value>;
  static StoredRow Store(const Row& row);
  static StoredRow Store(Row&& row);

  std::map<std::string, Value> scalars_;
  std::map<std::string, std::vector<StoredRow>> lists_;
  std::map<std::string, std::shared_ptr<const RowTable>> tables_;
  const StoredRow* currentRow_ = nullptr;
  const RowTable* currentTable_ = nullptr;
  size_t currentTableRow_ = 0;
};

}  // namespace Oxlet
