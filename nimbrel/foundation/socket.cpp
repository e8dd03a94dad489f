/*
 * Wraps IPv4 Winsock calls in the Socket classes and a few free functions; Windows Sockets must be
 * started before a descriptor is made. A stream send or receive takes one of two paths. Without an
 * interrupt event it is a plain call, preceded by a select when a timeout is set. With one it is a
 * non-blocking call that loops between trying, resetting the network event and waiting. The
 * network watch and the cached local address belong to one descriptor and are dropped with it,
 * while the network event lasts as long as the object.
 */
#include "foundation/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <memory>

#include "foundation/string_utils.h"

namespace Oxlet {

namespace {

// The texts are string literals, so a pointer returned by SocketErrorText stays valid for the life
// of the program and is not freed.
struct ErrorText {
  int code;
  const char* text;
};

// Searched in this order; the first match wins.
constexpr ErrorText kErrorTexts[] = {
    {10004, "Interrupted function call"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Socket would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on nonsocket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Cannot assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Cannot send after socket shutdown"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10067, "Too many processes"},
    {10091, "Network subsystem is unavailable"},
    {10092, "Winsock.dll version out of range"},
    {10093, "Successful WSAStartup not yet performed"},
    {10101, "Graceful shutdown in progress"},
    {10109, "Class type not found"},
    {11001, "Host not found"},
    {11002, "Nonauthoritative host not found"},
    {11003, "This is a nonrecoverable error"},
    {11004, "Valid name, no data record of requested type"},
    {6, "Specified event object handle is invalid"},
    {87, "One or more parameters are invalid"},
    {996, "Overlapped I/O event object not in signaled state"},
    {997, "Overlapped operations will complete later"},
    {8, "Insufficient memory available"},
    {995, "Overlapped operation aborted"},
    {10107, "System call failure"},
};

// The first length SplitHostAndPort refuses: 1023 characters pass, 1024 do not.
constexpr size_t kMaxHostText = 1024;
constexpr const char* kUnknownAddress = "?.?.?.?";

// SocketHandle is as wide as SOCKET, so the cast loses nothing and kInvalidSocket becomes
// INVALID_SOCKET.
SOCKET Native(SocketHandle handle) { return static_cast<SOCKET>(handle); }

// The code is kept per thread and a later Winsock call may replace it, so this must directly
// follow the call that failed.
[[noreturn]] void ThrowLastError() { throw socket_exception(SocketErrorText(WSAGetLastError())); }

// The IPv4 address of a dotted text or, failing that, of the first address
// the resolver gives for the name.
bool ResolveHost(const std::string& host, in_addr& address) {
  unsigned long numeric = inet_addr(host.c_str());
  if (numeric != INADDR_NONE || host == "255.255.255.255") {
    address.s_addr = numeric;
    return true;
  }
  hostent* entry = gethostbyname(host.c_str());
  if (entry == nullptr || entry->h_addrtype != AF_INET || entry->h_addr_list[0] == nullptr) return false;
  // The hostent belongs to Winsock and is reused by later calls on the thread, so the address is
  // copied out. The AF_INET test above ensures that the entry has the four bytes of an in_addr.
  std::memcpy(&address, entry->h_addr_list[0], sizeof(address));
  return true;
}

std::string DottedText(const in_addr& address) {
  const char* text = inet_ntoa(address);
  // inet_ntoa answers with a buffer that Winsock reuses; the returned string is a copy that
  // outlives it.
  return text != nullptr ? text : "";
}

// Waits for one of the sets; > 0 ready, 0 timed out, < 0 error.
// timeoutMs 0 waits without limit.
int WaitFor(SocketHandle handle, bool read, bool write, uint32_t timeoutMs) {
  auto sets = std::make_unique<fd_set[]>(3);
  fd_set* readSet = &sets[0];
  fd_set* writeSet = &sets[1];
  fd_set* errorSet = &sets[2];
  FD_ZERO(readSet);
  FD_ZERO(writeSet);
  FD_ZERO(errorSet);
  if (read) FD_SET(Native(handle), readSet);
  if (write) {
    FD_SET(Native(handle), writeSet);
    // Winsock reports a failed non-blocking connect in the error set, not in the write set.
    // Without this a refused connection would be waited on until the limit. A result above 0
    // therefore does not prove that the connect succeeded.
    FD_SET(Native(handle), errorSet);
  }
  // The microsecond part must stay below one million, hence the split: 2500 ms becomes 2 s and 500
  // * 1000 = 500000 microseconds.
  timeval limit{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
  return select(0, read ? readSet : nullptr, write ? writeSet : nullptr, write ? errorSet : nullptr,
                timeoutMs == 0 ? nullptr : &limit);
}

bool SocketAddress(SocketHandle handle, bool peer, std::string& address, uint16_t& port) {
  if (handle == kInvalidSocket) return false;
  sockaddr_in name{};
  int length = sizeof(name);
  int result = peer ? getpeername(Native(handle), reinterpret_cast<sockaddr*>(&name), &length)
                    : getsockname(Native(handle), reinterpret_cast<sockaddr*>(&name), &length);
  // The outputs are written only after both tests pass, so a failure leaves the caller's values,
  // or the cache of GetLocalAddress, as they were.
  if (result != 0 || name.sin_family != AF_INET) return false;
  address = DottedText(name.sin_addr);
  port = ntohs(name.sin_port);
  return true;
}

}  // namespace

const char* SocketErrorText(int code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Unknown error";
}

// An equality test, not a minimum: 1.1 is 0x0101, and a grant of 2.2 (0x0202) is refused.
bool IsWinsockVersionAccepted(uint16_t grantedVersion) { return grantedVersion == MAKEWORD(1, 1); }

bool StartupWinsock() {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  if (!IsWinsockVersionAccepted(data.wVersion)) {
    // WSAStartup has succeeded here, so the refused start must be balanced; after a failed
    // WSAStartup there is nothing to balance.
    WSACleanup();
    return false;
  }
  return true;
}

bool InitializeSockets() { return StartupWinsock(); }

void ReleaseSockets() { WSACleanup(); }

// " example.org:8080 " gives host "example.org" and port 8080; "example.org" alone keeps
// defaultPort. The first colon splits, so "::1" leaves an empty host and fails. A number above
// 65535 wraps: 65537 becomes port 1. The port may already be written when the result is false.
bool SplitHostAndPort(std::string_view text, uint16_t defaultPort, std::string& host, uint16_t& port) {
  std::string_view trimmed = TrimBlanks(text);
  if (trimmed.empty() || trimmed.size() >= kMaxHostText) return false;
  size_t colon = trimmed.find(':');
  port = defaultPort;
  if (colon != std::string_view::npos) {
    port = static_cast<uint16_t>(ParseNumber(trimmed.substr(colon + 1)) & 0xFFFF);
    trimmed = trimmed.substr(0, colon);
  }
  host.assign(trimmed);
  return !host.empty();
}

// Frees only the network event. Each derived destructor calls Close itself, because from here the
// virtual call would no longer reach an override; a new subclass has to do the same.
Socket::~Socket() {
  if (networkEvent_ != nullptr) WSACloseEvent(networkEvent_);
}

// Can be repeated, since the handle is cleared once closed. The network event is kept for the next
// descriptor.
void Socket::Close() {
  if (handle_ != kInvalidSocket) {
    closesocket(Native(handle_));
    handle_ = kInvalidSocket;
  }
  ForgetDescriptorState();
  // A socket made again later starts without the interrupt.
  interruptEvent_ = nullptr;
  interruptRaised_ = nullptr;
}

// Called when the handle is closed, replaced or released. A stale networkWatched_ would make
// WatchNetwork skip the selection for the next descriptor, and its waits would then miss all
// network events.
void Socket::ForgetDescriptorState() {
  networkWatched_ = false;
  ForgetLocalAddress();
}

// Close also clears the interrupt of a TCPSocket, so SetInterruptEvent has to come after Create,
// not before.
bool Socket::Create() {
  Close();
  SOCKET created = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (created == INVALID_SOCKET) return false;
  handle_ = created;
  return true;
}

// Needs a descriptor from Create. The limit covers only the connect itself; ResolveHost runs
// before it and takes as long as the resolver does.
bool Socket::Connect(std::string_view hostText, uint16_t defaultPort, uint32_t timeoutMs) {
  if (handle_ == kInvalidSocket) return false;
  std::string host;
  uint16_t port = 0;
  if (!SplitHostAndPort(hostText, defaultPort, host, port)) return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  if (!ResolveHost(host, target.sin_addr)) return false;
  ForgetLocalAddress();  // the connect chooses this end
  const auto* address = reinterpret_cast<const sockaddr*>(&target);
  if (timeoutMs == 0) return connect(Native(handle_), address, sizeof(target)) == 0;

  // A limited attempt: connect without blocking, then wait for the outcome.
  SetNonBlocking();
  bool connected = connect(Native(handle_), address, sizeof(target)) == 0;
  if (!connected && WSAGetLastError() == WSAEWOULDBLOCK && WaitFor(handle_, false, true, timeoutMs) > 0) {
    // WaitFor also counts a failed attempt as ready, so SO_ERROR decides: 0 means connected. When
    // the wait times out, connected simply stays false.
    int error = 0;
    int length = sizeof(error);
    connected = getsockopt(Native(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) == 0 &&
                error == 0;
  }
  // Runs on success and failure alike. A failed attempt leaves the descriptor open for the caller
  // to close.
  SetBlocking();
  return connected;
}

// An interrupt event moves the whole call to InterruptibleSend; otherwise a timeout costs one
// select before the send. The result may be less than count, so the caller sends the rest.
int Socket::Send(const void* bytes, int count) {
  if (interruptEvent_ != nullptr) return InterruptibleSend(bytes, count);
  if (sendTimeoutMs_ != 0) {
    int ready = WaitFor(handle_, false, true, sendTimeoutMs_);
    if (ready == 0) throw socket_exception(SocketErrorText(WSAETIMEDOUT));
    if (ready < 0) ThrowLastError();
  }
  int sent = send(Native(handle_), static_cast<const char*>(bytes), count, 0);
  if (sent <= 0) ThrowLastError();
  return sent;
}

int Socket::Receive(void* buffer, int size) {
  if (interruptEvent_ != nullptr) return InterruptibleReceive(buffer, size);
  if (receiveTimeoutMs_ != 0) {
    int ready = WaitFor(handle_, true, false, receiveTimeoutMs_);
    if (ready == 0) throw socket_exception(SocketErrorText(WSAETIMEDOUT));
    if (ready < 0) ThrowLastError();
  }
  int received = recv(Native(handle_), static_cast<char*>(buffer), size, 0);
  // An orderly end of the stream sets no error code, so the text is given here instead of being
  // looked up.
  if (received == 0) throw socket_exception("Connection closed");
  if (received < 0) ThrowLastError();
  return received;
}

// Calls recv directly, so neither the receive timeout nor the interrupt event applies. A total
// below size can mean the end of the stream, an error or, on a non-blocking socket, that no more
// bytes are there yet.
int Socket::ReceiveAll(void* buffer, int size, int flags) {
  int total = 0;
  while (total < size) {
    int received = recv(Native(handle_), static_cast<char*>(buffer) + total, size - total, flags);
    if (received <= 0) break;
    total += received;
  }
  return total;
}

bool Socket::WaitReadable() { return WaitFor(handle_, true, false, 0) > 0; }

// WaitFor takes 0 as no limit, so 0 is raised to 1 ms to keep this wait bounded.
bool Socket::WaitReadable(uint32_t timeoutMs) { return WaitFor(handle_, true, false, timeoutMs == 0 ? 1 : timeoutMs) > 0; }

void Socket::ShutdownSend() {
  if (handle_ != kInvalidSocket) shutdown(Native(handle_), SD_SEND);
}

// Turns off Nagle's algorithm, so small writes leave without waiting for earlier data to be
// acknowledged.
void Socket::SetNoDelay() {
  BOOL on = TRUE;
  setsockopt(Native(handle_), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
}

void Socket::SetNonBlocking() {
  u_long on = 1;
  ioctlsocket(Native(handle_), FIONBIO, &on);
}

// Winsock refuses this while an event or window selection is active on the socket, which is why
// SetInterruptEvent ends the selection before calling it.
void Socket::SetBlocking() {
  u_long off = 0;
  ioctlsocket(Native(handle_), FIONBIO, &off);
}

// The fields are cleared first and set last, so a false result leaves plain calls in force and not
// a half-installed interrupt. Without an open descriptor only removal succeeds. The event and the
// flag stay the caller's and must live as long as they are installed.
bool Socket::SetInterruptEvent(void* event, const std::atomic<bool>* raised, NetworkWatch watch) {
  interruptEvent_ = nullptr;
  interruptRaised_ = nullptr;
  if (handle_ == kInvalidSocket) return event == nullptr;
  if (event == nullptr) {
    if (networkWatched_) WSAEventSelect(Native(handle_), nullptr, 0);
    networkWatched_ = false;
    SetBlocking();
    return true;
  }
  if (networkEvent_ == nullptr) networkEvent_ = WSACreateEvent();
  if (networkEvent_ == WSA_INVALID_EVENT) {
    networkEvent_ = nullptr;
    return false;
  }
  if (watch == NetworkWatch::AtOnce && !WatchNetwork()) return false;
  interruptEvent_ = event;
  interruptRaised_ = raised;
  return true;
}

// The flag is set only after success, so a refused selection is tried again by the next call that
// needs it.
bool Socket::WatchNetwork() {
  if (networkWatched_) return true;
  // This also makes the socket non-blocking (and ends notices to a window).
  if (WSAEventSelect(Native(handle_), networkEvent_, FD_READ | FD_WRITE | FD_CLOSE) != 0) return false;
  networkWatched_ = true;
  return true;
}

// Under Wine neither closing nor shutting a socket down wakes a call
// blocked on it, so a socket that must be stoppable from another thread
// runs non-blocking and waits for its network event and the interrupt
// together.
int Socket::InterruptibleSend(const void* bytes, int count) {
  // The time runs from the start of each call: a peer that takes a byte
  // now and then keeps its connection.
  uint64_t deadline = sendTimeoutMs_ != 0 ? GetTickCount64() + sendTimeoutMs_ : 0;
  // False means that a would-block result leads to a reset and a retry; true means that the reset
  // is done and the next such result waits. A blocked send thus runs try, reset, try, wait, and
  // starts over after waking.
  bool armed = false;
  for (;;) {
    // Checked before each try, so a connection whose sends never have to wait can still be
    // stopped.
    ThrowIfInterrupted();
    int sent = send(Native(handle_), static_cast<const char*>(bytes), count, 0);
    if (sent > 0) return sent;
    int error = WSAGetLastError();
    if (sent == 0 || error != WSAEWOULDBLOCK) ThrowLastError();
    // The event is reset, then the call retried once, so that no network
    // event between the failed call and the wait is lost.
    if (!armed) {
      if (!WatchNetwork()) ThrowLastError();
      WSAResetEvent(networkEvent_);
      armed = true;
      continue;
    }
    WaitForNetwork(deadline);
    // One event serves reading, writing and closing, so a wake does not prove that this send can
    // proceed; it is tried again from the start.
    armed = false;
  }
}

// Follows the same rounds as InterruptibleSend. The deadline is fixed once, so wakes without data
// do not extend it: with a 5000 ms timeout, a wake after 2000 ms leaves 3000 ms.
int Socket::InterruptibleReceive(void* buffer, int size) {
  uint64_t deadline = receiveTimeoutMs_ != 0 ? GetTickCount64() + receiveTimeoutMs_ : 0;
  bool armed = false;
  for (;;) {
    ThrowIfInterrupted();
    int received = recv(Native(handle_), static_cast<char*>(buffer), size, 0);
    if (received > 0) return received;
    if (received == 0) throw socket_exception("Connection closed");
    if (WSAGetLastError() != WSAEWOULDBLOCK) ThrowLastError();
    if (!armed) {
      if (!WatchNetwork()) ThrowLastError();
      // WSACreateEvent makes a manual-reset event, which stays set until reset here; otherwise
      // later waits would return at once and the loop would spin.
      WSAResetEvent(networkEvent_);
      armed = true;
      continue;
    }
    WaitForNetwork(deadline);
    armed = false;
  }
}

void Socket::WaitForNetwork(uint64_t deadline) {
  DWORD wait = INFINITE;
  if (deadline != 0) {
    uint64_t now = GetTickCount64();
    // Both values are unsigned: without this test a passed deadline would wrap round to a huge
    // wait. With deadline 1500 and now 1200 the wait is 300 ms.
    if (now >= deadline) throw socket_exception(SocketErrorText(WSAETIMEDOUT));
    wait = static_cast<DWORD>(deadline - now);
  }
  // The interrupt stands first because WaitForMultipleObjects answers with the lowest signaled
  // index, so a stop wins when both events are set.
  HANDLE events[2] = {static_cast<HANDLE>(interruptEvent_), static_cast<HANDLE>(networkEvent_)};
  DWORD result = WaitForMultipleObjects(2, events, FALSE, wait);
  if (result == WAIT_OBJECT_0) throw socket_exception(SocketErrorText(WSAECONNABORTED));
  if (result == WAIT_TIMEOUT) throw socket_exception(SocketErrorText(WSAETIMEDOUT));
  // A failed wait leaves its reason in GetLastError; the text table also holds system codes such
  // as 6 for this.
  if (result != WAIT_OBJECT_0 + 1) throw socket_exception(SocketErrorText(static_cast<int>(GetLastError())));
}

void Socket::ThrowIfInterrupted() const {
  // The zero timeout only polls. The event has to be manual-reset: a poll would clear an
  // auto-reset one, and a later call would miss the stop.
  const bool interrupted = interruptRaised_ != nullptr
                               ? interruptRaised_->load()
                               : WaitForSingleObject(static_cast<HANDLE>(interruptEvent_), 0) == WAIT_OBJECT_0;
  if (interrupted) throw socket_exception(SocketErrorText(WSAECONNABORTED));
}

bool Socket::GetPeerAddress(std::string& address, uint16_t& port) const {
  return SocketAddress(handle_, true, address, port);
}

bool Socket::GetLocalAddress(std::string& address, uint16_t& port) const {
  if (!localKnown_) {
    if (!SocketAddress(handle_, false, localAddress_, localPort_)) return false;
    // With keepsLocalAddress_ false this stays false, so a datagram socket asks the system on each
    // call.
    localKnown_ = keepsLocalAddress_;
  }
  address = localAddress_;
  port = localPort_;
  return true;
}

std::string Socket::GetPeerIp() const {
  std::string address;
  uint16_t port = 0;
  return GetPeerAddress(address, port) ? address : std::string();
}

// The caller must close the returned descriptor. An event selection made on it remains active, and
// unlike Close this keeps the interrupt event installed.
SocketHandle Socket::Release() {
  SocketHandle handle = handle_;
  handle_ = kInvalidSocket;
  ForgetDescriptorState();
  return handle;
}

int Socket::RawSend(const void* bytes, int count, int flags) {
  return send(Native(handle_), static_cast<const char*>(bytes), count, flags);
}

int Socket::RawReceive(void* buffer, int size, int flags) {
  return recv(Native(handle_), static_cast<char*>(buffer), size, flags);
}

// Runs before the base destructor, so the descriptor is gone before the network event selected for
// it is freed.
TCPSocket::~TCPSocket() { Close(); }

TCPServerSocket::~TCPServerSocket() { Close(); }

int TCPServerSocket::Bind(uint16_t port) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(port);
  ForgetLocalAddress();
  return bind(Native(handle_), reinterpret_cast<const sockaddr*>(&local), sizeof(local));
}

bool TCPServerSocket::Listen(uint16_t port) {
  if (!Create()) return false;
  // Without it another program could bind the same port beside ours and
  // take our connections.
  BOOL exclusive = TRUE;
  // Has to be set before the bind to have any effect.
  setsockopt(Native(handle_), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
             sizeof(exclusive));
  if (Bind(port) != 0 || listen(Native(handle_), SOMAXCONN) != 0) {
    Close();
    return false;
  }
  return true;
}

// The peer's address is not requested here; GetPeerAddress can ask for it later.
bool TCPServerSocket::Accept(TCPSocket& connection) {
  SOCKET accepted = accept(Native(handle_), nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return false;
  connection.SetHandle(accepted);
  return true;
}

void TCPServerSocket::Close() {
  if (handle_ == kInvalidSocket) return;
  // Without this the accept below would block once the queue is empty, and Close would not return.
  SetNonBlocking();
  for (;;) {
    SOCKET waiting = accept(Native(handle_), nullptr, nullptr);
    if (waiting == INVALID_SOCKET) break;
    closesocket(waiting);
  }
  Socket::Close();
}

UDPSocket::~UDPSocket() { Close(); }

// Replaces any earlier descriptor. A failed bind closes the new one, so IsOpen then answers false.
bool UDPSocket::Bind(uint16_t port) {
  Close();
  SOCKET created = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (created == INVALID_SOCKET) return false;
  handle_ = created;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(port);
  if (bind(created, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
    Close();
    return false;
  }
  return true;
}

// The values are held in network byte order, so SendTo copies them unchanged: port 80 is stored as
// the bytes 00 50. A failed lookup keeps the previous destination.
bool UDPSocket::SetDestination(std::string_view host, uint16_t port) {
  in_addr address{};
  if (!ResolveHost(std::string(TrimBlanks(host)), address)) return false;
  family_ = AF_INET;
  port_ = htons(port);
  address_ = address.s_addr;
  return true;
}

int UDPSocket::SendTo(const void* bytes, int count, int flags) {
  sockaddr_in target{};
  target.sin_family = family_;
  target.sin_port = port_;
  target.sin_addr.s_addr = address_;
  return sendto(Native(handle_), static_cast<const char*>(bytes), count, flags,
                reinterpret_cast<const sockaddr*>(&target), sizeof(target));
}

int UDPSocket::ReceiveFrom(void* buffer, int size, int flags) {
  sockaddr_in source{};
  int length = sizeof(source);
  int result = recvfrom(Native(handle_), static_cast<char*>(buffer), size, flags, reinterpret_cast<sockaddr*>(&source),
                        &length);
  if (result >= 0) {
    // The sender becomes the destination, so the next SendTo answers it; call SetDestination again
    // to reach another host. A failed receive leaves the destination alone.
    family_ = source.sin_family;
    port_ = source.sin_port;
    address_ = source.sin_addr.s_addr;
  }
  return result;
}

int UDPSocket::ReceiveFrom(void* buffer, int size, int flags, char* address, int addressSize, uint16_t& port) {
  int result = ReceiveFrom(buffer, size, flags);
  if (result >= 0) {
    in_addr source{};
    source.s_addr = address_;
    std::string text = DottedText(source);
    if (address != nullptr && addressSize > 0) {
      size_t count = std::min(text.size(), static_cast<size_t>(addressSize - 1));
      std::memcpy(address, text.data(), count);
      address[count] = '\0';
    }
    port = ntohs(port_);
  }
  return result;
}

int LastSocketError() { return WSAGetLastError(); }

bool PostSocketNotices(SocketHandle socket, void* window, unsigned message, long events) {
  // A socket has one selection at a time, so this replaces a watch made by WatchNetwork.
  return WSAAsyncSelect(Native(socket), static_cast<HWND>(window), message, events) == 0;
}

bool HasBytesToRead(SocketHandle socket) {
  u_long count = 0;
  return ioctlsocket(Native(socket), FIONREAD, &count) == 0 && count > 0;
}

int PeekSocket(SocketHandle socket) {
  if (HasBytesToRead(socket)) return 1;
  char byte = 0;
  // No queued bytes can mean the end of the stream, nothing yet or an error; peeking at one byte
  // tells them apart. On a blocking socket this call would wait.
  int result = recv(Native(socket), &byte, 1, MSG_PEEK);
  if (result > 0) return 1;
  if (result == 0) return 0;
  return WSAGetLastError() == WSAEWOULDBLOCK ? -1 : -2;
}

std::string GetLocalAddressToward(std::string_view host) {
  // Makes a real TCP connection, to port 80 unless the host text names another, because connecting
  // makes the system choose the local address. No limit is passed, so a silent host holds the
  // caller for the system's own time. The probe closes itself on return.
  TCPSocket probe;
  if (!probe.Create() || !probe.Connect(host, 80)) return kUnknownAddress;
  std::string address;
  uint16_t port = 0;
  if (!probe.GetLocalAddress(address, port)) return kUnknownAddress;
  return address;
}

void GetLocalIpAddresses(std::vector<std::string>& addresses) {
  char name[100] = {};
  if (gethostname(name, sizeof(name)) != 0) return;
  hostent* entry = gethostbyname(name);
  if (entry == nullptr || entry->h_addrtype != AF_INET) return;
  addresses.clear();
  // The resolver ends the list with a null pointer.
  for (char** item = entry->h_addr_list; *item != nullptr; ++item) {
    in_addr address{};
    std::memcpy(&address, *item, sizeof(address));
    addresses.push_back(DottedText(address));
  }
}

}  // namespace Oxlet
