// The options dialog: the application settings on eight pages of a
// notebook, loaded into the controls before it shows and written back
// after OK; it switches the autostart value of a locally installed program
// and previews the chosen interface language in itself.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "orbisk/app/application_settings.h"
#include "orbisk/library/check_boxes.h"
#include "orbisk/library/color_controls.h"
#include "orbisk/library/combo_boxes.h"
#include "orbisk/library/file_labels.h"
#include "orbisk/library/graphic_file_dialogs.h"
#include "orbisk/library/installations.h"
#include "orbisk/library/languages.h"
#include "orbisk/library/num_edits.h"
#include "orbisk/library/wave_file_dialogs.h"
#include "vcl/buttons.h"
#include "vcl/forms.h"
#include "vcl/image_lists.h"
#include "vcl/notebooks.h"
#include "vcl/std_controls.h"
#include "vcl/virtual_trees.h"

// The notebook's pages in their order.
enum TSettingsPage {
  spGeneral = 0,
  spTrayIcon = 1,
  spItems = 2,
  spNotes = 3,
  spSearch = 4,
  spMiscellaneous = 5,
  spMouse = 6,
  spDesign = 7,
};
constexpr int kSettingsPageCount = 8;

// An entry of the page tree: the name of its caption text, its page and
// its image.
struct TSettingsPageEntry {
  const char* TextName;
  int PageIndex;
  int ImageIndex;
};
// The tree's entries top down.
extern const TSettingsPageEntry kSettingsPageEntries[kSettingsPageCount];

// The data of a page tree node: its notebook page, its caption (an index
// into the form's captions) and its image.
struct TSettingsPageNodeData {
  int32_t PageIndex;
  int32_t CaptionIndex;
  int32_t ImageIndex;
};

// The language box's entry of a General.Language value ("german" is 2,
// letter case ignored); 0 (automatic) for any other value.
int LanguageEntryIndex(const std::string& language);
// The value an entry stores: "auto", "english", "german", "chinese";
// "auto" outside 0 to 3.
std::string LanguageEntryValue(int index);

// The Run value of the program's autostart.
constexpr wchar_t kAutostartValueName[] = L"VelmarOrbisk";
// The value's command line: the program path in double quotes.
std::wstring AutostartCommand(const std::wstring& programFile);

// What the dialog needs to know of the running program.
struct TSettingsFormEnvironment {
  TVelmarInstallationMode Mode = vimPlain;
  std::wstring ProgramFile;
};
// The running program's installation mode and file.
TSettingsFormEnvironment ProgramSettingsFormEnvironment();

VCL_ENUM(TSettingsFileKind, sfkPicture, sfkSound);

// Runs the picture or the sound open dialog on FileName with an extra
// button of that caption; answers the dialog's result (1 OK with FileName
// the chosen file, 7 the extra button, anything else cancelled).
using TSettingsFileDialogRunner =
    std::function<int(TSettingsFileKind kind, const std::wstring& buttonCaption, std::wstring& fileName)>;

class TSettingsForm : public TForm {
  VCL_CLASS(TSettingsForm, TForm)
 public:
  // Client area 425 x 353, single border, system menu only, centred on
  // the screen; reads and writes Settings.
  TSettingsForm(TComponent* owner, TApplicationSettings* settings, TSettingsFormEnvironment environment);
  ~TSettingsForm() override;

  void LoadToDialog();
  void StoreFromDialog();

  TApplicationSettings* SettingsRoot() const { return settings_; }
  const TSettingsFormEnvironment& Environment() const { return environment_; }
  // Whether the Run value was there when the dialog loaded (kept in step
  // with what the registry holds after a store).
  bool AutostartRemembered() const { return autostartRemembered_; }
  // Runs the picture and sound dialogs below (replaceable: tests answer it).
  TSettingsFileDialogRunner FileDialogRunner;
  TVelmarGraphicOpenDialog* GraphicOpenDialog = nullptr;
  TVelmarWaveOpenDialog* WaveOpenDialog = nullptr;

  TVelmarLanguages* Languages = nullptr;
  TVirtualStringTree* SettingsStringTree = nullptr;
  TCustomImageList* PageImages = nullptr;
  TButton* OkButton = nullptr;
  TButton* CancelButton = nullptr;
  TNotebook* Notebook = nullptr;
  TCustomImageList* LanguageImages = nullptr;

