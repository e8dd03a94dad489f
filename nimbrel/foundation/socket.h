// Thin classes over Windows Sockets (IPv4): the stream socket of accepted
// and outgoing connections, the listening socket, datagrams, the socket
// exception with its error texts, and the local addresses of the machine.
// Only Send and Receive throw; every other operation answers by its result.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Oxlet {

// A Windows Sockets descriptor; kInvalidSocket (all bits set) when none.
using SocketHandle = uintptr_t;
constexpr SocketHandle kInvalidSocket = ~static_cast<SocketHandle>(0);

// The failure of a send or receive; what() names it ("Connection closed" or
// a text of SocketErrorText).
class socket_exception : public std::exception {
 public:
  explicit socket_exception(std::string message) : message_(std::move(message)) {}
  ~socket_exception() override = default;
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The text of a known Windows Sockets or system error code; "Unknown error"
// for any other.
const char* SocketErrorText(int code);

// Starts Windows Sockets asking for version 1.1; true only when exactly 1.1
// is granted (the start is undone otherwise). InitializeSockets forwards to
// it; ReleaseSockets undoes one successful start.
bool StartupWinsock();
bool InitializeSockets();
void ReleaseSockets();
// The version test of StartupWinsock: low byte major, high byte minor.
bool IsWinsockVersionAccepted(uint16_t grantedVersion);

// The host text of Connect split into host and port: trimmed of CR, LF, tab
// and blank, a ":" followed by a decimal number (its low 16 bits) choosing
// the port. False for an empty host or a text of 1024 bytes or more.
bool SplitHostAndPort(std::string_view text, uint16_t defaultPort, std::string& host, uint16_t& port);

class Socket {
 public:
  Socket() = default;
  virtual ~Socket() = 0;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Closes an open descriptor; afterwards the socket holds none.
  virtual void Close();

  // A new TCP stream socket (an open one is closed first).
  bool Create();
  // Connects to the host text ("name", "1.2.3.4", either with ":port").
  // timeoutMs 0 waits as long as the system does; otherwise the attempt
  // fails after that time.
  bool Connect(std::string_view host, uint16_t defaultPort, uint32_t timeoutMs = 0);

  // One send; the count the system accepted (1 or more). Throws
  // socket_exception with the error text when the send fails.
  int Send(const void* bytes, int count);
  // One receive; 1 or more bytes. Throws socket_exception "Connection
  // closed" when the peer closed, "Connection timed out" when a receive
  // timeout is set and nothing arrived within it, "Software caused
  // connection abort" once the interrupt event is set, the error text
  // otherwise.
  int Receive(void* buffer, int size);
  // Receives until the buffer is full or a receive answers 0 or less; the
  // total. Never throws.
  int ReceiveAll(void* buffer, int size, int flags);

  // Waits until the socket is readable (or closed by the peer); with a
  // limit false when the time passed first. Also false on an error.
  bool WaitReadable();
  bool WaitReadable(uint32_t timeoutMs);

  void SetNoDelay();
  void SetNonBlocking();
  void SetBlocking();
  // The longest wait of one Receive in milliseconds; 0 means no limit.
  void SetReceiveTimeout(uint32_t milliseconds) { receiveTimeoutMs_ = milliseconds; }
  uint32_t GetReceiveTimeout() const { return receiveTimeoutMs_; }
  // The longest wait of one Send for the peer to take a byte, in
  // milliseconds; 0 means no limit. A send that waits longer throws
  // "Connection timed out".
  void SetSendTimeout(uint32_t milliseconds) { sendTimeoutMs_ = milliseconds; }
  uint32_t GetSendTimeout() const { return sendTimeoutMs_; }
  // Ends the sending direction: the peer reads the end of the stream while
  // this end can still receive.
  void ShutdownSend();
  // When an interruptible socket starts to watch its network events (which
  // makes it non-blocking): at once, or only when a call would first wait,
  // for a socket that is non-blocking already (accepted from a
  // non-blocking listener), so that a connection whose calls never wait
  // costs no watch.
  enum class NetworkWatch { AtOnce, FromFirstWait };
  // A manual-reset event (a HANDLE) that, once set, makes every Send and
  // Receive of this open socket fail at once, also one that is waiting; the
  // thread that stops a connection sets it. Null (the default) restores
  // plain blocking calls. False when the socket cannot wait that way.
  // With a flag that the stopping thread raises before it sets the event,
  // each call looks at the flag instead of asking the system for the
  // event's state (a trip to the wineserver under Wine). The event that
  // the socket waits on for the network stays with the object from one
  // descriptor to the next.
  bool SetInterruptEvent(void* event, const std::atomic<bool>* raised = nullptr,
                         NetworkWatch watch = NetworkWatch::AtOnce);

  // Dotted IPv4 address and port of the other end or of this end; false,
  // outputs untouched, when the system cannot tell. This end's address is
  // asked of the system once for a stream socket: a new descriptor, a
  // bind or a connect forgets it.
  bool GetPeerAddress(std::string& address, uint16_t& port) const;
  bool GetLocalAddress(std::string& address, uint16_t& port) const;
  // The other end's dotted address, "" on failure.
  std::string GetPeerIp() const;

