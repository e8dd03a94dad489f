/*
 * Registers the player and network classes and links a driver to its level and its client
 * connections. Listening here just records the level and succeeds.
 */
#include "unreal/engine/net.h"

IMPLEMENT_CLASS(UPlayer, nullptr)
IMPLEMENT_CLASS(UViewport, nullptr)
IMPLEMENT_CLASS(UNetConnection, nullptr)
IMPLEMENT_CLASS(UNetDriver, nullptr)

UBOOL UNetDriver::InitListen(ULevel* InNotify, FURL&, FString& Error) {
  Error.Empty();
  Notify = InNotify;
  return 1;
}

UNetConnection* UNetDriver::AddClientConnection() {
  UNetConnection* Connection = ConstructObject<UNetConnection>(UNetConnection::StaticClass(), GetOuter());
  // The back link lets a connection reach its driver.
  Connection->Driver = this;
  ClientConnections.AddItem(Connection);
  return Connection;
}