  // General
  TVelmarComboBox* LanguageComboBox = nullptr;
  TVelmarCheckBox* AutostartCheckBox = nullptr;
  TVelmarCheckBox* ShowPanelOnStartupCheckBox = nullptr;
  TVelmarCheckBox* HotKeyCheckBox = nullptr;
  TVelmarComboBox* HotKeyModifierComboBox = nullptr;
  TVelmarComboBox* HotKeyCodeComboBox = nullptr;
  TVelmarCheckBox* HotKeyCloseCheckBox = nullptr;
  TVelmarComboBox* CloseModeComboBox = nullptr;
  // TrayIcon
  TVelmarComboBox* IconVisibilityComboBox = nullptr;
  TVelmarComboBox* IconImageComboBox = nullptr;
  TVelmarComboBox* TrayHoverComboBox = nullptr;
  TVelmarComboBox* LeftButtonComboBox = nullptr;
  TVelmarComboBox* DoubleClickComboBox = nullptr;
  TVelmarCheckBox* MenuHotKeyCheckBox = nullptr;
  TVelmarComboBox* MenuHotKeyModifierComboBox = nullptr;
  TVelmarComboBox* MenuHotKeyCodeComboBox = nullptr;
  TVelmarCheckBox* MenuHotKeysVisibleCheckBox = nullptr;
  // Items
  TVelmarComboBox* ExecutionActionComboBox = nullptr;
  TVelmarCheckBox* SingleClickCheckBox = nullptr;
  TVelmarComboBox* IconSizeComboBox = nullptr;
  TCustomLabel* ItemInfoModeLabel = nullptr;
  TVelmarComboBox* ItemInfoModeComboBox = nullptr;
  // Notes
  TVelmarComboBox* NoteStyleComboBox = nullptr;
  TVelmarComboBox* NoteWordBreakComboBox = nullptr;
  TVelmarColorBox* NoteDefaultColorBox = nullptr;
  TVelmarCheckBox* AlarmNotifyAutoCloseCheckBox = nullptr;
  TVelmarIntEdit* AlarmNotifyDurationIntEdit = nullptr;
  TVelmarFileLabel* AlarmSoundFileLabel = nullptr;
  // Search
  TVelmarCheckBox* SearchOrbiskCheckBox = nullptr;
  TVelmarCheckBox* SearchCurrentUserStartMenuCheckBox = nullptr;
  TVelmarCheckBox* SearchAllUsersCheckBox = nullptr;
  TVelmarComboBox* SearchIncludeComboBox = nullptr;
  TVelmarComboBox* SearchSortComboBox = nullptr;
  TVelmarCheckBox* SearchColorizeCheckBox = nullptr;
  TVelmarColorBox* SearchOrbiskColorBox = nullptr;
  TVelmarColorBox* SearchCurrentUserStartMenuColorBox = nullptr;
  TVelmarColorBox* SearchAllUsersStartMenuColorBox = nullptr;
  // Miscellaneous
  TVelmarCheckBox* NotesPageVisibleCheckBox = nullptr;
  TVelmarCheckBox* InfoPageVisibleCheckBox = nullptr;
  TVelmarComboBox* BackupModeComboBox = nullptr;
  // Mouse: the edges top, left, right, bottom and the corners top left,
  // top right, bottom left, bottom right, each with the left and the right
  // button.
  TVelmarComboBox* EdgeComboBoxes[4][2] = {};
  TVelmarIntEdit* CornerSizeEdit = nullptr;
  TVelmarComboBox* CornerComboBoxes[4][2] = {};
  TVelmarComboBox* SensorMonitorComboBox = nullptr;
  // Design
  TEdit* TitleEdit = nullptr;
  TVelmarComboBox* PanelPositionComboBox = nullptr;
  TVelmarCheckBox* StaticSizeCheckBox = nullptr;
  TVelmarFileLabel* ImageFileLabel = nullptr;
  TVelmarColorBox* FileCaptionColorBox = nullptr;
  TVelmarColorBox* AdditionalTextColorBox = nullptr;

  // Shows a notebook page (what the page tree's selection does).
  void ShowPage(int pageIndex);
  // Fills the page tree with the eight entries in the current language,
  // the first one focused and selected.
  void BuildPageTree();
  // The captions of the tree's entries, top down.
  std::vector<std::wstring> PageTreeCaptions() const;
  // Recomposes the autostart and information-page captions.
  void UpdateAutostartCaptions();

  void SettingsStringTreeChange(TBaseVirtualTree* sender, TVirtualNode* node);
  void SettingsStringTreeGetText(TBaseVirtualTree* sender, TVirtualNode* node, int column, TVSTTextType textType,
                                 std::wstring& text);
  void SettingsStringTreeGetImageIndex(TBaseVirtualTree* sender, TVirtualNode* node, TVTImageKind kind, int column,
                                       bool& ghosted, int& imageIndex);
  void HotKeyCheckBoxClick(TObject* sender);
  void MenuHotKeyCheckBoxClick(TObject* sender);
  void SearchColorizeCheckBoxClick(TObject* sender);
  void AlarmNotifyAutoCloseCheckBoxClick(TObject* sender);
  void IconSizeComboBoxClick(TObject* sender);
  void CornerSizeEditChange(TObject* sender);
  void ImageFileButtonClick(TObject* sender);
  void AlarmSoundFileLabelClick(TObject* sender);
  void LanguageComboBoxClick(TObject* sender);
  void LanguageComboBoxGetItemStyle(TObject* sender, int index, TOwnerDrawState state,
                                    TVelmarComboBoxItemStyle& style);
  void IconImageComboBoxGetItemStyle(TObject* sender, int index, TOwnerDrawState state,
                                     TVelmarComboBoxItemStyle& style);
  void LanguagesChange(TObject* sender);
  void GraphicOpenDialogSpecialClick(TObject* sender, int& modalResult);
  void WaveOpenDialogSpecialClick(TObject* sender, int& modalResult);

 private:
  void BuildPages();
  void BuildTranslations();
  void BuildLanguageImages();
  void BuildPageImages();
  // A path shows with its icon (the label holds a file); none shows "None".
  void SetFileLabel(TVelmarFileLabel* label, const std::wstring& path);
  void SetBackgroundImageLabel(const std::wstring& path);
  void SetAlarmSoundLabel(const std::wstring& path);
  void ChooseFile(TVelmarFileLabel* label, TSettingsFileKind kind);
  int RunFileDialog(TSettingsFileKind kind, const std::wstring& buttonCaption, std::wstring& fileName);
  std::wstring FileOfLabel(TVelmarFileLabel* label) const;

  TApplicationSettings* settings_;
  TSettingsFormEnvironment environment_;
  bool autostartRemembered_ = false;
  std::vector<std::wstring> pageCaptions_;
  HICON trayIcons_[7] = {};
};
