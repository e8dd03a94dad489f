/*
 * Tests which interaction objects a game engine creates at start-up, depending on the mod, its ini
 * lines and whether there is a client. Stand-alone interaction classes are registered under the
 * package names that the ini lines refer to. A test writes the mod's files, calls StartGame, and
 * then compares the classes in the client's global interactions and the objects on which
 * AutoLoadMenus ran. The ini files must be written before StartGame, as start-up reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.h"

// The game's and a mod's interaction classes, as their script packages
// would bring them.
class UGWGUIController : public UInteraction {
  // The last macro argument is the package, so this class answers to GWGUI.GWGUIController in an
  // ini line; the name drops the leading U.
  DECLARE_CLASS(UGWGUIController, UInteraction, 0, GWGUI)
};
IMPLEMENT_CLASS(UGWGUIController, nullptr)

class UGWConsole : public UInteraction {
  DECLARE_CLASS(UGWConsole, UInteraction, 0, GWMod)
};
IMPLEMENT_CLASS(UGWConsole, nullptr)

class UStreamInteraction : public UInteraction {
  DECLARE_CLASS(UStreamInteraction, UInteraction, 0, Engine)
};
IMPLEMENT_CLASS(UStreamInteraction, nullptr)

class UFooMenus : public UInteraction {
  // This class and the two after it share the package FooGUI, which lets one mod's ini name its
  // menus, console and music player.
  DECLARE_CLASS(UFooMenus, UInteraction, 0, FooGUI)
};
IMPLEMENT_CLASS(UFooMenus, nullptr)

class UFooConsole : public UInteraction {
  DECLARE_CLASS(UFooConsole, UInteraction, 0, FooGUI)
};
IMPLEMENT_CLASS(UFooConsole, nullptr)

class UFooMusic : public UInteraction {
  DECLARE_CLASS(UFooMusic, UInteraction, 0, FooGUI)
};
IMPLEMENT_CLASS(UFooMusic, nullptr)

namespace {

// The interactions AutoLoadMenus ran on.
std::vector<UObject*> GAutoLoaded;

class StartUpDefaults : public EngineTest {
 protected:
  // The mod Foo with these [Engine.Engine] lines in its main ini.
  void WriteModFoo(const std::string& EngineLines) {
    // The folder name must equal the value of -MOD= on the command line, here Foo.
    Tree.Write(L"Foo/VDMOD.ini", "[MOD]\r\nModTitle=Foo\r\n");
    Tree.Write(L"Foo/System/Foo.ini", "[Engine.Engine]\r\n" + EngineLines);
  }

  // Starts Core with CommandLine and a game engine of a client.
  void StartGame(const std::wstring& CommandLine, bool bClient = true) {
    Start(CommandLine);
    // Must be set before Init, which creates no Client when it is false.
    GIsClient = bClient;
    // A test may start the game several times, and objects recorded in an earlier run must not be
    // counted in this one.
    GAutoLoaded.clear();
    // Registered on the base class, so calls on derived interactions end up here too. A lambda
    // without captures converts to a plain function, which is why the list it fills is a global.
    UFunction::RegisterScript(UInteraction::StaticClass(), TEXT("AutoLoadMenus"),
                              [](UObject* Self, void*) { GAutoLoaded.push_back(Self); });
    GameEngine = ConstructObject<UGameEngine>(UGameEngine::StaticClass());
    GameEngine->Init();
  }

  std::vector<UClass*> InteractionClasses() const {
    std::vector<UClass*> Classes;
    // Keeps the order of the list, so comparisons also check the order of creation: menus,
    // console, music player. Client must not be null.
    for (UInteraction* Interaction : GameEngine->Client->InteractionMaster->GlobalInteractions)
      Classes.push_back(Interaction->GetClass());
    return Classes;
  }

  UGameEngine* GameEngine = nullptr;
};

TEST_F(StartUpDefaults, WithoutAModTheGamesOwnInteractionsStartAndNoMenusLoad) {
  StartGame(L"Grimward.exe");
  // Has to stop the test when it fails, because InteractionClasses follows this pointer.
  ASSERT_NE(GameEngine->Client, nullptr);
  EXPECT_EQ(InteractionClasses(), std::vector<UClass*>({UGWGUIController::StaticClass(), UGWConsole::StaticClass(),
                                                        UStreamInteraction::StaticClass()}));
  EXPECT_EQ(GameEngine->GUIController->GetClass(), UGWGUIController::StaticClass());
  EXPECT_EQ(GameEngine->Console->GetClass(), UGWConsole::StaticClass());
  EXPECT_EQ(GameEngine->StreamPlayer->GetClass(), UStreamInteraction::StaticClass());
  EXPECT_TRUE(GAutoLoaded.empty());
  // The player's defaults carry the Steam persona name.
  EXPECT_STREQ(GameEngine->DefaultURL.GetOption(TEXT("Name="), TEXT("<none>")), L"Player");
  // A first character other than zero means that the text is not empty; its content depends on the
  // machine.
  EXPECT_NE(GMachineCPU[0], 0);
  EXPECT_NE(GMachineVideo[0], 0);
}

TEST_F(StartUpDefaults, AModsIniNamesTheInteractionsAndTheMenusLoadOnce) {
  // The second case names the game's own menu class in the mod's ini and the menus still load.
  // Together with the test above, this shows that the running mod decides, not the class of the
  // controller.
  struct FCase {
    const char* Name;
    std::string Lines;
    UClass* Menus;
  } Cases[] = {
      {"the mod's own menus",
       "GUIController=FooGUI.FooMenus\r\nConsole=FooGUI.FooConsole\r\nStreamPlayer=FooGUI.FooMusic\r\n",
       UFooMenus::StaticClass()},
      {"the game's menus named by the mod",
       "GUIController=GWGUI.GWGUIController\r\nConsole=FooGUI.FooConsole\r\nStreamPlayer=FooGUI.FooMusic\r\n",
       UGWGUIController::StaticClass()},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    WriteModFoo(Case.Lines);
    StartGame(L"Grimward.exe -MOD=Foo");
    EXPECT_EQ(InteractionClasses(),
              std::vector<UClass*>({Case.Menus, UFooConsole::StaticClass(), UFooMusic::StaticClass()}));
    // Comparing the whole list checks both the object and the count: a second AutoLoadMenus call
    // would add a second entry.
    EXPECT_EQ(GAutoLoaded, std::vector<UObject*>({GameEngine->GUIController}));
    Stop();
  }
}

TEST_F(StartUpDefaults, AMissingMusicPlayerIsOnlyLogged) {
  // FooGUI.Nothing names no class. The music player is the one interaction that start-up can do
  // without, so the other two must still be created and the menus loaded.
  WriteModFoo("GUIController=FooGUI.FooMenus\r\nConsole=FooGUI.FooConsole\r\nStreamPlayer=FooGUI.Nothing\r\n");
  StartGame(L"Grimward.exe -MOD=Foo");
  EXPECT_EQ(GameEngine->StreamPlayer, nullptr);
  EXPECT_EQ(InteractionClasses(), std::vector<UClass*>({UFooMenus::StaticClass(), UFooConsole::StaticClass()}));
  EXPECT_EQ(CountLog(L"Error creating music player! Please check the StreamPlayer line of the [Engine.Engine] "
                     L"section of the Grimward.ini file."),
            1)
      << Narrow(LogText());
  EXPECT_EQ(GAutoLoaded.size(), 1u);
}

TEST_F(StartUpDefaults, ADedicatedServerStartsNoInteractions) {
  // The mod's [Engine.Engine] section is left empty on purpose: the lines whose absence stops a
  // client's start-up are not needed without one.
  WriteModFoo("");
  StartGame(L"Grimward.exe -MOD=Foo", false);
  EXPECT_EQ(GameEngine->Client, nullptr);
  EXPECT_EQ(GameEngine->GUIController, nullptr);
  EXPECT_TRUE(GAutoLoaded.empty());
}

using StartUpDefaultsDeathTest = StartUpDefaults;

// GoogleTest runs suites whose names end in DeathTest before the others, hence the alias of the
// fixture.
TEST_F(StartUpDefaultsDeathTest, AMissingMenuControllerOrConsoleStopsTheStartUp) {
  // A missing line and a line naming an unknown class fail alike. The menus are created before the
  // console, and the console before the music player, so the cases without a StreamPlayer line
  // still end with the message for the earlier object.
  struct FCase {
    std::string Lines;
    std::wstring Message;
  } Cases[] = {
      {"Console=FooGUI.FooConsole\r\nStreamPlayer=FooGUI.FooMusic\r\n", L"Could not spawn a GUI Controller!"},
      {"GUIController=Nope.Nothing\r\nConsole=FooGUI.FooConsole\r\n", L"Could not spawn a GUI Controller!"},
      {"GUIController=FooGUI.FooMenus\r\nStreamPlayer=FooGUI.FooMusic\r\n",
       L"Error creating console! Please check the Console line of the [Engine.Engine] section of the Grimward.ini "
       L"file."},
      // A class that is no interaction.
      {"GUIController=FooGUI.FooMenus\r\nConsole=Engine.GameEngine\r\n",
       L"Error creating console! Please check the Console line of the [Engine.Engine] section of the Grimward.ini "
       L"file."},
  };
  // EXPECT_EXIT runs the block in a child process, so the fatal exit ends only the child and no
  // Stop is needed between cases.
  for (const FCase& Case : Cases)
    EXPECT_EXIT(
        {
          WriteModFoo(Case.Lines);
          StartGame(L"Grimward.exe -MOD=Foo");
        },
        FatalExit(), LiteralPattern(L"Critical: " + Case.Message))
        << Case.Lines;
}

}  // namespace
