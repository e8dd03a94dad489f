// The connection thread: reads request after request from one accepted
// connection, hands each to the request handler and closes the connection
// when a response does not keep it open. Then it waits, parked, for the
// next connection the accept thread hands it (a thread costs more to make
// than to keep), until it is stopped.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/byte_buffer.h"
#include "foundation/mirv_thread.h"
#include "foundation/socket.h"
#include "server/http_request.h"
#include "server/request_handler.h"
#include "server/transfer_status.h"

namespace Oxlet {

// How long a connection may keep the server waiting, in milliseconds.
struct ConnectionTimeouts {
  uint32_t header = 30000;     // from the start of a header to its end
  uint32_t body = 60000;       // for each receive of a body, and for the
                               // client to take a byte of an answer
  uint32_t keepAlive = 15000;  // for the first byte of a further request
};

// A connection as the accept thread hands it over.
struct AcceptedConnection {
  SocketHandle socket = kInvalidSocket;  // non-blocking, as accepted
  uint64_t acceptedAt = 0;               // GetTickCount64 of the accept
  std::string peerAddress;               // the client's dotted address, "" when unknown
  // Whether the socket still posts notices to the accept thread (it waited
  // there for its first bytes): the connection's own watch of the network
  // then begins at once and ends them.
  bool noticesOn = false;
};

class RequestParserThread : public MirvThread {
 public:
  static constexpr size_t kHeaderCapacity = 10240;
  static constexpr int kFormReceiveBlock = 2048;
  static constexpr size_t kFormReservation = 10240;
  // An URL-encoded body longer than this is refused with 413.
  static constexpr uint64_t kMaxFormBody = 1024 * 1024;
  // Address space reserved for each connection thread's stack, so that
  // thousands of connections fit into a 32-bit process.
  static constexpr unsigned kStackReservation = 256 * 1024;
  // After a refusal the rest of what the client sends is read for at most
  // this long and this much before the connection closes, so that it
  // reads the answer instead of a reset.
  static constexpr uint32_t kDrainMs = 1000;
  static constexpr size_t kDrainBytes = 1024 * 1024;

  RequestParserThread();
  ~RequestParserThread() override;

  // Takes over the accepted socket and serves it: starts the thread for
  // its first connection, or wakes the parked thread of a finished one
  // (HasFinished). The first header must be complete within the header
  // time from the accept. False when the thread cannot start (the socket is
  // then closed).
  bool Start(const AcceptedConnection& connection, HttpRequestHandler* handler, TransferStatusAggregator* aggregator,
             const ConnectionTimeouts& timeouts);
  // True once the connection has ended (and until the next Start): the
  // thread is parked or about to be.
  bool HasFinished() const { return finished_; }
  // Also wakes a parked thread, which then ends.
  void SignalStop() override;
  bool Stop() override;

 protected:
  DWORD Run() override;

 private:
  // Waits until a connection is handed over or a stop is asked for; true
  // with the connection taken over (socket_ holds it).
  bool TakeNextConnection();
  void ServeConnection();
  void Serve();
  // Reads and parses one header; false when the client closed (or stayed
  // silent) before the first byte of it.
  bool ReadHeader(HttpRequest& request, bool firstRequest);
  void ParsePostBody(HttpRequest& request, ByteBuffer& bytes);
  // Ends sending and reads what the client still sends, within the drain
  // limits.
  void DrainBeforeClose();
  bool StopRequested() const;

  // The hand-over from the accept thread (under lock_; waking a parked
  // thread this way needs no trip to the system).
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE handedOver_ = CONDITION_VARIABLE_INIT;
  AcceptedConnection next_;
  bool hasNext_ = false;
  bool started_ = false;  // only the accept thread reads and writes it

  TCPSocket socket_;
  std::string peerAddress_;
  HttpRequestHandler* handler_ = nullptr;
  TransferStatusAggregator* aggregator_ = nullptr;
  ConnectionTimeouts timeouts_;
  uint64_t acceptedAt_ = 0;
  // Bytes received after the current request: the start of the next one.
  ByteBuffer pending_;
  // The status the thread answers itself instead of the handler, 0 for
  // none.
  int refusal_ = 0;
  std::atomic<bool> finished_{false};
};

}  // namespace Oxlet
