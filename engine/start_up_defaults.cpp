// The game's choices in the engine's start-up: its own menu controller,
// console and music player unless a mod is running, in which case the
// [Engine.Engine] settings name them and the menus load themselves.
#include "engine/engine.h"

namespace {

// The class the game picks for an interaction, and the one a mod names.
struct FInteractionChoice {
  const TCHAR* GameClass;
  const TCHAR* ModClass;
};

const FInteractionChoice MenuControllerChoice = {TEXT("GWGUI.GWGUIController"),
                                                 TEXT("ini:Engine.Engine.GUIController")};
const FInteractionChoice ConsoleChoice = {TEXT("GWMod.GWConsole"), TEXT("ini:Engine.Engine.Console")};
const FInteractionChoice MusicPlayerChoice = {TEXT("Engine.StreamInteraction"),
                                              TEXT("ini:Engine.Engine.StreamPlayer")};

}  // namespace

void UGameEngine::Init() {
  guard(UGameEngine::Init);
  PlatformInit();
  FString ModName;
  UBOOL bMod = Parse(appCmdLine(), TEXT("-MOD="), ModName);
  auto Pick = [bMod](const FInteractionChoice& Choice) { return bMod ? Choice.ModClass : Choice.GameClass; };
  const TCHAR* MenuClass = Pick(MenuControllerChoice);
  if (Client) {
    GUIController = PlatformAddInteraction(MenuClass);
    if (!GUIController) appErrorf(TEXT("Could not spawn a GUI Controller!"));
    Console = PlatformAddInteraction(Pick(ConsoleChoice));
    if (!Console)
      appErrorf(TEXT("Error creating console! Please check the Console line of the [Engine.Engine] section of the ")
                    TEXT("Grimward.ini file."));
    StreamPlayer = PlatformAddInteraction(Pick(MusicPlayerChoice));
    if (!StreamPlayer)
      debugf(TEXT("Error creating music player! Please check the StreamPlayer line of the [Engine.Engine] section of ")
                 TEXT("the Grimward.ini file."));
  }
  DefaultURL.LoadURLConfig(TEXT("DefaultPlayer"), TEXT("User"));
  // The choice of class decides, not the class a mod's ini names.
  if (Client && appStrcmp(MenuClass, MenuControllerChoice.GameClass) != 0)
    GUIController->CallEvent(TEXT("AutoLoadMenus"));
  unguard;
}