  void SetHandle(SocketHandle handle) {
    handle_ = handle;
    ForgetDescriptorState();
  }
  SocketHandle GetHandle() const { return handle_; }
  bool IsOpen() const { return handle_ != kInvalidSocket; }
  // Gives the descriptor up without closing it.
  SocketHandle Release();

  // The system's send and receive, results passed through, no exceptions.
  int RawSend(const void* bytes, int count, int flags);
  int RawReceive(void* buffer, int size, int flags);

 protected:
  // The watch of the network events and the local address belong to a
  // descriptor.
  void ForgetDescriptorState();
  void ForgetLocalAddress() { localKnown_ = false; }

  SocketHandle handle_ = kInvalidSocket;
  // False for datagram sockets, whose local end a send may choose.
  bool keepsLocalAddress_ = true;

 private:
  // Send and Receive of a socket with an interrupt event: non-blocking
  // calls with waits for the network event or the interrupt.
  int InterruptibleSend(const void* bytes, int count);
  int InterruptibleReceive(void* buffer, int size);
  // Waits for the network event until the deadline (0: none); throws when
  // interrupted or timed out.
  void WaitForNetwork(uint64_t deadline);
  void ThrowIfInterrupted() const;
  // Selects the network events of the descriptor into the network event
  // (once per descriptor); false when the system refuses.
  bool WatchNetwork();

  uint32_t receiveTimeoutMs_ = 0;
  uint32_t sendTimeoutMs_ = 0;
  void* interruptEvent_ = nullptr;
  const std::atomic<bool>* interruptRaised_ = nullptr;
  void* networkEvent_ = nullptr;
  bool networkWatched_ = false;
  mutable bool localKnown_ = false;
  mutable std::string localAddress_;
  mutable uint16_t localPort_ = 0;
};

// A connected stream socket that owns its descriptor.
class TCPSocket : public Socket {
 public:
  TCPSocket() = default;
  explicit TCPSocket(SocketHandle handle) { handle_ = handle; }
  ~TCPSocket() override;
};

// The listening socket.
class TCPServerSocket : public Socket {
 public:
  ~TCPServerSocket() override;

  // Binds every local address on the port; the system's result (0 on
  // success).
  int Bind(uint16_t port);
  // Creates the socket (no other program may bind the port while it is
  // open), binds and listens with the largest backlog; false on any
  // failure, the socket then closed.
  bool Listen(uint16_t port);
  // Waits for one connection and hands its descriptor to the socket (which
  // is not closed first); false when the accept fails, also when the
  // listener was closed. A non-blocking listener without a waiting
  // connection fails at once with LastSocketError() kSocketWouldBlock.
  bool Accept(TCPSocket& connection);
  // Accepts and closes every waiting connection, then closes the listener.
  void Close() override;
};

// Datagrams to a destination and from any sender.
class UDPSocket : public Socket {
 public:
  UDPSocket() { keepsLocalAddress_ = false; }
  ~UDPSocket() override;

  // A datagram socket bound to every local address on the port.
  bool Bind(uint16_t port);
  // The destination of SendTo; false when the host cannot be resolved.
  bool SetDestination(std::string_view host, uint16_t port);
  int SendTo(const void* bytes, int count, int flags);
  int ReceiveFrom(void* buffer, int size, int flags);
  // Also gives the sender's dotted address (cut to addressSize - 1
  // characters) and port.
  int ReceiveFrom(void* buffer, int size, int flags, char* address, int addressSize, uint16_t& port);

 private:
  // Destination of sends and source of receives, in network byte order.
  uint16_t family_ = 0;
  uint16_t port_ = 0;
  uint32_t address_ = 0;
};

// The error of the calling thread's last failed socket call.
int LastSocketError();
constexpr int kSocketWouldBlock = 10035;

// Socket events that PostSocketNotices turns into window messages.
enum SocketNotice : long {
  SocketNoticeRead = 0x01,    // bytes to read
  SocketNoticeAccept = 0x08,  // a connection to accept
  SocketNoticeClose = 0x20,   // the peer closed
};
// Posts the message to the window (a HWND) for each of the events, with
// the socket as wParam and the event in the low word of lParam; a socket
// that has such an event already gets its message at once. Makes the
// socket non-blocking; events 0 ends the messages (SetBlocking then works
// again). False when the system refuses.
bool PostSocketNotices(SocketHandle socket, void* window, unsigned message, long events);

// What a non-blocking socket holds: 1 bytes to read, 0 the peer's
// end of the stream, -1 nothing yet, -2 an error. Reads nothing away.
int PeekSocket(SocketHandle socket);
// True when bytes wait to be read; false also for the peer's end of the
// stream and for an error (one call, cheaper than PeekSocket).
bool HasBytesToRead(SocketHandle socket);

// The local dotted address the machine uses towards the host, "?.?.?.?"
// when it cannot be reached.
std::string GetLocalAddressToward(std::string_view host);
// Replaces the list with the dotted addresses of the local host name, in
// the resolver's order; the list stays as it was when the name cannot be
// resolved.
void GetLocalIpAddresses(std::vector<std::string>& addresses);

}  // namespace Oxlet
