// Players and the network: a player sits at a viewport or behind a network
// connection; the network driver of a listening level holds the connections
// of its clients (a client's driver holds its one connection to the server).
// The platform's driver opens no sockets: tests add connections themselves.
#pragma once

#include "unreal/engine/url.h"

class ENGINE_API UPlayer : public UObject {
  DECLARE_CLASS(UPlayer, UObject, 0, Engine)
 public:
  APlayerController* Actor = nullptr;

  // The game's interface to the display and soft buttons of an LCD gaming
  // keyboard, filled in by viewports outside the engine; the do-nothing
  // defaults (no display) are defined by the engine module.
  virtual INT LCDAvailable();
  virtual void LCDDrawTile(UTexture* Texture, INT X, INT Y, INT XL, INT YL, INT U, INT V, INT UL, INT VL);
  virtual void LCDDrawText(const FString& Text, INT X, INT Y, UFont* Font);
  virtual void LCDCls();
  virtual void LCDRepaint();
  virtual void LCDPollButtons();
};

// The player at this machine; Actor is its controller.
class ENGINE_API UViewport : public UPlayer {
  DECLARE_CLASS(UViewport, UPlayer, 0, Engine)
 public:
  // Runs a console command of the player; true when the viewport handled
  // it. Defined by the module that carries the game's changes around the
  // platform's steps below.
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar);
  // The rendering commands RMODE, REND and SHOW: the platform's viewport
  // switches what it draws; this one only records the command.
  UBOOL PlatformExecRendering(const TCHAR* Cmd, FOutputDevice& Ar);
  // EXEC: every line of the command file (a path relative to the current
  // folder, quoted or up to a blank) runs through Exec, blank lines
  // skipped; a file that cannot be read is reported to Ar.
  UBOOL PlatformExecFile(const TCHAR* Args, FOutputDevice& Ar);

  // The rendering commands carried out, in order.
  TArray<FString> RenderingCommands;
};

class ENGINE_API UNetConnection : public UPlayer {
  DECLARE_CLASS(UNetConnection, UPlayer, 0, Engine)
 public:
  UNetDriver* Driver = nullptr;
  // The player's 64-bit Steam ID; 0 when the connection never learnt it.
  QWORD SteamID = 0;
  // The actors that the last network update found relevant to the
  // connection, in the level's order.
  TArray<AActor*> RelevantActors;

  // Queues a text line on the control channel, the way the engine sends its
  // control texts ("SA N=ACH_One").
  void Logf(const TCHAR* Fmt, ...);
  // Sends what is queued at once.
  void FlushNet();
  // The control channel's lines: queued and not yet sent, and sent (the
  // platform's connection opens no socket, so they stay here).
  TArray<FString> QueuedText;
  TArray<FString> SentText;
};

class ENGINE_API UNetDriver : public UObject {
  DECLARE_CLASS(UNetDriver, UObject, 0, Engine)
 public:
  // Starts listening for the level; false with Error when it cannot.
  UBOOL InitListen(ULevel* InNotify, FURL& ListenURL, FString& Error);
  // A new connection of a client, added to ClientConnections.
  UNetConnection* AddClientConnection();
  // Connects a client's level to the server of ConnectURL: ServerConnection
  // is the connection to it; false with Error when it cannot.
  virtual UBOOL InitConnect(ULevel* InNotify, const FURL& ConnectURL, FString& Error);

  TArray<UNetConnection*> ClientConnections;
  UNetConnection* ServerConnection = nullptr;
  ULevel* Notify = nullptr;
  // The address the driver listens on, in host byte order.
  DWORD LocalAddr = 0x7F000001;
};
