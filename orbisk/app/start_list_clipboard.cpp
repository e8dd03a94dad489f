/*
 * Carries start-list items over the clipboard as XML text. Writing puts the item's own element
 * inside a data root, and reading lets the target group load the children of that root with its
 * usual item reading. Loading from a string and from the clipboard both end in LoadBlockStream.
 */
#include "orbisk/app/start_list_clipboard.h"

#include "orbisk/library/settings_xml.h"
#include "orbisk/library/system_utils.h"
#include "vcl/streams.h"

namespace {

const char kBlockStart[] = "<data>";
const char kBlockEnd[] = "</data>";

// A settings reader whose root element is "data": the items inside it go
// into the target group (through the group's own item reading) instead of
// into a settings object.
class TStartListClipboardReader : public TVelmarSettingsXmlStreamReader {
  VCL_CLASS(TStartListClipboardReader, TVelmarSettingsXmlStreamReader)
 public:
  TStartListClipboardReader(TStream* stream, TStartFolder* target, int index)
      : TVelmarSettingsXmlStreamReader(stream, "data"), target_(target), index_(index) {}

  void ReadObject(const std::string& elementName, TVelmarSettings*) override {
    if (elementName == "data") {
      target_->LoadItems(this, elementName, index_);
    } else {
      // Skipping the whole element means that another root the reader lets through adds nothing.
      SkipElement(elementName);
    }
  }

 private:
  TStartFolder* target_;
  int index_;
};

int LoadBlockStream(TStartFolder* target, TStream& stream, int index) {
  // Only direct children count: a pasted group with ten items below it answers 1.
  int before = target->GetCount();
  // The stream has just been filled and stands at its end, so it must be rewound before parsing.
  stream.SetPosition(0);
  TObjectPtr<TStartListClipboardReader> reader(TStartListClipboardReader::Create(&stream, target, index));
  reader->ReadSettings(nullptr);
  return target->GetCount() - before;
}

}  // namespace

UINT StartListClipboardFormat() {
  // Windows answers the same number for the same name throughout a session, so two running copies
  // can exchange items.
  static const UINT format = RegisterClipboardFormatW(L"Velmar Orbisk file");
  return format;
}

namespace {
// Registered when the program starts, as the other clipboard formats are.
const UINT registeredAtStart = StartListClipboardFormat();
}  // namespace

std::string StartItemClipboardBlock(TStartItem* item) {
  TMemoryStream stream;
  stream.WriteString(kBlockStart);
  {
    // The inner block frees the writer before the closing tag is added, so output it still holds
    // cannot land behind that tag.
    TObjectPtr<TVelmarSettingsXmlStreamWriter> writer(TVelmarSettingsXmlStreamWriter::Create(
        &stream, static_cast<uint8_t>(kXmlWriteNoLineStructure | kXmlWriteNoIndentation), "data"));
    item->WriteElement(writer.get());
  }
  stream.WriteString(kBlockEnd);
  return stream.AsString();
}

int LoadStartItemClipboardBlock(TStartFolder* target, const std::string& block, int index) {
  TMemoryStream stream;
  stream.WriteString(block);
  return LoadBlockStream(target, stream, index);
}

void SetStartItemClipboardData(TStartItem* item) {
  std::string block = StartItemClipboardBlock(item);
  SetClipboardBuffer(StartListClipboardFormat(), block.data(), block.size());
}

bool HasStartItemClipboardData() { return IsClipboardFormatAvailable(StartListClipboardFormat()) != FALSE; }

int PasteStartItemClipboardData(TStartFolder* target, int index) {
  TMemoryStream stream;
  // Without data there is nothing to parse, so the reader never sees an empty stream.
  if (GetClipboardStream(StartListClipboardFormat(), stream) == 0) return 0;
  return LoadBlockStream(target, stream, index);
}
