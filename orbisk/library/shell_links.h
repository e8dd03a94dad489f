// Shell links (".lnk" files): made for the installer's shortcuts and read
// back for items that point at one.
#pragma once

#include <string>

// Saves a link to Target with its arguments, the target's folder as the
// working folder, the description when one is given and the target itself
// as icon file when IconIndex is 0 or more; CreateFolder first creates the
// link file's folder with all missing parents. Raises EOSError with the
// system's text when the link cannot be made or saved.
void CreateShellLink(const std::wstring& linkFile, const std::wstring& target, const std::wstring& arguments,
                     bool createFolder, int iconIndex, const std::wstring& description);

struct TVelmarShellLink {
  std::wstring Path;
  std::wstring Arguments;
  std::wstring Description;
  std::wstring WorkingFolder;
};
// Loads the link (Resolve: and lets the shell find a moved target, updating
// the link); false when it cannot be loaded or resolved. A part whose query
// fails stays empty.
bool ReadShellLink(const std::wstring& linkFile, TVelmarShellLink& link, bool resolve);
