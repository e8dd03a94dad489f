#include "server/request_thread.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "foundation/string_utils.h"
#include "foundation/trace.h"
#include "server/request_parsing.h"

namespace Oxlet {

namespace {

uint32_t RemainingMs(uint64_t deadline) {
  uint64_t now = GetTickCount64();
  return now >= deadline ? 1 : static_cast<uint32_t>(deadline - now);
}

constexpr int kBadRequest = 400;
constexpr int kTooLarge = 413;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

RequestParserThread::RequestParserThread() { SetStackReservation(kStackReservation); }

RequestParserThread::~RequestParserThread() { Stop(); }

bool RequestParserThread::Start(const AcceptedConnection& connection, HttpRequestHandler* handler,
                                TransferStatusAggregator* aggregator, const ConnectionTimeouts& timeouts) {
  AcquireSRWLockExclusive(&lock_);
  next_ = connection;
  hasNext_ = true;
  handler_ = handler;
  aggregator_ = aggregator;
  timeouts_ = timeouts;
  finished_ = false;
  ReleaseSRWLockExclusive(&lock_);
  if (started_) {
    WakeConditionVariable(&handedOver_);
    return true;
  }
  started_ = MirvThread::Start();
  if (!started_) {
    TCPSocket refused(connection.socket);
    hasNext_ = false;
    finished_ = true;
  }
  return started_;
}

void RequestParserThread::SignalStop() {
  MirvThread::SignalStop();
  // The flag is up before the lock is taken: a thread about to park sees it.
  AcquireSRWLockExclusive(&lock_);
  ReleaseSRWLockExclusive(&lock_);
  WakeConditionVariable(&handedOver_);
}

bool RequestParserThread::Stop() {
  MirvThread::Stop();
  started_ = false;
  if (hasNext_) {
    // Handed over while the thread was stopping: nobody serves it.
    TCPSocket refused(next_.socket);
    hasNext_ = false;
  }
  finished_ = true;
  return true;
}

bool RequestParserThread::StopRequested() const { return GetStopFlag().load(); }

bool RequestParserThread::TakeNextConnection() {
  AcquireSRWLockExclusive(&lock_);
  while (!hasNext_ && !StopRequested()) SleepConditionVariableSRW(&handedOver_, &lock_, INFINITE, 0);
  const bool serve = hasNext_ && !StopRequested();
  if (serve) {
    hasNext_ = false;
    socket_.SetHandle(next_.socket);
    peerAddress_ = std::move(next_.peerAddress);
    acceptedAt_ = next_.acceptedAt;
  }
  const bool noticesOn = next_.noticesOn;
  ReleaseSRWLockExclusive(&lock_);
  if (!serve) return false;
  pending_.clear();
  refusal_ = 0;
  // The stop event ends every wait of this connection at once; waiting for
  // it makes the socket non-blocking. A socket that cannot wait that way is
  // made blocking. An accepted socket is non-blocking already (as the
  // listener is), so a connection whose calls never wait needs no watch of
  // the network, unless it must end the notices of the accept thread.
  const Socket::NetworkWatch watch = noticesOn ? Socket::NetworkWatch::AtOnce : Socket::NetworkWatch::FromFirstWait;
  if (!socket_.SetInterruptEvent(GetStopEvent(), &GetStopFlag(), watch)) socket_.SetBlocking();
  // A client that takes no byte of an answer for so long is gone.
  socket_.SetSendTimeout(timeouts_.body);
  return true;
}

DWORD RequestParserThread::Run() {
  while (TakeNextConnection()) ServeConnection();
  return 0;
}

void RequestParserThread::ServeConnection() {
  try {
    Serve();
  } catch (const socket_exception& error) {
    if (!StopRequested()) TraceLog(TraceConnection, "[%s] Socket Error: %s", socket_.GetPeerIp().c_str(), error.what());
  } catch (const std::exception& error) {
    if (!StopRequested()) TraceLog(TraceConnection, "Exception: %s", error.what());
  } catch (...) {
    TraceLog(TraceError, "Unknown Exception");
    socket_.Close();
    throw;
  }
  socket_.Close();
  finished_ = true;
}

void RequestParserThread::Serve() {
  for (bool first = true; !StopRequested(); first = false) {
    HttpRequest request(socket_, aggregator_);
    request.SetPeerAddress(peerAddress_);
    request.GetReporter().SetStopEvent(GetStopEvent());
    request.Log(TraceDebug, "Receiving header...");
    if (!ReadHeader(request, first)) return;
    request.Log(TraceDebug, "Requested");
    TransferStatusReporter& reporter = request.GetReporter();
    reporter.SetRequest(FormDecode(request.GetTarget(), false));
    reporter.SetAddress(request.GetPeerAddress());
    reporter.SetLoginId(request.GetLoginId());

    if (refusal_ != 0) {
      request.Log(TraceConnection, "Refused: %d %s", refusal_, RefusalReason(refusal_));
      request.BeginResponse(refusal_, RefusalReason(refusal_));
      request.EndResponse();
      DrainBeforeClose();
      return;
    }
    handler_->Handle(request);
    if (!request.IsKeepAlive()) return;
  }
}

bool RequestParserThread::ReadHeader(HttpRequest& request, bool firstRequest) {
  refusal_ = 0;
  ByteBuffer data = std::move(pending_);
  pending_.clear();
  // Empty lines before a request line are allowed and skipped.
  auto skipLeadingLineBreaks = [&data] {
    size_t breaks = 0;
    while (breaks < data.size() && IsLineBreak(data[breaks])) ++breaks;
    data.erase(data.begin(), data.begin() + static_cast<long>(breaks));
  };
  skipLeadingLineBreaks();
  // A first request has the header time from the accept on; a further one
  // may be awaited for the keep-alive time, then has the header time from
  // its first byte.
  uint64_t deadline = (firstRequest ? acceptedAt_ : GetTickCount64()) + timeouts_.header;
  size_t textEnd = 0;
  size_t bodyStart = 0;
  auto view = [&data] { return std::string_view(data.data(), std::min(data.size(), kHeaderCapacity)); };
  bool found = FindHeaderBlockEnd(view(), 0, textEnd, bodyStart);
  while (!found) {
    if (data.size() >= kHeaderCapacity) {
      TraceLog(TraceConnection, "Exception: %s", "Illegal request: header too long");
      refusal_ = OverlongHeaderStatus(view());
      return true;
    }
    bool idle = data.empty() && !firstRequest;
    socket_.SetReceiveTimeout(idle ? timeouts_.keepAlive : RemainingMs(deadline));
    size_t old = data.size();
    data.resize(kHeaderCapacity);
    int received = 0;
    try {
      received = socket_.Receive(data.data() + old, static_cast<int>(kHeaderCapacity - old));
    } catch (const socket_exception&) {
      if (old == 0) return false;
      throw;
    }
    data.resize(old + static_cast<size_t>(received));
    if (idle) deadline = GetTickCount64() + timeouts_.header;
    if (old == 0) skipLeadingLineBreaks();
    found = FindHeaderBlockEnd(view(), old >= 2 ? old - 2 : 0, textEnd, bodyStart);
  }
  socket_.SetReceiveTimeout(timeouts_.body);

  HttpRequestHead& head = request.MutableHead();
  const std::string_view text(data.data(), textEnd);
  ParseRequestHead(text, head);
  request.Log(TraceDebug, "Get Method Parsed.");
  request.ParseAuthorization();
  refusal_ = CheckRequestHead(text, head);
  // A refused header says nothing reliable about a body: the connection
  // ends after the answer.
  if (refusal_ != 0) return true;
  // What follows the header: the CR LF of its empty line (a bare LF stands
  // for one), then the body or the next request.
  ByteBuffer rest;
  rest.reserve(2 + data.size() - bodyStart);
  rest.push_back('\r');
  rest.push_back('\n');
  rest.insert(rest.end(), data.begin() + static_cast<long>(bodyStart), data.end());
  // A body left unread would be taken for the next request: such a
  // connection ends after its answer.
  request.PermitKeepAlive(ClientAllowsKeepAlive(head) && !LeavesBodyUnread(head));

  if (head.method == HttpPost) {
    ParsePostBody(request, rest);
    request.Log(TraceDebug, "POST Method Parsed.");
  } else {
    pending_.assign(rest.begin() + 2, rest.end());
  }
  return true;
}

void RequestParserThread::ParsePostBody(HttpRequest& request, ByteBuffer& bytes) {
  HttpRequestHead& head = request.MutableHead();
  if (IsMultipartContentType(head)) {
    uint64_t length = ParseNumber(request.GetHeader("CONTENT-LENGTH"));
    uint64_t inBody = std::min<uint64_t>(bytes.size() - 2, length);
    auto bodyEnd = bytes.begin() + 2 + static_cast<long>(inBody);
    pending_.assign(bodyEnd, bytes.end());
    bytes.erase(bodyEnd, bytes.end());
    std::string boundary = ParseBoundaryParameter(request.GetHeader("CONTENT-TYPE"));
    // Without a boundary the body is only drained before the 400.
    request.SetMultipartBoundary(boundary, bytes, length);
    if (boundary.empty()) refusal_ = kBadRequest;
    return;
  }

  uint64_t length = 0;
  if (!ReadContentLength(head, length) || length > kMaxFormBody) {
    refusal_ = kTooLarge;
    return;
  }
  bytes.reserve(kFormReservation);
  if (bytes.size() - 2 < length) request.SendContinueIfExpected();
  while (bytes.size() - 2 < length) {
    size_t old = bytes.size();
    size_t wanted = std::min<size_t>(kFormReceiveBlock, static_cast<size_t>(length - (old - 2)));
    bytes.resize(old + wanted);
    int received = socket_.Receive(bytes.data() + old, static_cast<int>(wanted));
    bytes.resize(old + static_cast<size_t>(received));
  }
  std::string_view body(bytes.data() + 2, static_cast<size_t>(length));
  ParseParameters(body, head.form);
  pending_.assign(bytes.begin() + 2 + static_cast<long>(length), bytes.end());
}

void RequestParserThread::DrainBeforeClose() {
  socket_.ShutdownSend();
  const uint64_t end = GetTickCount64() + kDrainMs;
  char scratch[4096];
  size_t drained = 0;
  try {
    while (drained < kDrainBytes && GetTickCount64() < end) {
      socket_.SetReceiveTimeout(RemainingMs(end));
      drained += static_cast<size_t>(socket_.Receive(scratch, sizeof(scratch)));
    }
  } catch (const socket_exception&) {
    // The client closed, or the time is up.
  }
}

}  // namespace Oxlet
