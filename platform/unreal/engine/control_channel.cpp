// The control channel of a connection and a client's connection to its
// server.
#include "unreal/engine/net.h"

// Only queues the formatted line; it reaches SentText at the next FlushNet.
void UNetConnection::Logf(const TCHAR* Fmt, ...) {
  FORMAT_VARARGS(Text, Fmt);
  QueuedText.AddItem(Text);
}

// Emptying the queue after the copy keeps a second flush from sending the same lines again.
void UNetConnection::FlushNet() {
  for (const FString& Line : QueuedText) SentText.AddItem(Line);
  QueuedText.Empty();
}

UBOOL UNetDriver::InitConnect(ULevel* InNotify, const FURL&, FString& Error) {
  guard(UNetDriver::InitConnect);
  Error.Empty();
  // A driver holds one server connection, so a second call fails and leaves the first untouched.
  if (ServerConnection) {
    Error = TEXT("Already connected");
    return 0;
  }
  Notify = InNotify;
  ServerConnection = ConstructObject<UNetConnection>(UNetConnection::StaticClass(), GetOuter());
  ServerConnection->Driver = this;
  return 1;
  unguard;
}
